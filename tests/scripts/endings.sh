#!/usr/bin/env bash
# Every way a run can end from outside writes its outputs whole and leaves nothing temporary:
# SIGINT, SIGTERM, SIGHUP and SIGQUIT headless and in a window (exit 130, 143, 129, 131), a lost
# X connection, by the server's end or by the client being killed as a window manager does, and
# the window destroyed by another client (exit 1 with one line), and a signal while a window
# manager never maps the window; and with a sound sink that has stopped taking sound (SDL's
# disk driver into a FIFO nobody reads), SIGTERM and the window's close still end the run at
# once, and its picture still moves. Each window case runs on a private X server of its own.
# Usage: endings.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }

# The desktop libraries that SDL opens keep allocations until the process ends.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"

no_temporaries() {
    local left
    left="$(find "$1" -name '.*' -o -name '*.tmp*')"
    [ -z "$left" ] || fail "$2 left temporary files: $left"
}

# Headless: the title screen idles for a very long time; the signal ends it there, and the
# screenshot is the title screen as a run that settles by itself shows it.
"$lesen" --version >/dev/null  # the programs exist
"$morvax" --headless --keys xxxx --screenshot "$work/title.png" 2>/dev/null ||
    fail "the title run failed"
declare -A code=([INT]=130 [TERM]=143 [HUP]=129 [QUIT]=131)
for signal in INT TERM HUP QUIT; do
    dir="$work/headless-$signal"
    mkdir "$dir"
    "$morvax" --headless --keys xxxx --settle 1000000000 --trace "$dir/t.txt" \
        --screenshot "$dir/s.png" --frames "$dir/frames" 2>"$dir/err" &
    pid=$!
    # The intro's four pictures, the title's 60 of its build-up and the finished title.
    for _ in $(seq 100); do
        [ "$(find "$dir/frames" -name '*.png' 2>/dev/null | wc -l)" -ge 65 ] && break
        sleep 0.1
    done
    sleep 0.2
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq "${code[$signal]}" ] || fail "headless SIG$signal: exit $status: $(cat "$dir/err")"
    [ -s "$dir/err" ] && fail "headless SIG$signal said: $(cat "$dir/err")"
    grep -qx title "$dir/t.txt" || fail "headless SIG$signal: the trace is not complete"
    cmp -s "$dir/s.png" "$work/title.png" || fail "headless SIG$signal: no title screenshot"
    frames="$(find "$dir/frames" -name '*.png' | wc -l)"
    [ "$frames" -ge 1 ] && [ "$frames" -eq "$(grep -c '^frame ' "$dir/t.txt")" ] ||
        fail "headless SIG$signal: $frames frames for $(grep -c '^frame ' "$dir/t.txt") lines"
    no_temporaries "$dir" "headless SIG$signal"
done

# A FIFO that nobody writes as --play, and one that nobody reads as --trace (the recording
# played to it): each signal ends the wait at once, with only its exit code for the first and
# one line naming the stalled output for the second.
for signal in INT TERM HUP QUIT; do
    dir="$work/fifo-$signal"
    mkdir "$dir"
    mkfifo "$dir/play" "$dir/trace"
    "$morvax" --headless --play "$dir/play" 2>"$dir/play.err" &
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    timeout 5 tail --pid="$pid" -f /dev/null || fail "--play from a FIFO did not stop at SIG$signal"
    wait "$pid"
    status=$?
    [ "$status" -eq "${code[$signal]}" ] || fail "--play from a FIFO, SIG$signal: exit $status"
    [ -s "$dir/play.err" ] && fail "--play from a FIFO, SIG$signal said: $(cat "$dir/play.err")"
    "$morvax" --headless --play "$3/tests/fixtures/win.rec" --trace "$dir/trace" 2>"$dir/trace.err" &
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    timeout 5 tail --pid="$pid" -f /dev/null || fail "--trace to a FIFO did not stop at SIG$signal"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq "${code[$signal]}" ] || fail "--trace to a FIFO, SIG$signal: exit $status"
    [ "$(cat "$dir/trace.err")" = "morvax: --trace: cannot write $dir/trace: stopped while waiting for a reader" ] ||
        fail "--trace to a FIFO, SIG$signal said: $(cat "$dir/trace.err")"
