#!/usr/bin/env bash
# A window made far larger than any screen (a tool or a window manager may do that) is held to
# the largest size the window takes, and the program goes on: a key still ends it with 0.
# Runs on a private X server (xvfb-run -a, with a cookie).
# Usage: window_bounds.sh <morvax> <lesen> <sourcedir>
#        window_bounds.sh --in-x <lesen> <work>
set -u

if [ "$1" = --in-x ]; then
    lesen="$2" work="$3"
    SDL_AUDIODRIVER=dummy "$lesen" --mute --no-settings >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 20 xdotool search --sync --name '^lesen' 2>/dev/null | head -n 1)"
    [ -n "$window" ] || { echo "no window: $(cat "$work/err")"; kill "$pid"; exit 1; }
    sleep 0.5
    xdotool windowsize "$window" 32000 32000
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || { echo "lesen ended: $(cat "$work/err")"; exit 1; }
    xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p' >"$work/geometry"
    # The notice takes a key once its face is drawn; keep typing until it ends.
    xdotool windowfocus --sync "$window" 2>/dev/null
    for _ in $(seq 10); do
        xdotool key --clearmodifiers x 2>/dev/null
        timeout 1 tail --pid="$pid" -f /dev/null && break
    done
    kill -0 "$pid" 2>/dev/null && { echo "a key did not end lesen"; kill "$pid"; }
    wait "$pid"
    echo "$?" >"$work/status"
    exit 0
fi

lesen="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is not installed"; exit 1; }

timeout 90 xvfb-run -a bash "$0" --in-x "$lesen" "$work" >"$work/log" 2>&1
failures=0
if [ "$(cat "$work/status" 2>/dev/null)" != 0 ]; then
    echo "FAIL: lesen exited $(cat "$work/status" 2>/dev/null): $(cat "$work/log" "$work/err")"
    failures=1
fi
geometry="$(cat "$work/geometry" 2>/dev/null)"
width="${geometry%x*}"
height="${geometry#*x}"
if ! [ "${width:-99999}" -le 8192 ] 2>/dev/null || ! [ "${height:-99999}" -le 8192 ] 2>/dev/null; then
    echo "FAIL: the window was left at ${geometry:-an unknown size}"
    failures=1
fi
[ "$failures" -eq 0 ] && echo "the window stayed within 8192 x 8192 ($geometry)"
exit "$failures"
