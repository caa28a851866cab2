#!/usr/bin/env bash
# The save keys in a real window on a private X server with a window manager: F2 saves into the
# saves folder, F4 goes on from the newest save with its picture (the game it replaced kept
# as a save of its own), a held F3 steps the picture back and play goes on from there after a
# countdown, and closing the window (Alt+F4 to the window manager, SIGTERM, SIGHUP) keeps the
# game as the automatic save, which the next start offers and F4 loads; [saves] autosave = off
# keeps none. A save made and loaded in the window goes on as the headless program does.
# Usage: window_saves.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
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
for tool in Xvfb xauth xdotool xprop xwd openbox xlogo; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
mkdir -p "$work/home"
start_private_display "$work" || { echo "FAIL: no private X server"; exit 1; }
start_window_manager openbox "$work" || { echo "FAIL: no window manager"; wm="${wm_pid:-}"; exit 1; }
wm=$wm_pid
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
saves="$XDG_DATA_HOME/morvax/saves"
# The intro's four pictures, then "-" starts a game: room 1 at once.
printf '+0 xxxx-\n' >"$work/start.rec"
window_bytes=$((640 * 480 * 4))

start() {
    SDL_AUDIODRIVER=dummy "$morvax" --scale 1 "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    # On a loaded machine the window manager may take its time to show the window. Without
    # one, every later step would wait out its time: the test ends here.
    window=""
    if ! wait_for 60 shown; then
        fail "no window shown: $(cat "$work/err")"
        exit 1
    fi
    timeout 30 xdotool windowactivate --sync "$window" 2>/dev/null
}
shown() {
    window="$(xdotool search --onlyvisible --name "^Morvax Nightfall" 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}
title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; }
# shellcheck disable=SC2053  # the title is matched against a pattern
title_is() { [[ "$(title)" == $1 ]]; }
key() { xdotool key --window "$window" "$@" 2>/dev/null; }
# The window's pixels alone (xwd's header names the window, whose title changes).
pixels() {
    xwd -id "$window" -silent >"$work/xwd" 2>/dev/null || return 1
    tail -c "$window_bytes" "$work/xwd" >"$1"
}
pixels_are() { pixels "$work/now.px" && cmp -s "$work/now.px" "$1"; }
pixels_are_not() { pixels "$work/now.px" && ! cmp -s "$work/now.px" "$1"; }
stands() {
    pixels "$work/still.px" || return 1
    sleep 0.5
    pixels_are "$work/still.px"
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Walks N steps: the picture changes, then stands (on a loaded machine the window may take its
# time, so each wait is for what the keys do, not for a time).
walk() {
    local _
    pixels "$work/before-walk.px"
    for _ in $(seq "$1"); do key p; done
    wait_for 20 pixels_are_not "$work/before-walk.px" || fail "walking did not move the figure"
    wait_for 20 stands || fail "the picture did not stand after walking"
}
poll_of() { sed -n 's/^# poll: //p' "$1"; }

# --- F2, F4 and a held F3 in one game.
start --continue "$work/start.rec" --trace "$work/game.trace"
wait_for 20 stands || fail "the first room did not stand"
walk 5
key F2
wait_for 20 title_is "Morvax Nightfall - saved morvax-*.save" || fail "after F2 the title is $(title)"
pixels "$work/saved.px"
saved="$(find "$saves" -name 'morvax-*.save' 2>/dev/null | head -n 1)"
[ -n "$saved" ] || fail "F2 wrote no save into $saves"
grep -q "^# save: morvax " "$saved" 2>/dev/null || fail "the save names no program: $(head -5 "$saved")"
walk 6
pixels_are_not "$work/saved.px" || fail "walking on did not change the picture"
key F4
wait_for 20 title_is "Morvax Nightfall - loaded $(basename "$saved")" ||
    fail "after F4 the title is $(title)"
wait_for 20 pixels_are "$work/saved.px" || fail "after F4 the picture is not the one saved"
ls "$saves"/*-before-load.save >/dev/null 2>&1 || fail "F4 kept no save of the game it replaced"
walk 4
pixels "$work/walked.px"
xdotool keydown --window "$window" F3
wait_for 20 title_is "Morvax Nightfall - rewinding" || fail "holding F3 the title is $(title)"
wait_for 20 pixels_are_not "$work/walked.px" || fail "holding F3 did not step the picture back"
sleep 0.5
pixels "$work/rewound.px"
xdotool keyup --window "$window" F3
wait_for 20 title_is "Morvax Nightfall - on in *" || fail "letting go of F3 showed no countdown: $(title)"
wait_for 20 title_is "Morvax Nightfall" || fail "the countdown did not end: $(title)"
pixels_are "$work/rewound.px" || fail "play did not go on from the picture rewound to"
walk 3
pixels_are_not "$work/rewound.px" || fail "after the rewind the figure does not walk"
# Alt+F4 asks the window manager to close the window.
timeout 30 xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key alt+F4 2>/dev/null
wait_for 20 ended || { fail "Alt+F4 did not close the window"; kill "$pid"; }
wait "$pid" 2>/dev/null
pid=""
grep -q "^# save: morvax " "$saves/morvax-autosave.save" 2>/dev/null ||
    fail "closing did not keep the game: $(cat "$work/err")"
poll="$(poll_of "$saved")"
grep -qx "save" "$work/game.trace" || fail "the trace has no save line"
grep -qx "load $poll" "$work/game.trace" || fail "the trace has no \"load $poll\": $(grep -n load "$work/game.trace")"
grep -qx "rewind [0-9]*" "$work/game.trace" || fail "the trace has no rewind line"
# The walk after the load, as the headless program walks from the save.
awk -v load="load $poll" '$0 == load { on = 1; next } /^rewind / { on = 0 } on' \
    "$work/game.trace" >"$work/after-load.trace"
"$morvax" --headless --continue "$saved" --keys pppp --trace "$work/headless.trace" ||
    fail "the save does not continue headless"
tail -n +2 "$work/headless.trace" | diff - "$work/after-load.trace" >"$work/diff" ||
    fail "after F4 the game went on otherwise than headless: $(head -20 "$work/diff")"

# --- The next start offers the automatic save, and F4 loads it.
start
wait_for 20 title_is "Morvax Nightfall - the last game goes on with F4 (or --continue)" ||
    fail "the next start's title is $(title)"
key F4
wait_for 20 title_is "Morvax Nightfall - loaded morvax-autosave.save" ||
    fail "F4 at the next start: $(title)"
kill -TERM "$pid"
wait "$pid"
[ $? -eq 143 ] || fail "SIGTERM did not end the window with 143"
pid=""

# --- [saves] autosave = off: a signal ends the window and keeps nothing.
mkdir -p "$XDG_CONFIG_HOME/morvax"
printf '[saves]\nautosave = off\n' >"$XDG_CONFIG_HOME/morvax/settings.ini"
mv "$saves/morvax-autosave.save" "$work/autosave.before"
start --continue "$work/start.rec"
wait_for 20 stands || fail "the first room did not stand"
kill -HUP "$pid"
wait "$pid"
pid=""
[ -e "$saves/morvax-autosave.save" ] && fail "autosave = off kept the game: $(cat "$work/err")"
finish "F2, F4, a held F3 and closing the window save, load, rewind and keep the game"