done

# In a window: the typed keys are in the recording and the trace.
for tool in Xvfb xauth xdotool xwd; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done

picture() { xwd -id "$window" -silent 2>/dev/null | md5sum; }
# True when the window's picture stands still for a moment; sets $still to it.
picture_stands() {
    still="$(picture)"
    sleep 0.2
    [ "$(picture)" = "$still" ]
}
picture_moved_on() { [ "$(picture)" != "$still" ]; }

# window_case DIR ENDING: the game in a window on its own X server, two keys typed into its
# intro, then ended as ENDING says; writes the exit code to DIR/status.
window_case() {
    local dir="$1" ending="$2"
    start_private_display "$dir" || return
    if [[ "$ending" == stalled-sound-* ]]; then
        # The sink is open for reading but never read: once the pipe is full the audio thread
        # blocks in its write for good, and the device is closed after a second of silence.
        mkfifo "$dir/sink"
        exec 7<>"$dir/sink"
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sink" "$morvax" --no-settings \
            --record "$dir/r.rec" --trace "$dir/t.txt" >"$dir/out" 2>"$dir/err" &
        pid=$!
        ending="${ending#stalled-sound-}"
    else
        SDL_AUDIODRIVER=dummy "$morvax" --mute --no-settings --record "$dir/r.rec" \
            --trace "$dir/t.txt" >"$dir/out" 2>"$dir/err" &
        pid=$!
    fi
    window="$(timeout 20 xdotool search --sync --name '^morvax' 2>/dev/null | head -n 1)"
    if [ -n "$window" ]; then
        xdotool windowfocus --sync "$window" 2>/dev/null
        # Keys the recording must keep: the intro's first picture, once drawn, takes one, and
        # the picture that follows shows that it was read.
        wait_for 10 picture_stands || echo "the intro's picture never stood still"
        # With a stalled sink: past the pipe's filling and the second of silence that closes
        # the device.
        [ -p "$dir/sink" ] && sleep 2
        xdotool key --clearmodifiers x x 2>/dev/null
        wait_for 10 picture_moved_on || echo "the keys did not move the intro on"
        case "$ending" in
            windowkill) xdotool windowkill "$window" ;;
            destroyed) "$(dirname "$morvax")/x_destroy_window" "$window" ;;
            close) "$(dirname "$morvax")/x_destroy_window" --close "$window" ;;
            server) kill "$xvfb_pid" ;;
            *) kill -s "$ending" "$pid" ;;
        esac
    else
        echo "no window"
        kill "$pid"
    fi
    timeout 20 tail --pid="$pid" -f /dev/null
    [ -p "$dir/sink" ] && kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    wait "$pid"
    echo "$?" >"$dir/status"
    pid=""
    [ -p "$dir/sink" ] && exec 7>&-
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}
declare -A window_code=([INT]=130 [TERM]=143 [HUP]=129 [QUIT]=131 [windowkill]=1 [server]=1 [destroyed]=1
    [stalled-sound-TERM]=143 [stalled-sound-close]=0)
declare -A said=([windowkill]="lost the connection to the display"
    [server]="lost the connection to the display" [destroyed]="the window was destroyed")
