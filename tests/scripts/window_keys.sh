#!/usr/bin/env bash
# The window's own keys and options in a real window on a private X server without a window
# manager, or with the one MORVAX_WINDOW_MANAGER names (window_keys_openbox.sh): the titles
# and the icon, fullscreen on and off twice leaving window and picture as they were (the title
# saying "fullscreen" and "window"), the pointer hidden over the fullscreen picture, screenshots
# into the pictures folder, the volume keys, the Pause key, a --scale larger than the screen or
# above 8, settings kept from one run to the next, and no lines of the sound library on stderr.
# Usage: window_keys.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
pid=""
wm=""
on_exit() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
}
fail() {
    echo "FAIL ($mode): $*"
    failures=$((failures + 1))
}

for tool in Xvfb xauth xdotool xprop xwininfo xwd ${MORVAX_WINDOW_MANAGER:+xlogo $MORVAX_WINDOW_MANAGER}; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# A private X server whose screen is also a file (for the pointer).
mkdir -p "$work/fb" "$work/home"
start_private_display "$work" -fbdir "$work/fb" || { echo "FAIL: no private X server"; exit 1; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
screen_bytes=$((1280 * 1024 * 4))

# start PROGRAM TITLE ARGS...: starts it, sets $pid and $window.
start() {
    local program="$1" title="$2"
    shift 2
    SDL_AUDIODRIVER=dummy "$program" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 60 xdotool search --sync --name "^$title\$" 2>/dev/null | head -n 1)"
    [ -n "$window" ] || fail "no window named $title: $(cat "$work/err")"
}

stop() {
    end_program "$pid"
    pid=""
}

geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y " " w "x" h}'
}

title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; }

