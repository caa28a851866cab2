# shellcheck shell=bash
# Sourced by the shell tests: a scratch folder, the failures counted, and whatever a test
# started ended on every exit.
# Sets $work (a new folder, removed at exit) and $failures. At exit, an `on_exit` function the
# test defines runs first, then the window manager and the private X server of
# tests/support/private_display.sh (if started) are ended, the server after everything else,
# and anything the test started that has not ended 10 s later is killed. SIGINT, SIGTERM and
# SIGHUP end the test with 1, cleaned up alike.
work="$(mktemp -d)"
failures=0

lib_exit() {
    declare -F on_exit >/dev/null && on_exit
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    # What is still running 10 s later, deaf to its signal, is killed: the test never hangs here.
    # The X server goes last: a program whose server vanishes while it ends may spin.
    local job
    for job in $(jobs -p); do
        [ "$job" = "${xvfb_pid:-}" ] && continue
        timeout 10 tail --pid="$job" -f /dev/null || kill -s KILL "$job" 2>/dev/null
    done
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null
        timeout 10 tail --pid="$xvfb_pid" -f /dev/null || kill -s KILL "$xvfb_pid" 2>/dev/null
    fi
    wait 2>/dev/null
    rm -rf "$work"
}
trap lib_exit EXIT
trap 'exit 1' INT TERM HUP

# fail MESSAGE: says what failed and counts it; the test goes on.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect CODE FIRST-LINE-OF-STDERR COMMAND...: runs the command and compares its exit code and
# the first line it writes to stderr (a pattern, as [[ == ]] matches).
expect() {
    local code="$1" first="$2"
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$code" ] || fail "$* exited $got, not $code: $(head -c 300 "$work/err")"
    local line
    line="$(head -n 1 "$work/err")"
    # shellcheck disable=SC2053  # the expected line is a pattern
    [[ "$line" == $first ]] || fail "$* said '$line', not '$first'"
}

# wait_for SECONDS COMMAND...: true as soon as the command succeeds, tried every 50 ms; false
# when it has not by the deadline.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -le "$deadline" ] || return 1
        sleep 0.05
    done
}

# end_program PID [SIGNAL]: sends the signal (SIGTERM unless named) and waits for the program's
# end; one still running 10 s later fails the test and is killed, so no test waits without end.
end_program() {
    local signal="${2:-TERM}"
    kill -s "$signal" "$1" 2>/dev/null
    if ! timeout 10 tail --pid="$1" -f /dev/null; then
        fail "the program did not end within 10 s of SIG$signal"
        kill -s KILL "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null
}

# finish MESSAGE: the test's end; says MESSAGE and exits 0 when nothing failed, else exits 1.
finish() {
    [ "$failures" -eq 0 ] && echo "$1"
    exit $((failures > 0))
}