endings="INT TERM HUP QUIT windowkill server destroyed stalled-sound-TERM stalled-sound-close"
[ -x "$(dirname "$morvax")/x_destroy_window" ] || {
    echo "note: x_destroy_window was not built (no Xlib); a destroyed or closed window is not tried"
    endings="INT TERM HUP QUIT windowkill server stalled-sound-TERM"
}
for ending in $endings; do
    dir="$work/window-$ending"
    mkdir "$dir"
    window_case "$dir" "$ending" >"$dir/log" 2>&1
    [ -f "$dir/status" ] || { fail "window $ending: $(cat "$dir/log")"; continue; }
    status="$(cat "$dir/status")"
    [ "$status" = "${window_code[$ending]}" ] ||
        fail "window $ending: exit $status, not ${window_code[$ending]}: $(cat "$dir/err")"
    if [ "${window_code[$ending]}" = 1 ]; then
        [ "$(grep -c "^morvax: ${said[$ending]}\$" "$dir/err")" = 1 ] ||
            fail "window $ending said: $(cat "$dir/err")"
    fi
    head -n 1 "$dir/r.rec" | grep -qx '# morvax key recording' ||
        fail "window $ending: no recording"
    recorded="$(grep -v '^#' "$dir/r.rec" | grep -o 'x' | wc -l)"
    traced="$(grep -c '^key x$' "$dir/t.txt")"
    [ "$recorded" -ge 1 ] && [ "$recorded" = "$traced" ] ||
        fail "window $ending: $recorded keys recorded, $traced traced"
    no_temporaries "$dir" "window $ending"
done

# A window manager that never maps the window: the program waits in its window's opening, where
# the display's library looks at nothing else, and each signal ends it there at once with its
# exit code, having written nothing and left nothing temporary.
never_map="$(dirname "$morvax")/x_never_map"
unmapped_case() {
    local dir="$1" signal="$2"
    start_private_display "$dir" || return
    "$never_map" >"$dir/wm.out" 2>"$dir/wm.err" &
    local wm=$!
    wait_for 10 grep -qx ready "$dir/wm.out" || echo "no stand-in window manager: $(cat "$dir/wm.err")"
    SDL_AUDIODRIVER=dummy "$morvax" --mute --no-settings --record "$dir/r.rec" \
        --trace "$dir/t.txt" >"$dir/out" 2>"$dir/err" &
    pid=$!
    window="$(timeout 20 xdotool search --sync --name '^morvax' 2>/dev/null | head -n 1)"
    if [ -n "$window" ]; then
        xwininfo -id "$window" | grep -q 'Map State: IsUnMapped' || echo "the window was mapped"
    else
        echo "no window"
    fi
    kill -s "$signal" "$pid"
    if ! timeout 5 tail --pid="$pid" -f /dev/null; then
        echo "SIG$signal did not end the program within 5 s"
        kill -s KILL "$pid"
    fi
    wait "$pid"
    echo "$?" >"$dir/status"
    pid=""
    kill "$wm" "$xvfb_pid" 2>/dev/null
    { wait "$wm" "$xvfb_pid"; } 2>/dev/null
    xvfb_pid=""
}
if [ -x "$never_map" ]; then
    for signal in INT TERM HUP QUIT; do
        dir="$work/unmapped-$signal"
        mkdir "$dir"
        unmapped_case "$dir" "$signal" >"$dir/log" 2>"$dir/log.err"
        [ -s "$dir/log" ] && fail "unmapped window, SIG$signal: $(cat "$dir/log" "$dir/log.err")"
        status="$(cat "$dir/status" 2>/dev/null)"
        [ "$status" = "${code[$signal]}" ] ||
            fail "unmapped window, SIG$signal: exit $status, not ${code[$signal]}: $(cat "$dir/err")"
        [ -s "$dir/err" ] && fail "unmapped window, SIG$signal said: $(cat "$dir/err")"
        [ -e "$dir/r.rec" ] || [ -e "$dir/t.txt" ] &&
            fail "unmapped window, SIG$signal: wrote outputs for a run that never began"
        no_temporaries "$dir" "unmapped window, SIG$signal"
    done
else
    echo "note: x_never_map was not built (no Xlib); a window manager that never maps is not tried"
fi

finish "every ending wrote its outputs"
