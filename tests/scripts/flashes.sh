#!/usr/bin/env bash
# The flash checker: it finds a run that flashes on purpose (too often, and in red), and with
# reduced flashes no recorded walk flashes.
# Usage: flashes.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
source_dir="$3"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build="$(dirname "$morvax")"

"$build/flash_frames" "$work/made" || fail "flash_frames failed"
"$build/flash_check" "$work/made/frames" "$work/made/times.txt" "$work/made/trace.txt" \
    >"$work/found"
[ $? = 3 ] || fail "the flashing run passed: $(cat "$work/found")"
grep -q '^room 2: [0-9]* flashes within a second' "$work/found" ||
    fail "the flashes ten times a second were not found: $(cat "$work/found")"
grep -q '^room 3: a red flash' "$work/found" || fail "the red flash was not found: $(cat "$work/found")"

"$source_dir/tools/check-flashes" "$build" --flashes reduced >"$work/reduced" ||
    fail "with reduced flashes a walk flashes: $(cat "$work/reduced")"
[ "$(grep -c ': no flashes' "$work/reduced")" = "$(find "$source_dir/tests/fixtures" -name '*.rec' | wc -l)" ] ||
    fail "not every walk was checked: $(cat "$work/reduced")"

finish "the flash checker finds flashes, and none with reduced flashes"
