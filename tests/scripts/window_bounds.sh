#!/usr/bin/env bash
# A window made far larger than any screen (a tool or a window manager may do that) is held to
# the largest size the window takes, and the program goes on: a key still ends it with 0.
# Runs on a private X server.
# Usage: window_bounds.sh <morvax> <lesen> <sourcedir>
set -u
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
start_private_display "$work" || { fail "no private X server"; exit 1; }

size() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p'; }
size_is_not() { local now; now="$(size)"; [ -n "$now" ] && [ "$now" != "$1" ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

SDL_AUDIODRIVER=dummy "$lesen" --mute --no-settings >"$work/out" 2>"$work/err" &
pid=$!
window="$(timeout 20 xdotool search --sync --name '^lesen' 2>/dev/null | head -n 1)"
[ -n "$window" ] || { fail "no window: $(cat "$work/err")"; exit 1; }
opened="$(size)"
xdotool windowsize "$window" 32000 32000
# The window takes the huge size first; the program then holds it to what it takes.
wait_for 5 size_is_not "$opened" || fail "the window stayed at $opened"
wait_for 5 size_is_not 32000x32000
ended && { fail "lesen ended: $(cat "$work/err")"; exit 1; }
geometry="$(size)"
width="${geometry%x*}"
height="${geometry#*x}"
if ! [ "${width:-99999}" -le 8192 ] 2>/dev/null || ! [ "${height:-99999}" -le 8192 ] 2>/dev/null; then
    fail "the window was left at ${geometry:-an unknown size}"
fi
# The notice takes a key once its face is drawn; keep typing until it ends.
xdotool windowfocus --sync "$window" 2>/dev/null
for _ in $(seq 10); do
    xdotool key --clearmodifiers x 2>/dev/null
    wait_for 1 ended && break
done
if ended; then
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "lesen exited $status: $(cat "$work/err")"
else
    fail "a key did not end lesen"
fi
pid=""
finish "the window stayed within 8192 x 8192 ($geometry)"
