#!/usr/bin/env bash
# Walking without holding, in a real window on a private X server: with --walk toggle one tap of
# "p" walks the figure on at the keyboard's pace until another key is pressed; the repeats are
# typed keys, so the recording made meanwhile plays back the same game headless.
# Usage: window_walk.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }

SDL_AUDIODRIVER=dummy "$morvax" --no-settings --walk toggle --trace "$work/trace" \
    --record "$work/walk.rec" >"$work/out" 2>"$work/err" &
pid=$!
window="$(timeout 10 xdotool search --sync --name '^Morvax Nightfall$' 2>/dev/null | head -n 1)"
[ -n "$window" ] || { fail "no window: $(cat "$work/err")"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null
key() { xdotool key --window "$window" "$@" 2>/dev/null; }
# Through the intro (each picture takes a key once drawn) to the title, and a game begins.
for _ in 1 2 3 4; do
    key x
    sleep 0.5
done
sleep 1.5  # the title builds up
key minus
sleep 0.5
# One tap of p, then hands off for two seconds, then another key.
key p
sleep 2
key x
sleep 1
end_program "$pid"
pid=""

walked="$(sed -n '/^room 1$/,$p' "$work/trace" | sed '/^key x$/q' | grep -c '^key p$')"
[ "$walked" -ge 10 ] || fail "one tap walked $walked steps in 2 s, not 10 or more: $(cat "$work/err")"
after="$(sed -n '/^room 1$/,$p' "$work/trace" | sed -n '/^key x$/,$p' | grep -c '^key p$')"
[ "$after" = 0 ] || fail "the walk went on for $after steps after another key"
"$morvax" --headless --play "$work/walk.rec" --trace "$work/replay" 2>"$work/err" ||
    fail "the recording did not play: $(cat "$work/err")"
grep -v '^frame ' "$work/trace" >"$work/live"
cmp -s "$work/live" "$work/replay" || fail "the recording played another game"

finish "a tap walks on until another key, and the recording plays the same"
