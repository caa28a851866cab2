# Two commands for a fresh Debian machine: `make run` plays, `make test` checks everything.
# `make install` (DESTDIR, PREFIX) and `make deb` install the game or make its package;
# `make uninstall` removes what `make install` put there.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# The programs go into PREFIX/games, as Debian keeps games; a prefix of one's own
# (PREFIX=~/.local) puts them into its bin, which Debian's ~/.profile adds to the PATH at login.
GAMESDIR ?= $(if $(filter /usr /usr/local /opt/%,$(PREFIX)),games,bin)
DPKG_QUERY ?= dpkg-query
# The build's own lines, without make's "Entering directory" around every step.
MAKEFLAGS += --no-print-directory

# What building and running the two programs needs; the tests, benchmarks and package need more.
RUN_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev
RUN_NEEDS := a C++20 compiler (GCC 12 or Clang 14), CMake 3.20, make, pkg-config, SDL2, libpng
DEB_PACKAGES := dpkg-dev file
DEB_NEEDS := CMake's cpack, dpkg-deb and dpkg-shlibdeps, file
TEST_PACKAGES := $(RUN_PACKAGES) $(DEB_PACKAGES) libgtest-dev libbenchmark-dev libxtst-dev \
                 xvfb xdotool xauth x11-utils x11-apps openbox lintian desktop-file-utils \
                 appstream groff-base clang clang-format clang-tidy shellcheck
TEST_NEEDS := $(RUN_NEEDS), GoogleTest, Google Benchmark, libXtst, Xvfb, xdotool, xprop, xwd, openbox, \
              $(DEB_NEEDS), \
              lintian, desktop-file-validate, appstreamcli, groff, Clang 14, clang-format, \
              clang-tidy and shellcheck (CI)

.PHONY: run programs test build check bench install install-check uninstall deb setup setup-run
.PHONY: setup-deb setup-test packages clean
.PHONY: web itch serve web-setup browser-test-setup npm-setup
.PHONY: windows windows-setup windows-test-build

run: programs
	./$(BUILD)/morvax

# Only the two programs: no test library is needed, none is built.
programs: setup-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target morvax lesen

# Every package the whole suite needs is checked first, so a user without sudo learns all the
# missing ones at once.
# A test that skips says why ("skipped: ..."), which ctest keeps in its log: shown at the end.
test: setup-test build browser-test-setup windows-test-build
	@cd $(BUILD) && MORVAX_WEB_SITE=$(abspath $(WEB_BUILD))/site $(WINDOWS_TEST_ENV) \
	  ctest --output-on-failure -j $(JOBS); status=$$?; \
	  awk '/^[0-9]+\/[0-9]+ Test: / { name = $$3 } /^skipped: / { print name " " $$0 }' \
	    Testing/Temporary/LastTest.log 2>/dev/null; \
	  exit $$status

# Everything: the programs, the test suite, the benchmarks and the installed files.
build: setup
	cmake -S . -B $(BUILD) -DMORVAX_TESTS=ON -DMORVAX_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The static checks CI runs, on $(BUILD) as `make build` left it.
check: build
	tools/check-format
	tools/check-tidy $(BUILD)
	tools/check-shell
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory npm-setup
	tools/check-js

bench: build
	./tools/run-benchmarks $(BUILD)

