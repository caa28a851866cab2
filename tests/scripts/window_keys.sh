#!/usr/bin/env bash
# The window's own keys and options in a real window on a private X server without a window
# manager, or with the one MORVAX_WINDOW_MANAGER names (window_keys_openbox.sh): the titles
# and the icon, fullscreen on and off twice leaving window and picture as they were, the pointer
# hidden over the fullscreen picture, screenshots into the pictures folder, the volume keys,
# the Pause key, a --scale larger than the screen, settings kept from one run to the next, and no
# lines of the sound library on stderr.
# Usage: window_keys.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
work="$(mktemp -d)"
mkdir -p "$work/fb" "$work/home"

# A private X server with an auth cookie, whose screen is also a file (for the pointer).
if [ -z "${MORVAX_WINDOW_KEYS_DISPLAY:-}" ]; then
    for tool in xvfb-run Xvfb xdotool xprop xwininfo xwd ${MORVAX_WINDOW_MANAGER:-}; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
    MORVAX_WINDOW_KEYS_DISPLAY=1 MORVAX_WINDOW_KEYS_WORK="$work" xvfb-run -a \
        -s "-screen 0 1280x1024x24 -fbdir $work/fb -nolisten tcp" bash "$0" "$@"
    status=$?
    rm -rf "$work"
    exit $status
fi
rm -rf "$work"
work="$MORVAX_WINDOW_KEYS_WORK"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
screen_bytes=$((1280 * 1024 * 4))
failures=0
pid=""
wm=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null' EXIT

fail() {
    echo "FAIL ($mode): $*"
    failures=$((failures + 1))
}

# start PROGRAM TITLE ARGS...: starts it, sets $pid and $window.
start() {
    local program="$1" title="$2"
    shift 2
    SDL_AUDIODRIVER=dummy "$program" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 10 xdotool search --sync --name "^$title\$" 2>/dev/null | head -n 1)"
    [ -n "$window" ] || fail "no window named $title: $(cat "$work/err")"
}

stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y " " w "x" h}'
}

title() { xprop -id "$window" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }

# Waits up to 3 s for the title to match the pattern $1.
title_becomes() {
    for _ in $(seq 30); do
        [[ "$(title)" == $1 ]] && return 0
        sleep 0.1
    done
    return 1
}

key() {
    xdotool key --window "$window" "$@" 2>/dev/null
    sleep 0.4
}

# The screen as the X server has it, pointer included.
screen_now() { tail -c "$screen_bytes" "$work/fb/Xvfb_screen0" >"$1"; }

# Bytes that differ between two screen files.
differing() { cmp -l "$1" "$2" 2>/dev/null | wc -l; }

