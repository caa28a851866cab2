# shellcheck shell=bash
# Sourced by the window tests and tools/run-benchmarks: a private X server that picks its own
# display number (no race between parallel runs) and admits only clients holding its auth
# cookie, so no other run's keys can reach it. Sets DISPLAY, XAUTHORITY and xvfb_pid; the caller
# kills $xvfb_pid when done (tests/scripts/lib.sh does at exit). Later XVFB ARGS win: another
# -screen 0 WxHxD replaces the usual 1280x1024x24.
# Usage: start_private_display WORKDIR [XVFB ARGS...]   (fails with a message on stderr)
start_private_display() {
    local dir="$1"
    shift
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # The server takes every cookie of its file, whatever display the entry names.
    : >"$dir/xauthority"
    xauth -q -f "$dir/xauthority" add :0 . "$cookie" || return 1
    # -noreset: the server stays up when its last client leaves (else it resets and refuses
    # connections for a moment, between one program of a test and the next).
    Xvfb -displayfd 3 -auth "$dir/xauthority" -nolisten tcp -noreset -screen 0 1280x1024x24 "$@" \
        3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$dir/display")"
    export DISPLAY
    export XAUTHORITY="$dir/xauthority"
    xauth -q add "$DISPLAY" . "$cookie"
}

# start_window_manager NAME WORKDIR: starts the window manager NAME (openbox) on the display and
# returns once it maps windows, its output in WORKDIR/wm.log. Openbox may leave a request to
# map a window, read while it starts up, in its queue until some other event wakes it: a
# program whose window opens then waits for it without end. So a probe window is mapped and,
# until the manager shows it, a property of the root window is changed to wake it; a test
# opens its windows after this. Sets wm_pid (tests/scripts/lib.sh ends it at exit, the caller
# may before). Fails with a message on stderr.
start_window_manager() {
    local name="$1" dir="$2"
    "$name" --sm-disable >"$dir/wm.log" 2>&1 &
    wm_pid=$!
    local deadline=$((SECONDS + 60)) probe="" shown=""
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        if [ "$SECONDS" -gt "$deadline" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
            echo "the window manager did not start: $(cat "$dir/wm.log")" >&2
            return 1
        fi
        sleep 0.05
    done
    xlogo -name morvax-probe >/dev/null 2>&1 &
    probe=$!
    until [ "$SECONDS" -gt "$deadline" ]; do
        xdotool search --onlyvisible --classname '^morvax-probe$' >/dev/null 2>&1 && shown=yes && break
        xprop -root -f MORVAX_TEST_WAKE 32c -set MORVAX_TEST_WAKE "$SECONDS" 2>/dev/null
        sleep 0.05
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    if [ -z "$shown" ]; then
        echo "the window manager does not map windows: $(cat "$dir/wm.log")" >&2
        return 1
    fi
}