# The programs, desktop entries, icons, metainfo and manual pages under $(DESTDIR)$(PREFIX).
# For `make uninstall` it writes down what it put there: the files in
# $(BUILD)/installed_files.txt, and the folders it made (a trial install into
# $(BUILD)/install-trial shows which) in $(BUILD)/installed_dirs.txt.
INSTALL_ROOT = $(if $(DESTDIR),$(abspath $(DESTDIR)))
install: install-check programs
	cmake -S . -B $(BUILD) -DMORVAX_INSTALL_GAMESDIR=$(GAMESDIR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target installed_files
	@trial="$(abspath $(BUILD))/install-trial"; rm -rf "$$trial"; \
	DESTDIR="$$trial" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null || exit 1; \
	touch $(BUILD)/installed_dirs.txt; \
	{ cat $(BUILD)/installed_dirs.txt; \
	  (cd "$$trial" && find . -mindepth 1 -type d | sed 's|^\.||') | \
	    while IFS= read -r dir; do [ -d "$(INSTALL_ROOT)$$dir" ] || echo "$(INSTALL_ROOT)$$dir"; done; \
	} | sort -u >$(BUILD)/installed_dirs.new && mv $(BUILD)/installed_dirs.new $(BUILD)/installed_dirs.txt; \
	rm -rf "$$trial"
	DESTDIR="$(INSTALL_ROOT)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@sed 's|^|$(INSTALL_ROOT)|' $(BUILD)/install_manifest.txt >>$(BUILD)/installed_files.txt
	@sort -u -o $(BUILD)/installed_files.txt $(BUILD)/installed_files.txt

# Removes what `make install` put there: its files, then the folders it made, when empty.
uninstall:
	@[ -f $(BUILD)/installed_files.txt ] || \
	  { echo "Nothing to uninstall: no $(BUILD)/installed_files.txt (make install writes it)"; exit 1; }
	@while IFS= read -r file; do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f "$$file" && echo "-- Removed: $$file" || exit 1; \
	  else echo "-- Already gone: $$file"; fi; \
	done <$(BUILD)/installed_files.txt
	@[ ! -f $(BUILD)/installed_dirs.txt ] || sort -r $(BUILD)/installed_dirs.txt | \
	  while IFS= read -r dir; do rmdir "$$dir" 2>/dev/null && echo "-- Removed: $$dir/"; done; true
	@rm -f $(BUILD)/installed_files.txt $(BUILD)/installed_dirs.txt

# $(BUILD)/morvax_<version>_amd64.deb
deb: programs setup-deb
	cmake -S . -B $(BUILD) -DMORVAX_INSTALL_GAMESDIR=games >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target installed_files
	cd $(BUILD) && cpack -G DEB

# Installs the missing Debian packages of a set: as root with apt-get, otherwise with $(SUDO).
# Without either it names them in one command to copy, and stops. Elsewhere it names what the
# build needs and leaves the rest to CMake.
SUDO ?= sudo
define install-missing
	@if ! command -v $(DPKG_QUERY) >/dev/null 2>&1; then \
	  echo "Not a Debian system (no $(DPKG_QUERY)): nothing is installed. This needs $(2)."; \
	  echo "On Debian these are the packages $(strip $(1))."; \
	  exit 0; \
	fi; \
	missing=""; \
	for p in $(1); do \
	  case " $$missing " in *" $$p "*) continue ;; esac; \
	  $(DPKG_QUERY) -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || \
	    missing="$$missing $$p"; \
	done; \
	missing="$${missing# }"; \
	[ -n "$$missing" ] || exit 0; \
	if [ "$$(id -u)" = 0 ]; then sudo=""; \
	elif command -v $(SUDO) >/dev/null 2>&1; then sudo="$(SUDO) "; \
	else \
	  echo "Missing Debian packages: $$missing. Nothing was installed (not root, no $(SUDO))."; \
	  echo "Install them as root with this one line (root's password), then run make again:"; \
	  echo "  su -c 'apt-get install $$missing'"; \
	  exit 1; \
	fi; \
	echo "Installing the missing Debian packages: $$missing"; \
	if ! { $${sudo}apt-get update -qq && \
	       $${sudo}env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; }; then \
	  echo "apt-get could not install them; they are still missing. Install them with this one line:"; \
	  echo "  $${sudo}apt-get install $$missing"; \
	  exit 1; \
	fi
endef

# Every Debian package the set-up may install, on one line: sudo apt-get install $(make -s packages)
packages:
	@echo $(sort $(TEST_PACKAGES) $(WEB_PACKAGES) $(BROWSER_TEST_PACKAGES) npm)

setup-run:
	$(call install-missing,$(RUN_PACKAGES),$(RUN_NEEDS))

setup-deb:
	$(call install-missing,$(DEB_PACKAGES),$(DEB_NEEDS))

setup:
	$(call install-missing,$(TEST_PACKAGES),$(TEST_NEEDS))

# npm only where there is none (Node.js from elsewhere brings its own, which Debian's conflicts with).
ALL_TEST_NEEDS = $(TEST_NEEDS), $(WEB_NEEDS), $(BROWSER_TEST_NEEDS)
setup-test:
	$(call install-missing,$(TEST_PACKAGES) $(WEB_PACKAGES) $(BROWSER_TEST_PACKAGES) $(if $(shell command -v npm 2>/dev/null),,npm),$(ALL_TEST_NEEDS))

