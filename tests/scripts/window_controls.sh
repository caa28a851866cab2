#!/usr/bin/env bash
# The keyboard in a real window on a private X server, driven with XTest as a player's hands:
# a held key repeats at the old PC's pace (repeat = pc) or the X server's (repeat = host), and
# keys of the user's own ([keys]) type their game keys while a bad line is said and skipped.
# Usage: window_controls.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }

for tool in Xvfb xauth xdotool xprop xwd; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# The X server's own repeat, set here so the host's count is known: 660 ms, then every 40 ms.
host_delay_ms=660
host_interval_ms=40
start_private_display "$work" -ardelay "$host_delay_ms" -arinterval "$host_interval_ms" ||
    { echo "FAIL: no private X server"; exit 1; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
mkdir -p "$XDG_CONFIG_HOME/morvax"

title_has_message() { [[ "$(title)" == "Morvax Nightfall - "* ]]; }
title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//; s/\\"/"/g'; }
# True when the window's picture stands still for a second (it is drawn and waits).
picture_stands() {
    xwd -id "$window" -silent >"$work/still.xwd" 2>/dev/null
    sleep 1
    xwd -id "$window" -silent 2>/dev/null | cmp -s - "$work/still.xwd"
}

# play SETTINGS: starts the game with this settings file and a trace, and goes past the four
# intro pages to the title, where every key is read (and written to the trace).
play() {
    printf '%s' "$1" >"$XDG_CONFIG_HOME/morvax/settings.ini"
    SDL_AUDIODRIVER=dummy "$morvax" --trace "$work/trace" >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(timeout 10 xdotool search --sync --name '^Morvax Nightfall' 2>/dev/null | head -n 1)"
    [ -n "$window" ] || { fail "no game window: $(cat "$work/err")"; return 1; }
    # XTest types into the window that has the focus, as the keyboard does.
    xdotool windowfocus --sync "$window" 2>/dev/null
    title_at_start="$(title)"
    wait_for 2 title_has_message && title_at_start="$(title)"
    wait_for 10 picture_stands
    for _ in 1 2 3 4; do
        xdotool key x
        sleep 0.3
        wait_for 10 picture_stands
    done
}

# finish_play: ends the game (the trace is written at the end).
finish_play() {
    sleep 0.5
    end_program "$pid"
    pid=""
}

# hold KEY SECONDS: XTest holds the key down, then lets go, as a player's finger.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

count() { grep -c "^key $1\$" "$work/trace"; }

# --- repeat = pc: 1 + floor(1.5 s x 10.9) keys for a 2 s hold, within 2.
play $'[keyboard]\nrepeat = pc\n' && hold p 2 && finish_play
pc=$(count p)
echo "repeat = pc: a 2 s hold of p gave $pc keys"
[ "$pc" -ge 15 ] && [ "$pc" -le 19 ] || fail "repeat = pc: $pc keys for a 2 s hold, not 17 +- 2"

# --- repeat = host: the X server's 1 + floor((2 - 0.66) s x 25).
play $'[keyboard]\nrepeat = host\n' && hold p 2 && finish_play
host=$(count p)
expected=$((1 + (2000 - host_delay_ms) / host_interval_ms))
echo "repeat = host: a 2 s hold of p gave $host keys (the X server's pace: $expected)"
[ "$host" -ge $((expected - 3)) ] && [ "$host" -le $((expected + 3)) ] ||
    fail "repeat = host: $host keys for a 2 s hold, not $expected +- 3"

# --- Another pace of one's own: 250 ms, then 20 a second: 1 + floor(1.75 x 20) = 36.
play $'[keyboard]\ndelay_ms = 250\nrate_hz = 20\n' && hold p 2 && finish_play
own=$(count p)
[ "$own" -ge 34 ] && [ "$own" -le 38 ] || fail "delay_ms 250, rate_hz 20: $own keys, not 36 +- 2"

# --- [keys]: Right types p and repeats like it; a bad line is said once, by its number, in the
# title too; the other lines and the game's own keys still work.
play $'[keys]\nRight = p\nRigth = o\nLeft = o\nW = q\n' || true
grep -qx "morvax: $XDG_CONFIG_HOME/morvax/settings.ini: line 3: unknown key \"Rigth\"; the rest is used" \
    "$work/err" || fail "the bad [keys] line was not named: $(cat "$work/err")"
[ "$(grep -c 'Rigth' "$work/err")" -eq 1 ] || fail "the bad line was said more than once"
[ "$title_at_start" = 'Morvax Nightfall - settings line 3: unknown key "Rigth"' ] ||
    fail "the title did not say the bad line: $title_at_start"
xdotool key Right Right Left p w
sleep 0.3
hold Right 1
finish_play
grep -A 100 '^title$' "$work/trace" | grep '^key ' | head -n 5 >"$work/first"
# A mapped key with a character of its own types only its game key.
printf 'key p\nkey p\nkey o\nkey p\nkey q\n' | cmp -s - "$work/first" ||
    fail "Right, Right, Left, p, w in the title gave: $(tr '\n' ' ' <"$work/first")"
held=$(( $(count p) - 3 ))
[ "$held" -ge 6 ] && [ "$held" -le 8 ] || fail "a 1 s hold of the mapped Right gave $held keys, not 7 +- 1"

finish "the keyboard repeats at the old PC's pace (pc $pc, host $host) and takes keys of one's own"
