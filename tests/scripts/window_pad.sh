#!/usr/bin/env bash
# A game pad alone plays the game in a real window on a private X server: a virtual pad of
# SDL's (tests/tools/virtual_pad.cpp, preloaded into the program) joins while the game runs,
# goes on through the intro, chooses in the title, walks, jumps and dies in room 1, answers
# the replay question with "j" past keys typed ahead, pauses, and walks and jumps through room
# 1 into room 2; it leaves and joins again on the way. A key of the user's own ([keys]
# Right = p, typed with XTest) walks too. The recording of it all replays headless to the same
# trace.
# Usage: window_pad.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
pad_library="$(dirname "$morvax")/libvirtual_pad.so"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
pid=""
on_exit() {
    exec 3>&- 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
}

for tool in Xvfb xauth xdotool xprop xwd; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
[ -f "$pad_library" ] || { echo "FAIL: $pad_library was not built"; exit 1; }
start_private_display "$work" || { echo "FAIL: no private X server"; exit 1; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
# The pad's library comes before the sanitizers' in a sanitizer build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
mkdir -p "$XDG_CONFIG_HOME/morvax"
printf '[keys]\nRight = p\n' >"$XDG_CONFIG_HOME/morvax/settings.ini"

title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; }
title_is() { [ "$(title)" = "$1" ]; }
# True when the window's picture stands still for a second (it is drawn and waits).
picture_stands() {
    xwd -id "$window" -silent >"$work/still.xwd" 2>/dev/null
    sleep 1
    xwd -id "$window" -silent 2>/dev/null | cmp -s - "$work/still.xwd"
}
settled() { wait_for 30 picture_stands || fail "the picture never stood still"; }
picture_differs() { ! xwd -id "$window" -silent 2>/dev/null | cmp -s - "$work/still.xwd"; }
# Waits until the picture is no longer the one that stood last (the march has ended, say).
picture_moved_on() { wait_for 30 picture_differs || fail "the picture never changed"; }

mkfifo "$work/pad"
MORVAX_VIRTUAL_PAD="$work/pad" SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 LD_PRELOAD="$pad_library" \
    SDL_AUDIODRIVER=dummy "$morvax" --record "$work/pad.rec" --trace "$work/window.trace" \
    >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/pad"
window="$(timeout 10 xdotool search --sync --name '^Morvax Nightfall$' 2>/dev/null | head -n 1)"
[ -n "$window" ] || { fail "no game window: $(cat "$work/err")"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null

pad() { echo "$*" >&3; }
# tap BUTTON [TIMES]: presses and lets go, at a player's pace (quicker than a repeat starts).
tap() {
    local _
    for _ in $(seq "${2:-1}"); do
        pad press "$1"
        sleep 0.08
        pad release "$1"
        sleep 0.2
    done
}
# stick VALUE [TIMES]: the left stick pushed sideways and back, as a tap.
stick() {
    local _
    for _ in $(seq "${2:-1}"); do
        pad axis leftx "$1"
        sleep 0.08
        pad axis leftx 0
        sleep 0.2
    done
}

settled
pad attach  # the pad joins while the game runs
sleep 0.5
# The intro: any button goes on.
for button in b x y start; do
    tap "$button"
    settled
done
# The title: down and up move the arrows, south chooses the first entry.
tap dpdown
tap dpup
tap a
settled
# Room 1 from column 2: the pad and the mapped key walk to 14 (the stone is at 15), the
# right shoulder jumps to 18, the stick walks back to 16, south jumps the way last walked
# (left) to 12 and 8, west is the lever key (no lever here), and then on into the stone.
tap dpright 6
for _ in 1 2 3 4 5 6; do
    xdotool key Right
    sleep 0.2
done
tap rightshoulder
sleep 0.5
stick -32768 2
tap a
sleep 0.5
tap a
sleep 0.5
tap x
pad detach  # it leaves and joins again
sleep 0.3
pad attach
sleep 0.5
tap dpright
tap a
sleep 0.5
tap dpright 2  # 15: the stone
sleep 0.5
# During the funeral march: keys typed ahead, which would go into the answer.
tap dpright 3
settled
picture_moved_on
settled
# The replay question: south answers "j" and Enter, whatever was typed ahead.
tap a
settled
# Pause and any button: the game stands, then goes on.
tap back
wait_for 3 title_is 'Morvax Nightfall - paused (any key goes on)' ||
    fail "Back did not pause: the title is $(title)"
tap b
wait_for 3 title_is 'Morvax Nightfall' || fail "a button did not end the pause: $(title)"
# Room 1 again, into room 2: walk 14, jump 18, walk 22, jump 26, walk 41, jump 45, walk 68,
# jump 72 and 76, walk 80.
tap dpright 12
tap rightshoulder
sleep 0.5
tap dpright 4
tap rightshoulder
sleep 0.5
tap dpright 15
tap rightshoulder
sleep 0.5
tap dpright 23
tap rightshoulder
sleep 0.5
tap rightshoulder
sleep 0.5
tap dpright 4
settled
end_program "$pid"
pid=""
grep -v '^virtual_pad' "$work/err" | grep . && fail "stderr: $(cat "$work/err")"

events="$(grep -vE '^(tone|key|line|melody) ' "$work/window.trace" | tr '\n' ',')"
[ "$events" = "intro,title,room 1,death,room 1,room 2," ] ||
    fail "the pad's game went: $events"
grep -qx 'line j' "$work/window.trace" || fail "the replay question was not answered j"
keys="$(grep '^key ' "$work/window.trace" | sed 's/^key //' | tr -d '\n')"
# (\n is how the trace writes Enter, \b Backspace.)
first="${keys%%pppppppppppp*}"
[ "$first" = '\n\n\n\n.,-' ] || fail "the intro and title keys were: $first"

# The recording replays headless to the same trace.
"$morvax" --headless --play "$work/pad.rec" --trace "$work/headless.trace" 2>"$work/replay.err" ||
    fail "the replay failed: $(cat "$work/replay.err")"
cmp -s "$work/window.trace" "$work/headless.trace" ||
    fail "the replay's trace differs: $(diff "$work/window.trace" "$work/headless.trace" | head -5)"

finish "a pad alone plays through the intro, a death, the replay question and into room 2"