check_window() {
    # --- The game's title and icon; a --scale larger than the screen is fitted to it.
    start "$morvax" "Morvax Nightfall" --no-settings --scale 3
    [ -n "$window" ] || return
    sleep 0.5
    [ "$(geometry | cut -d' ' -f2)" = "1280x960" ] || fail "--scale 3 opened $(geometry)"
    grep -q "^morvax: a window of 1920 x 1440 does not fit the screen (1280 x 1024); it opens at 1280 x 960$" \
        "$work/err" || fail "--scale 3 said: $(cat "$work/err")"
    xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
        fail "the game's window has no 64 x 64 icon"
    stop

    # --- The notice program: fullscreen twice leaves the window and its picture as they were.
    local pictures="$work/pictures-${mode// /-}/shots"
    XDG_PICTURES_DIR="$pictures" start "$lesen" "Lesen" --no-settings --scale 1
    [ -n "$window" ] || return
    xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
        fail "the notice's window has no 64 x 64 icon"
    sleep 4  # the notice has drawn itself and waits for a key
    xdotool mousemove 1 1
    local before picture_before
    before="$(geometry)"
    xwd -id "$window" -silent >"$work/before.xwd"
    key F11
    [ "$(geometry)" = "0,0 1280x1024" ] || fail "F11: the window is $(geometry), not the screen"
    # The pointer: not drawn over the fullscreen picture wherever it is moved.
    xdotool mousemove 600 500; sleep 0.3; screen_now "$work/full1"
    xdotool mousemove 640 540; sleep 0.3; screen_now "$work/full2"
    [ "$(differing "$work/full1" "$work/full2")" -eq 0 ] ||
        fail "the pointer shows over the fullscreen picture"
    xdotool mousemove 1 1
    key F11
    [ "$(geometry)" = "$before" ] || fail "F11 twice: the window is $(geometry), was $before"
    xwd -id "$window" -silent >"$work/after.xwd"
    cmp -s "$work/before.xwd" "$work/after.xwd" || fail "F11 twice: the picture changed"
    key alt+Return
    [ "$(geometry)" = "0,0 1280x1024" ] || fail "Alt+Enter: the window is $(geometry)"
    key alt+Return
    [ "$(geometry)" = "$before" ] || fail "Alt+Enter twice: the window is $(geometry)"
    xwd -id "$window" -silent >"$work/after.xwd"
    cmp -s "$work/before.xwd" "$work/after.xwd" || fail "Alt+Enter twice: the picture changed"
    # In the window the pointer shows (so the check above can see one).
    local x y
    read -r x y < <(geometry | sed 's/[, x]/ /g' | awk '{print $1 + 100, $2 + 100}')
    xdotool mousemove "$x" "$y"; sleep 0.3; screen_now "$work/win1"
    xdotool mousemove $((x + 40)) $((y + 40)); sleep 0.3; screen_now "$work/win2"
    [ "$(differing "$work/win1" "$work/win2")" -gt 0 ] || fail "no pointer shows over the window"

    # --- Screenshots: into the pictures folder, made when missing, said in the title.
    key F12
    local shot
    shot="$(ls "$pictures"/lesen-*.png 2>/dev/null | head -n 1)"
    [ -n "$shot" ] || fail "F12 saved nothing into $pictures"
    [[ "$(title)" == "Lesen - screenshot $pictures/lesen-"*".png" ]] ||
        fail "after F12 the title is: $(title)"
    stop

    # A pictures folder that cannot be made: the title says so.
    : >"$work/plain-file"
    XDG_PICTURES_DIR="$work/plain-file/shots" start "$lesen" "Lesen" --no-settings --scale 1
    key F12
    [[ "$(title)" == "Lesen - no screenshot: cannot make $work/plain-file/shots: "* ]] ||
        fail "a failed F12: the title is: $(title)"

    # --- Volume keys: the title shows the change for a few seconds.
    key F9
    [ "$(title)" = "Lesen - volume 90 %" ] || fail "after F9 the title is: $(title)"
    key F8
    [ "$(title)" = "Lesen - sound off" ] || fail "after F8 the title is: $(title)"
    key F10
    [ "$(title)" = "Lesen - volume 100 %" ] || fail "after F10 the title is: $(title)"
    title_becomes "Lesen" || fail "the volume stays in the title: $(title)"
    sleep 1

    # --- Pause: held, the title says so; the key that goes on does not reach the program.
    key Pause
    [ "$(title)" = "Lesen - paused (any key goes on)" ] || fail "after Pause the title is: $(title)"
    key F9  # a window key keeps the hold
    [[ "$(title)" == "Lesen - paused (any key goes on) - volume 90 %" ]] ||
        fail "a window key while paused: the title is: $(title)"
    key x
    kill -0 "$pid" 2>/dev/null || fail "the key that ended the pause reached the program"
    title_becomes "Lesen" || fail "after the pause the title is: $(title)"
    key y
    # The notice may end on the key's press, gone before xdotool sends the release: that leaves
    # the key held in the server, and its repeats would type into the next window opened.
    xdotool keyup y 2>/dev/null
    sleep 0.5
    if kill -0 "$pid" 2>/dev/null; then
        fail "a key after the pause did not end the notice"
        stop
    else
        wait "$pid"
        local status=$?
        pid=""
        [ "$status" -eq 0 ] || fail "lesen exited $status"
    fi

    # --- --fullscreen starts so; F11 then gives the window of --scale.
    start "$lesen" "Lesen" --no-settings --scale 1 --fullscreen
    sleep 1
    [ "$(geometry)" = "0,0 1280x1024" ] || fail "--fullscreen opened $(geometry)"
    key F11
    [ "$(geometry | cut -d' ' -f2)" = "640x480" ] || fail "--fullscreen then F11: $(geometry)"
    stop

    # --- Settings: what the user changes is kept, and the next start begins with it.
    local settings="$XDG_CONFIG_HOME/morvax/settings.ini"
    rm -f "$settings"
    start "$lesen" "Lesen" --scale 1
    grep -q "^lesen: no settings in $settings yet; using the defaults$" "$work/err" ||
        fail "without a settings file lesen said: $(cat "$work/err")"
    key F9
    key F11
    stop
    grep -q "^volume = 90$" "$settings" && grep -q "^fullscreen = yes$" "$settings" ||
        fail "F9 and F11 were not kept: $(cat "$settings" 2>&1)"
    start "$lesen" "Lesen"
    sleep 1
    [ "$(geometry)" = "0,0 1280x1024" ] || fail "the kept fullscreen opened $(geometry)"
    key F11
    xdotool windowsize "$window" 800 600
    sleep 1.2  # a new size counts once it has stood half a second
    stop
    grep -q "^width = 800$" "$settings" && grep -q "^height = 600$" "$settings" ||
        fail "the window's new size was not kept: $(cat "$settings")"
    [ -s "$work/err" ] && fail "a good settings file gave: $(cat "$work/err")"
    start "$lesen" "Lesen"
    sleep 0.5
    [ "$(geometry | cut -d' ' -f2)" = "800x600" ] || fail "the kept size opened $(geometry)"
    stop
    # --scale wins for its run and is not kept.
    start "$lesen" "Lesen" --scale 1
    sleep 0.5
    [ "$(geometry | cut -d' ' -f2)" = "640x480" ] || fail "--scale 1 over a kept size: $(geometry)"
    stop
    grep -q "^width = 800$" "$settings" || fail "--scale replaced the kept size"
    # A malformed file: one line, the defaults, and the file stays as it is.
    printf '[window]\nfullscreen = ja\n' >"$settings"
    start "$lesen" "Lesen"
    key F9
    stop
    [ "$(cat "$work/err")" = "lesen: $settings: line 2: \"fullscreen\" needs yes or no, not \"ja\"; using the defaults, and leaving the file as it is" ] ||
        fail "a malformed settings file gave: $(cat "$work/err")"
    [ "$(cat "$settings")" = "$(printf '[window]\nfullscreen = ja')" ] ||
        fail "the malformed settings file was replaced"
    # --no-settings reads nothing and writes nothing.
    start "$lesen" "Lesen" --no-settings --scale 1
    key F10
    stop
    [ -s "$work/err" ] && fail "--no-settings gave: $(cat "$work/err")"
    [ "$(cat "$settings")" = "$(printf '[window]\nfullscreen = ja')" ] ||
        fail "--no-settings wrote the settings file"
}

mode="${MORVAX_WINDOW_MANAGER:-no window manager}"
if [ -n "${MORVAX_WINDOW_MANAGER:-}" ]; then
    "$MORVAX_WINDOW_MANAGER" --sm-disable >"$work/wm.log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
        fail "the window manager did not start: $(cat "$work/wm.log")"
fi
check_window

# --- Without sound the sound library's own lines stay off stderr; our one line stays.
mode="no sound card"
if [ -z "${MORVAX_WINDOW_MANAGER:-}" ] && [ ! -e /dev/snd ]; then
    env -u SDL_AUDIODRIVER "$lesen" --scale 1 >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 10 xdotool search --sync --name '^Lesen$' 2>/dev/null | head -n 1)"
    sleep 1
    stop
    grep -q "^ALSA lib" "$work/err" && fail "ALSA's lines on stderr: $(head -n 2 "$work/err")"
    grep -q "^lesen: no audio device (.*); running silent$" "$work/err" ||
        fail "without a sound card lesen said: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] && echo "window keys and options work (${MORVAX_WINDOW_MANAGER:-no window manager})"
[ "$failures" -eq 0 ]
