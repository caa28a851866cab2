# Two commands for a fresh Debian machine: `make run` plays, `make test` checks everything.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev \
            xvfb xdotool xauth

.PHONY: run test setup build clean bench

run: build
	./$(BUILD)/morvax

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

bench: build
	./tools/run-benchmarks $(BUILD)

# Installs the Debian packages that are missing: as root with apt-get, otherwise with sudo.
setup:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null 2>&1; then sudo="sudo"; \
	  else echo "These Debian packages are missing: $$missing"; \
	       echo "Install them as root (apt-get install $$missing), then run make again."; exit 1; fi; \
	  $$sudo apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq $$missing >/dev/null || \
	    { echo "apt-get could not install: $$missing"; exit 1; }; \
	fi

clean:
	rm -rf $(BUILD)
