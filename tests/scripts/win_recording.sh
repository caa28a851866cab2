#!/usr/bin/env bash
# The program itself plays the recorded winning game headless, as a user would replay it:
# it must pass every room without a death, win, and come back to the title.
# Usage: win_recording.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
source_dir="$3"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

"$morvax" --headless --play "$source_dir/tests/fixtures/win.rec" --trace "$work/trace.txt" \
    --screenshot "$work/end.png" 2>"$work/err" || fail "morvax exited $?: $(cat "$work/err")"
rooms="$(grep -E '^room ' "$work/trace.txt" | tr '\n' ',')"
expected="room 1,room 2,room 3,room 2,room 4,room 6,room 4,room 5,room 7,room 8,room 9,room 10,room final,"
[ "$rooms" = "$expected" ] || fail "rooms visited: $rooms"
grep -qx 'death' "$work/trace.txt" && fail "the figure died on the way"
after_win="$(sed -n '/^win$/,$p' "$work/trace.txt")"
[ -n "$after_win" ] || fail "no win"
printf '%s\n' "$after_win" | grep -qx 'title' || fail "no title after the win"
[ -s "$work/end.png" ] || fail "no screenshot"

finish "the recorded game is won"
