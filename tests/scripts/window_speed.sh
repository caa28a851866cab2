#!/usr/bin/env bash
# A slower game in a real window on a private X server: the winning recording played at
# --speed 50 gives the same trace as at 100. The wall time of each is measured and said (twice
# as long at 50), not held against a limit.
# Usage: window_speed.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
pid=""
reader=""
on_exit() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$reader" ] && kill "$reader" 2>/dev/null
}
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
for tool in Xvfb xauth; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }

# The recording ends back on the title, after the win: its trace's last line is then "title".
won() { [ "$(sed -n '/^win$/,$p' "$1" | tail -n 1)" = "title" ]; }

# play SPEED: the whole recording in a window; sets $elapsed_ms, the trace in $work/SPEED.
play() {
    local speed="$1"
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    cat "$work/fifo" >"$work/$speed" &
    reader=$!
    local start
    start=$(date +%s%N)
    SDL_AUDIODRIVER=dummy "$morvax" --no-settings --speed "$speed" --play "$3/tests/fixtures/win.rec" \
        --trace "$work/fifo" >"$work/out" 2>"$work/err" &
    pid=$!
    if ! wait_for 180 won "$work/$speed"; then
        fail "at speed $speed the recording did not reach the title again: $(cat "$work/err")"
    fi
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    end_program "$pid"
    pid=""
    wait "$reader" 2>/dev/null
    reader=""
}

play 100 "" "$3"
full_ms=$elapsed_ms
play 50 "" "$3"
half_ms=$elapsed_ms
echo "win.rec in a window: ${full_ms} ms at --speed 100, ${half_ms} ms at --speed 50"
cmp -s "$work/100" "$work/50" || fail "the two speeds gave different traces"

finish "win.rec gives the same trace at --speed 50 as at 100"
