#!/usr/bin/env bash
# The caption strip in a real window on a private X server: with captions = on in the settings'
# [access], a death's funeral march is captioned in a strip below the picture, read back
# through the screen font from the window's pixels; Pause holds it, the window resized by hand
# and fullscreen keep it below the picture at its scale, it goes once its time is up, and the
# picture above it, and the screenshot key's file, are the headless screenshot of the same end.
# Without captions the window has no strip and its size is as before.
# Usage: window_captions.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
build="$(dirname "$morvax")"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
for tool in Xvfb xauth xdotool xwd; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
start_private_display "$work" -screen 0 1920x1080x24 || { fail "no private X server"; exit 1; }
mkdir -p "$work/home/config/morvax"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_PICTURES_DIR="$work/pictures"
death="$3/tests/fixtures/to_death.rec"

# The same game headless: its last picture, and its captions.
"$morvax" --headless --play "$death" --screenshot "$work/end.png" --captions "$work/end.vtt" \
    2>"$work/err" || fail "the headless run failed: $(cat "$work/err")"
grep -qx '\[Trauermarsch\]' "$work/end.vtt" || fail "the headless captions name no funeral march"

# start SETTING: the game in a window at scale 1 with captions = SETTING, playing the death.
start() {
    printf '[access]\ncaptions = %s\n' "$1" >"$XDG_CONFIG_HOME/morvax/settings.ini"
    SDL_AUDIODRIVER=dummy "$morvax" --scale 1 --play "$death" >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 20 xdotool search --sync --name '^Morvax Nightfall' 2>/dev/null | head -n 1)"
    [ -n "$window" ] || { fail "no window: $(cat "$work/err")"; exit 1; }
}
key() { xdotool key --window "$window" "$@" 2>/dev/null; }
# seen on|off [SCREENSHOT]: what the window shows now, as window_strip reads it, in $work/seen.
seen() {
    xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null || return 1
    "$build/window_strip" "$work/window.xwd" "$1" ${2:+--screenshot "$2"} >"$work/seen" 2>&1
}
has() { grep -qxF "$1" "$work/seen"; }
# shows SIZE LINE: the window is SIZE ("W H") with LINE ("" for none) at the strip's bottom.
shows() { seen on && has "size $1" && has "line 2: $2"; }

start on
wait_for 30 shows "640 528" "[Trauermarsch]" ||
    fail "no funeral march in the strip of a 640 x 528 window: $(cat "$work/seen" "$work/err")"
has "strip 0 480 640 48" || fail "the strip is not below the picture: $(cat "$work/seen")"
has "line 1: " || fail "an older line above the only caption: $(cat "$work/seen")"
# Held by Pause, the caption stays whatever the window does meanwhile.
# (xwd gives only what is on the screen, so the window is kept at its top left corner.)
key Pause
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 1056 2>/dev/null
wait_for 20 shows "1280 1056" "[Trauermarsch]" ||
    fail "resized to 1280 x 1056, the strip shows: $(cat "$work/seen")"
has "strip 0 960 1280 96" || fail "the strip at scale 2 is not below the picture: $(cat "$work/seen")"
key F11
wait_for 20 shows "1920 1080" "[Trauermarsch]" ||
    fail "in fullscreen the strip shows: $(cat "$work/seen")"
has "strip 305 982 1309 98" || fail "the fullscreen strip is not below the picture: $(cat "$work/seen")"
key F11
back() { xdotool windowmove "$window" 0 0 2>/dev/null && shows "1280 1056" "[Trauermarsch]"; }
wait_for 20 back || fail "back from fullscreen: $(cat "$work/seen")"
key Pause
# Played on, the caption's time runs out, and the picture stands where the headless game ended.
ended() { seen on "$work/end.png" && has "line 2: " && has "picture same"; }
wait_for 30 ended || fail "the caption did not go, or the picture is not the headless one: $(cat "$work/seen")"
key F12
saved() { compgen -G "$work/pictures/morvax-*.png" >/dev/null; }
wait_for 20 saved || fail "F12 saved no screenshot"
shots=("$work/pictures"/morvax-*.png)
cmp -s "${shots[0]}" "$work/end.png" || fail "the screenshot key's picture is not the headless screenshot"
end_program "$pid"
pid=""

# Without captions: no strip, the window as large as ever, the same picture.
start off
without() { seen off "$work/end.png" && has "size 640 480" && has "picture same"; }
wait_for 30 without || fail "without captions the window shows: $(cat "$work/seen" "$work/err")"
end_program "$pid"
pid=""

finish "the caption strip shows the funeral march below the picture, which stays as it is"
