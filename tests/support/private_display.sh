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
