#!/usr/bin/env bash
# The notice program in a real window on a private X server: the window appears, a typed key
# ends the program with exit code 0; without a display, or with one that has gone, it fails at
# once with one line naming it.
# Usage: window_smoke.sh <morvax> <lesen> <sourcedir>
set -u
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
lesen_pid=""
on_exit() { [ -n "$lesen_pid" ] && kill "$lesen_pid" 2>/dev/null; }

# The desktop libraries that SDL opens (D-Bus, X11, ...) keep allocations until the process ends;
# in a sanitizer build they would count as leaks of the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"

ended() { ! kill -0 "$1" 2>/dev/null; }

# no_display WHAT DISPLAY EXPECTED: without a display to open a window on, the program says so
# in one line, names the variable and --headless, and exits 1 at once. Nothing of the libraries
# under SDL is shown (Wayland's complaint about XDG_RUNTIME_DIR, Xlib's about the server).
no_display() {
    env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$2" timeout 10 \
        "$lesen" --no-settings >"$work/nodisplay.out" 2>"$work/nodisplay.err"
    local status=$?
    [ "$status" -eq 1 ] || fail "$1: lesen exited $status, not 1"
    [ "$(cat "$work/nodisplay.err")" = "lesen: $3" ] ||
        fail "$1: lesen said: $(cat "$work/nodisplay.err")"
}
no_display "DISPLAY unset" "" \
    "no display to open a window on (DISPLAY is not set); --headless runs without one"

for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done

# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }

SDL_AUDIODRIVER=dummy "$lesen" --no-settings >"$work/lesen.out" 2>"$work/lesen.err" &
lesen_pid=$!
window="$(timeout 10 xdotool search --sync --name '^Lesen$' 2>/dev/null | head -n 1)"
if [ -z "$window" ]; then
    fail "no window named Lesen within 10 s: $(cat "$work/lesen.err")"
    exit 1
fi

# The notice draws its underline to the pace of tones before it waits for a key; a key typed
# meanwhile may be read by then, so keep typing, once a second, until the program ends.
xdotool windowfocus --sync "$window" 2>/dev/null
ended=no
for _ in $(seq 8); do
    xdotool key --clearmodifiers x 2>/dev/null
    if wait_for 1 ended "$lesen_pid"; then
        ended=yes
        break
    fi
done
if [ "$ended" = yes ]; then
    wait "$lesen_pid"
    status=$?
    lesen_pid=""
    [ "$status" -eq 0 ] || fail "lesen exited $status after the key: $(cat "$work/lesen.err")"
else
    fail "lesen was still running 8 s after the first key"
fi

# A display that has gone: the server of the window above, ended.
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
no_display "a display that has gone" "$DISPLAY" \
    "no display to open a window on (cannot connect to DISPLAY=$DISPLAY); --headless runs without one"

finish "window smoke test passed"