# What the scripts wait for after a key or a start, each tried until a deadline (wait_for).
geometry_is() { [ "$(geometry)" = "$1" ]; }
geometry_is_not() { ! geometry_is "$1"; }
size_is() { [ "$(geometry | cut -d' ' -f2)" = "$1" ]; }
# shellcheck disable=SC2053  # the title is matched against a pattern
title_is() { [[ "$(title)" == $1 ]]; }
title_is_not() { ! title_is "$1"; }
has_icon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)"; }
picture_is() { xwd -id "$window" -silent 2>/dev/null | cmp -s - "$1"; }
# True when the window's picture stands still for a second (it is drawn and waits).
picture_stands() {
    xwd -id "$window" -silent >"$work/still.xwd" 2>/dev/null
    sleep 1
    picture_is "$work/still.xwd"
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
file_has() { grep -q "$1" "$2" 2>/dev/null; }

key() { xdotool key --window "$window" "$@" 2>/dev/null; }

# The screen as the X server has it, pointer included.
screen_now() { tail -c "$screen_bytes" "$work/fb/Xvfb_screen0" >"$1"; }

# Bytes that differ between two screen files.
differing() { cmp -l "$1" "$2" 2>/dev/null | wc -l; }
# True when the screen stands still for half a second (the picture drawn at its new size).
screen_stands() {
    screen_now "$work/still-screen"
    sleep 0.5
    screen_now "$work/screen"
    [ "$(differing "$work/still-screen" "$work/screen")" -eq 0 ]
}
screen_differs_from() {
    screen_now "$work/screen"
    [ "$(differing "$1" "$work/screen")" -gt 0 ]
}

check_window() {
    # --- The game's title and icon; a --scale larger than the screen is fitted to it.
    start "$morvax" "Morvax Nightfall" --no-settings --scale 3
    [ -n "$window" ] || return
    wait_for 20 size_is 1280x960 || fail "--scale 3 opened $(geometry)"
    grep -q "^morvax: a window of 1920 x 1440 does not fit the screen (1280 x 1024); it opens at 1280 x 960$" \
        "$work/err" || fail "--scale 3 said: $(cat "$work/err")"
    wait_for 20 has_icon || fail "the game's window has no 64 x 64 icon"
    stop
    # Above 8 alike.
    start "$lesen" "Lesen" --no-settings --scale 99
    [ -n "$window" ] || return
    wait_for 20 size_is 1280x960 || fail "--scale 99 opened $(geometry)"
    grep -qx "lesen: a window of 63360 x 47520 does not fit the screen (1280 x 1024); it opens at 1280 x 960" \
        "$work/err" || fail "--scale 99 said: $(cat "$work/err")"
    stop

    # --- The notice program: fullscreen twice leaves the window and its picture as they were.
    local pictures="$work/pictures-${mode// /-}/shots"
    XDG_PICTURES_DIR="$pictures" start "$lesen" "Lesen" --no-settings --scale 1
    [ -n "$window" ] || return
    wait_for 20 has_icon || fail "the notice's window has no 64 x 64 icon"
    wait_for 20 picture_stands || fail "the notice's picture never stood still"
    xdotool mousemove 1 1
    local before
    before="$(geometry)"
    xwd -id "$window" -silent >"$work/before.xwd"
    key F11
    wait_for 20 geometry_is "0,0 1280x1024" || fail "F11: the window is $(geometry), not the screen"
    wait_for 20 title_is "Lesen - fullscreen" || fail "after F11 the title is: $(title)"
    # The pointer: not drawn over the fullscreen picture wherever it is moved (once the
    # picture is drawn at the screen's size, which a loaded machine may take a while to do).
    wait_for 20 screen_stands || fail "the fullscreen picture never stood still"
    xdotool mousemove 600 500; sleep 0.3; screen_now "$work/full1"
    xdotool mousemove 640 540; sleep 0.3; screen_now "$work/full2"
    [ "$(differing "$work/full1" "$work/full2")" -eq 0 ] ||
        fail "the pointer shows over the fullscreen picture"
    xdotool mousemove 1 1
    key F11
    wait_for 20 geometry_is "$before" || fail "F11 twice: the window is $(geometry), was $before"
    wait_for 20 title_is "Lesen - window" || fail "after F11 twice the title is: $(title)"
    wait_for 20 picture_is "$work/before.xwd" || fail "F11 twice: the picture changed"
    key alt+Return
    wait_for 20 geometry_is "0,0 1280x1024" || fail "Alt+Enter: the window is $(geometry)"
    wait_for 20 title_is "Lesen - fullscreen" || fail "after Alt+Enter the title is: $(title)"
    key alt+Return
    wait_for 20 geometry_is "$before" || fail "Alt+Enter twice: the window is $(geometry)"
    wait_for 20 title_is "Lesen - window" || fail "after Alt+Enter twice the title is: $(title)"
    wait_for 20 picture_is "$work/before.xwd" || fail "Alt+Enter twice: the picture changed"
    # In the window the pointer shows (so the check above can see one).
    local x y
    read -r x y < <(geometry | sed 's/[, x]/ /g' | awk '{print $1 + 100, $2 + 100}')
    xdotool mousemove "$x" "$y"; sleep 0.3; screen_now "$work/win1"
    xdotool mousemove $((x + 40)) $((y + 40))
    wait_for 20 screen_differs_from "$work/win1" || fail "no pointer shows over the window"

    # --- Screenshots: into the pictures folder, made when missing, said in the title.
    key F12
    wait_for 20 title_is "Lesen - screenshot $pictures/lesen-*.png" ||
        fail "after F12 the title is: $(title)"
    local shots=("$pictures"/lesen-*.png)
    [ -f "${shots[0]}" ] || fail "F12 saved nothing into $pictures"
    stop

    # A NUL byte in the desktop's list of folders names no folder: F12 saves into ~/Pictures at
    # once, and makes nothing where the name is cut at the NUL.
    mkdir -p "$work/nul-config"
    # shellcheck disable=SC2016  # $HOME is the list's own text
    printf 'XDG_PICTURES_DIR="$HOME/Sh\0ots"\n' >"$work/nul-config/user-dirs.dirs"
    XDG_PICTURES_DIR="" XDG_CONFIG_HOME="$work/nul-config" start "$lesen" "Lesen" --no-settings --scale 1
    key F12
    wait_for 20 title_is "Lesen - screenshot ~/Pictures/lesen-*.png" ||
        fail "F12 with a NUL in user-dirs.dirs: the title is: $(title)"
    shots=("$HOME"/Pictures/lesen-*.png)
    [ -f "${shots[0]}" ] || fail "F12 with a NUL in user-dirs.dirs saved nothing into ~/Pictures"
    [ -e "$HOME/Sh" ] && fail "F12 with a NUL in user-dirs.dirs made $HOME/Sh"
    stop

    # A pictures folder that cannot be made: the title says so.
    : >"$work/plain-file"
    XDG_PICTURES_DIR="$work/plain-file/shots" start "$lesen" "Lesen" --no-settings --scale 1
    key F12
    wait_for 20 title_is "Lesen - no screenshot: cannot make $work/plain-file/shots: *" ||
        fail "a failed F12: the title is: $(title)"

    # --- Volume keys: the title shows the change for a few seconds.
    key F9
    wait_for 20 title_is "Lesen - volume 90 %" || fail "after F9 the title is: $(title)"
    key F8
    wait_for 20 title_is "Lesen - sound off" || fail "after F8 the title is: $(title)"
    key F10
    wait_for 20 title_is "Lesen - volume 100 %" || fail "after F10 the title is: $(title)"
    wait_for 5 title_is "Lesen" || fail "the volume stays in the title: $(title)"

    # --- Pause: held, the title says so; the key that goes on does not reach the program.
    key Pause
    wait_for 20 title_is "Lesen - paused (any key goes on)" ||
        fail "after Pause the title is: $(title)"
    key F9  # a window key keeps the hold
    wait_for 20 title_is "Lesen - paused (any key goes on) - volume 90 %" ||
        fail "a window key while paused: the title is: $(title)"
    key x
    wait_for 20 title_is_not "Lesen - paused*" || fail "x did not end the pause: $(title)"
    # Had the key reached the program, the notice would end at once.
    wait_for 1 ended && fail "the key that ended the pause reached the program"
    wait_for 5 title_is "Lesen" || fail "after the pause the title is: $(title)"
    key y
    # The notice may end on the key's press, gone before xdotool sends the release: that leaves
    # the key held in the server, and its repeats would type into the next window opened.
    xdotool keyup y 2>/dev/null
    if ! wait_for 20 ended; then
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
    wait_for 20 geometry_is "0,0 1280x1024" || fail "--fullscreen opened $(geometry)"
    key F11
    wait_for 20 size_is 640x480 || fail "--fullscreen then F11: $(geometry)"
    stop

    # --- Settings: what the user changes is kept, and the next start begins with it.
    local settings="$XDG_CONFIG_HOME/morvax/settings.ini"
    rm -f "$settings"
    start "$lesen" "Lesen" --scale 1
    grep -q "^lesen: no settings in $settings yet; using the defaults$" "$work/err" ||
        fail "without a settings file lesen said: $(cat "$work/err")"
    key F9
    wait_for 20 file_has "^volume = 90$" "$settings"
    key F11
    wait_for 20 file_has "^fullscreen = yes$" "$settings"
    stop
    grep -q "^volume = 90$" "$settings" && grep -q "^fullscreen = yes$" "$settings" ||
        fail "F9 and F11 were not kept: $(cat "$settings" 2>&1)"
    start "$lesen" "Lesen"
    wait_for 20 geometry_is "0,0 1280x1024" || fail "the kept fullscreen opened $(geometry)"
    key F11
    wait_for 20 geometry_is_not "0,0 1280x1024"
    xdotool windowsize "$window" 800 600
    # A new size counts once it has stood half a second.
    wait_for 20 file_has "^height = 600$" "$settings"
    stop
    grep -q "^width = 800$" "$settings" && grep -q "^height = 600$" "$settings" ||
        fail "the window's new size was not kept: $(cat "$settings")"
    [ -s "$work/err" ] && fail "a good settings file gave: $(cat "$work/err")"
    start "$lesen" "Lesen"
    wait_for 20 size_is 800x600 || fail "the kept size opened $(geometry)"
    stop
    # --scale wins for its run and is not kept.
    start "$lesen" "Lesen" --scale 1
    wait_for 20 size_is 640x480 || fail "--scale 1 over a kept size: $(geometry)"
    stop
    grep -q "^width = 800$" "$settings" || fail "--scale replaced the kept size"
    # A bad line: said once, on stderr and for a while in the title; the rest of the file is
    # used, and a change writes its own key and leaves every other line as it was.
    printf '[window]\nfullscreen = ja\n[sound]\nmute = no\n' >"$settings"
    # The title says it from the start (xprop shows its quotes as \").
    start "$lesen" "Lesen - settings line 2: .*"
    title_is 'Lesen - settings line 2: *fullscreen* needs yes or no, not *ja*' ||
        fail "with a bad line the title is: $(title)"
    key F9
    wait_for 20 title_is "Lesen - volume 90 %" || fail "after F9 the title is: $(title)"
    stop
    [ "$(cat "$work/err")" = "lesen: $settings: line 2: \"fullscreen\" needs yes or no, not \"ja\"; the rest is used" ] ||
        fail "a settings file with a bad line gave: $(cat "$work/err")"
    local kept
    kept="$(printf '[window]\nfullscreen = ja\n[sound]\nmute = no\nvolume = 90')"
    [ "$(cat "$settings")" = "$kept" ] || fail "the bad line was not kept: $(cat "$settings")"
    # A kept size below the window's least is not rewritten by merely starting: only the
    # user's changes are written.
    printf '[window]\nwidth = 50\nheight = 40\n' >"$settings"
    start "$lesen" "Lesen"
    wait_for 20 size_is 160x120 || fail "a tiny kept size opened $(geometry)"
    wait_for 1 file_has "^width = 160$" "$settings" && fail "starting rewrote the settings"
    stop
    printf '%s' "$kept" >"$settings"
    # --no-settings reads nothing and writes nothing.
    start "$lesen" "Lesen" --no-settings --scale 1
    key F10
    wait_for 20 title_is "Lesen - volume 100 %" || fail "after F10 the title is: $(title)"
    stop
    [ -s "$work/err" ] && fail "--no-settings gave: $(cat "$work/err")"
    [ "$(cat "$settings")" = "$kept" ] || fail "--no-settings wrote the settings file"
}

mode="${MORVAX_WINDOW_MANAGER:-no window manager}"
if [ -n "${MORVAX_WINDOW_MANAGER:-}" ]; then
    start_window_manager "$MORVAX_WINDOW_MANAGER" "$work" || fail "no window manager"
    wm="${wm_pid:-}"
fi
check_window

# --- Without sound the sound library's own lines stay off stderr; our one line stays.
mode="no sound card"
if [ -z "${MORVAX_WINDOW_MANAGER:-}" ] && [ ! -e /dev/snd ]; then
    env -u SDL_AUDIODRIVER "$lesen" --scale 1 >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 60 xdotool search --sync --name '^Lesen$' 2>/dev/null | head -n 1)"
    wait_for 20 file_has "^lesen: no audio device" "$work/err"
    stop
    grep -q "^ALSA lib" "$work/err" && fail "ALSA's lines on stderr: $(head -n 2 "$work/err")"
    grep -q "^lesen: no audio device (.*); running silent$" "$work/err" ||
        fail "without a sound card lesen said: $(cat "$work/err")"
fi

finish "window keys and options work (${MORVAX_WINDOW_MANAGER:-no window manager})"