# Before anything is built: a prefix the user may not write into is said with the two ways on,
# not as CMake's "Permission denied" at the end.
install-check:
	@dest="$(INSTALL_ROOT)$(PREFIX)"; probe="$$dest"; \
	while [ ! -e "$$probe" ] && [ "$$probe" != / ]; do probe="$$(dirname "$$probe")"; done; \
	if [ ! -w "$$probe" ]; then \
	  echo "make install: $$probe is not yours to write into, so nothing is installed. For every user,"; \
	  echo "into $(PREFIX):"; \
	  echo "  sudo make install"; \
	  echo "or for you alone, into $$HOME/.local/bin (which Debian's ~/.profile puts on the PATH"; \
	  echo "from the next login):"; \
	  echo "  make install PREFIX=$$HOME/.local"; \
	  exit 1; \
	fi

clean:
	rm -rf $(BUILD)

# --- The browser edition (playing natively never needs any of it) ---------------------------
WEB_BUILD ?= build-web
WEB_PACKAGES := emscripten node-terser cmake make python3
WEB_NEEDS := Emscripten (3.1.6 or later), terser (Debian's node-terser), CMake 3.20, make, python3
BROWSER_TEST_PACKAGES := chromium-headless-shell
BROWSER_TEST_NEEDS := Chromium's headless shell, Node.js 18 or later with npm

# Of CMAKE_FLAGS, the browser build takes what applies to it (-DMORVAX_WERROR); a compiler or
# the sanitizers are the native build's.
WEB_CMAKE_FLAGS ?= $(filter -DMORVAX_WERROR=%,$(CMAKE_FLAGS))

# Both programs as web pages in $(WEB_BUILD)/site/, for any static web server.
web: web-setup
	emcmake cmake -S . -B $(WEB_BUILD) $(WEB_CMAKE_FLAGS) >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

# $(WEB_BUILD)/morvax-itch.zip: the site for itch.io, index.html at its root; uploaded there as
# an HTML game, it plays in a frame of itch.io's page.
itch: web
	cmake --build $(WEB_BUILD) --target itch
	@echo "For itch.io: $(WEB_BUILD)/morvax-itch.zip"

# PORT= picks the port, HOST= the address it listens on (HOST=0.0.0.0: the local network too).
PORT ?= 8000
HOST ?= 127.0.0.1
serve: web
	@python3 web/serve.py $(WEB_BUILD)/site $(HOST) $(PORT)

web-setup:
	$(call install-missing,$(WEB_PACKAGES),$(WEB_NEEDS))

# The browser test: headless Chromium from Debian, playwright-core as pinned in its lockfile.
browser-test-setup: web
	$(call install-missing,$(BROWSER_TEST_PACKAGES),$(BROWSER_TEST_NEEDS))
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory npm-setup
	tools/npm-ci tests/browser

npm-setup:
	$(call install-missing,npm,npm)

# --- The Windows edition (cross-built with mingw-w64, tested under wine) --------------------
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev cmake make
WINDOWS_NEEDS := mingw-w64 (the posix compilers), wine64 and wine, dpkg-source, CMake 3.20, make
# `make test` installs them too, and runs the Windows tests when the cross compiler is there;
# not in the sanitizer and Clang builds, whose subject is the native code.
TEST_PACKAGES += $(WINDOWS_PACKAGES)
TEST_NEEDS += , $(WINDOWS_NEEDS)
WINDOWS_TESTS ?= $(if $(findstring SANITIZE=ON,$(CMAKE_FLAGS))$(findstring clang,$(CMAKE_FLAGS)),off,on)
WINDOWS_CXX := x86_64-w64-mingw32-g++-posix

# $(WINDOWS_BUILD)/morvax-<version>-windows-x64.zip: morvax.exe and lesen.exe, statically
# linked, with SDL2, libpng and zlib built once from Debian's source packages into
# $(WINDOWS_BUILD)/deps.
windows: windows-setup
	packaging/windows/build-deps.sh $(WINDOWS_BUILD) .
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64.cmake \
	  -DMORVAX_WINDOWS_DEPS=$(abspath $(WINDOWS_BUILD))/deps $(WINDOWS_CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@echo "The Windows edition: $$(ls $(WINDOWS_BUILD)/morvax-*-windows-x64.zip)"

windows-setup:
	$(call install-missing,$(WINDOWS_PACKAGES),$(WINDOWS_NEEDS))

ifeq ($(WINDOWS_TESTS),on)
windows-test-build:
	@if command -v $(WINDOWS_CXX) >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory windows WINDOWS_CMAKE_FLAGS="$(filter -DMORVAX_WERROR=%,$(CMAKE_FLAGS))"; \
	else echo "No $(WINDOWS_CXX): the Windows tests are skipped."; fi
WINDOWS_TEST_ENV = $(if $(shell command -v $(WINDOWS_CXX)),MORVAX_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)))
else
windows-test-build:
endif
