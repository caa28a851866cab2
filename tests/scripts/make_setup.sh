#!/usr/bin/env bash
# The Makefile's set-up as a newcomer meets it: what it says and runs when Debian packages are
# missing, as root, with sudo, without either, and when apt-get fails. dpkg-query, id, sudo and
# apt-get are stand-ins that write down how they were called; nothing is installed.
# Usage: make_setup.sh <morvax> <lesen> <sourcedir>
set -u
source_dir="$3"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

fake="$work/bin"
mkdir -p "$fake"
# Every package is installed but those named in $MISSING.
cat >"$fake/dpkg-query" <<'EOF'
#!/bin/sh
for name; do :; done
case " $MISSING " in *" $name "*) exit 1 ;; esac
echo "install ok installed"
EOF
cat >"$fake/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat >"$fake/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
[ -z "$APT_FAILS" ]
EOF
cat >"$fake/fake-sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$CALLS"
exec "$@"
EOF
chmod +x "$fake"/*

# setup TARGET UID SUDO MISSING [APT_FAILS]: runs the target; its output in $work/out, the
# stand-ins' calls in $work/calls, its exit status in $status.
setup() {
    : >"$work/calls"
    # As from a shell: not as a sub-make of `make test`.
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL PATH="$fake:$PATH" FAKE_UID="$2" MISSING="$4" \
        APT_FAILS="${5:-}" CALLS="$work/calls" \
        make -s -C "$source_dir" "$1" DPKG_QUERY="$fake/dpkg-query" SUDO="$3" \
        >"$work/out" 2>&1
    status=$?
}
expect_out() {  # expect_out WHAT LINE...: the output is exactly these lines, besides make's own
    local expected
    expected="$(printf '%s\n' "${@:2}")"
    [ "$(grep -v '^make: \*\*\*' "$work/out")" = "$expected" ] ||
        fail "$1: said
$(cat "$work/out")
--- not
$expected"
}

# Nothing missing: not a word, nothing run.
setup setup-run 1000 no-such-sudo ""
[ "$status" = 0 ] || fail "nothing missing: exit $status"
expect_out "nothing missing"
[ ! -s "$work/calls" ] || fail "nothing missing, yet: $(cat "$work/calls")"

# As root: one line naming them all, then apt-get itself, every package in one call.
setup setup 0 no-such-sudo "cmake libgtest-dev xvfb"
[ "$status" = 0 ] || fail "as root: exit $status: $(cat "$work/out")"
expect_out "as root" "Installing the missing Debian packages: cmake libgtest-dev xvfb"
[ "$(cat "$work/calls")" = "apt-get update -qq
apt-get install -y -qq cmake libgtest-dev xvfb" ] || fail "as root ran: $(cat "$work/calls")"

# With sudo: the same through sudo, which keeps apt-get from asking questions.
setup setup-run 1000 fake-sudo "libsdl2-dev"
[ "$status" = 0 ] || fail "with sudo: exit $status: $(cat "$work/out")"
grep -qx "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libsdl2-dev" \
    "$work/calls" || fail "with sudo ran: $(cat "$work/calls")"

# Neither root nor sudo: nothing claims to install, one line to copy, make stops.
setup setup-run 1000 no-such-sudo "cmake libpng-dev"
[ "$status" != 0 ] || fail "without root or sudo, make went on"
expect_out "without root or sudo" \
    "Missing Debian packages: cmake libpng-dev. Nothing was installed (not root, no no-such-sudo)." \
    "Install them as root with this one line (root's password), then run make again:" \
    "  su -c 'apt-get install cmake libpng-dev'"
[ ! -s "$work/calls" ] || fail "without root or sudo, yet: $(cat "$work/calls")"

# `make test` without root or sudo: every missing package of every set it needs, the browser's
# and the page's too, named at once rather than one set a round.
setup test 1000 no-such-sudo "cmake emscripten chromium-headless-shell"
[ "$status" != 0 ] || fail "make test without root or sudo went on"
expect_out "make test without root or sudo" \
    "Missing Debian packages: cmake emscripten chromium-headless-shell. Nothing was installed (not root, no no-such-sudo)." \
    "Install them as root with this one line (root's password), then run make again:" \
    "  su -c 'apt-get install cmake emscripten chromium-headless-shell'"

# apt-get fails: said so, with the command to run by hand, and make stops.
setup setup-run 1000 fake-sudo "cmake g++" yes
[ "$status" != 0 ] || fail "apt-get failed, yet make went on"
grep -qx "  fake-sudo apt-get install cmake g++" "$work/out" ||
    fail "apt-get failed: said $(cat "$work/out")"
grep -q "still missing" "$work/out" || fail "apt-get failed: said $(cat "$work/out")"

# `make -s packages` (the README's line for sudo) names every package of every set, on one line.
listed="$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$source_dir" packages)"
[ "$(echo "$listed" | wc -l)" = 1 ] || fail "make packages: more than one line: $listed"
for package in npm $(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -pn -s -C "$source_dir" packages 2>/dev/null |
    sed -n 's/^[A-Z_]*_PACKAGES :\{0,1\}= //p'); do
    [[ " $listed " == *" $package "* ]] || fail "make packages leaves out $package"
done

finish "the set-up as root, with sudo, without either, with apt-get failing"
