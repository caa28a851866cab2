#!/usr/bin/env bash
# An output that may be written but not replaced: another user's world-writable file in a
# sticky folder (mode 1777, as /tmp), written by a third user. The check before the run finds
# it, one line says so, and the file is written in place as the shell's ">" would, headless and
# in a window; its owner writes it as always, by replacing it.
# Usage: sticky_folder.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: acting as two other users takes root and setpriv"
    exit 77
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
pid=""
on_exit() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
chmod 755 "$work"

# Two users that are not root and do not own the folder; no name is needed for either.
owner=64101
writer=64102
as() {
    local user="$1"
    shift
    setpriv --reuid "$user" --regid "$user" --clear-groups -- env HOME="$work" "$@"
}
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"
# A build in root's home (mode 700, a clone in /root) is out of the other users' reach.
if ! as "$writer" test -x "$morvax"; then
    echo "skipped: the other users cannot run $morvax (a folder on its path is closed to them)"
    exit 77
fi

sticky="$work/sticky"
mkdir "$sticky"
chmod 1777 "$sticky"
# The owner's file, which anyone may write.
plant() {
    rm -f "$sticky/$1"
    # shellcheck disable=SC2016  # $1 is the inner shell's
    as "$owner" sh -c 'echo "the owner" >"$1" && chmod 666 "$1"' sh "$sticky/$1"
}

# Headless, each output option that takes a file.
for option in --trace --screenshot; do
    plant out
    as "$writer" "$morvax" --headless --keys xxxx "$option" "$sticky/out" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 0 ] || fail "$option as a third user: exit $status: $(cat "$work/err")"
    expected="morvax: $option: $sticky/out cannot be replaced (another user's file in a sticky folder); it is emptied and written in place"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$option as a third user said: $(cat "$work/err")"
    [ "$(stat -c %u "$sticky/out")" = "$owner" ] || fail "$option: the file changed hands"
    case "$option" in
        --trace) grep -qx title "$sticky/out" || fail "--trace: no trace in place" ;;
        --screenshot) [ "$(head -c 4 "$sticky/out" | tail -c 3)" = PNG ] || fail "--screenshot: no PNG" ;;
    esac
done

# The owner replaces it, as any file of one's own.
plant out
as "$owner" "$morvax" --headless --keys xxxx --trace "$sticky/out" >"$work/out" 2>"$work/err" ||
    fail "the owner's run failed: $(cat "$work/err")"
[ -s "$work/err" ] && fail "the owner's run said: $(cat "$work/err")"
grep -qx title "$sticky/out" || fail "the owner's trace is missing"

# A recording made in a window, ended by a signal: kept whole.
plant game.rec
# Started directly, so the signal reaches the program and not a shell around it.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy setpriv --reuid "$writer" --regid "$writer" \
    --clear-groups -- "$morvax" --mute --no-settings --record "$sticky/game.rec" \
    >"$work/out" 2>"$work/err" &
pid=$!
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
if grep -q "cannot open a window" "$work/err"; then
    echo "note: no SDL dummy display; the window case is not tried"
else
    [ "$status" = 143 ] || fail "the window's run: exit $status: $(cat "$work/err")"
    head -n 1 "$sticky/game.rec" | grep -qx '# morvax key recording' ||
        fail "the window's recording was lost: $(cat "$work/err")"
    grep -q "game.rec cannot be replaced" "$work/err" || fail "the window's run did not say so"
fi
left="$(find "$sticky" -name '.*')"
[ -z "$left" ] || fail "temporaries left: $left"

finish "outputs that may not be replaced were written in place"
