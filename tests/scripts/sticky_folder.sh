#!/usr/bin/env bash
# An output that may be written but not replaced: another user's world-writable file in a
# sticky folder (mode 1777, as /tmp), written by a third user. The check before the run finds
# it, one line says so, and the file is written in place as the shell's ">" would, headless and
# in a window (or, where the system's fs.protected_regular forbids that, refused before the
# run); its owner writes it as always, by replacing it. Another user's link there is never
# followed.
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
# A build in root's home (mode 700, a clone in /root) is out of the other users' reach: they run
# a copy of the program.
if ! as "$writer" test -x "$morvax"; then
    mkdir "$work/bin"
    cp "$morvax" "$work/bin/morvax"
    cp "$3/tools/lsan.supp" "$work/bin/lsan.supp"
    morvax="$work/bin/morvax"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/bin/lsan.supp"
fi
# Whether the system lets anyone but a file's owner open it to write in a sticky folder, as the
# shell's ">" opens it (0: yes; 1 or 2: no, and neither does the program).
protected_regular="$(cat /proc/sys/fs/protected_regular 2>/dev/null || echo 0)"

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
    if [ "$protected_regular" != 0 ]; then
        [ "$status" = 1 ] || fail "$option as a third user (protected_regular): exit $status"
        expected="morvax: $option: cannot write $sticky/out: another user's file in a sticky folder, which the system lets only its owner open there (fs.protected_regular)"
        [ "$(cat "$work/err")" = "$expected" ] || fail "$option as a third user said: $(cat "$work/err")"
        [ "$(cat "$sticky/out")" = "the owner" ] || fail "$option: the owner's file changed"
        continue
    fi
    [ "$status" = 0 ] || fail "$option as a third user: exit $status: $(cat "$work/err")"
    expected="morvax: $option: $sticky/out cannot be replaced (another user's file in a sticky folder); it is emptied and written in place"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$option as a third user said: $(cat "$work/err")"
    [ "$(stat -c %u "$sticky/out")" = "$owner" ] || fail "$option: the file changed hands"
    case "$option" in
        --trace) grep -qx title "$sticky/out" || fail "--trace: no trace in place" ;;
        --screenshot) [ "$(head -c 4 "$sticky/out" | tail -c 3)" = PNG ] || fail "--screenshot: no PNG" ;;
    esac
done

# A link that another user planted in the sticky folder, naming a file of the writer's: never
# followed, as the system's fs.protected_symlinks keeps the shell's ">" from following it, on
# any machine; one line says so and the file stays. The writer's own link there is followed.
mkdir "$work/writers"
chown "$writer:$writer" "$work/writers"
# shellcheck disable=SC2016  # $1 is the inner shell's
as "$writer" sh -c 'echo "my notes" >"$1"' sh "$work/writers/notes.txt"
for option in --trace --screenshot --record; do
    rm -f "$sticky/morvax.out"
    as "$owner" ln -s "$work/writers/notes.txt" "$sticky/morvax.out"
    mode=(--headless --keys xxxx)
    [ "$option" = --record ] && mode=(--mute --no-settings)  # refused before a window opens
    as "$writer" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$morvax" "${mode[@]}" \
        "$option" "$sticky/morvax.out" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 1 ] || fail "$option into another user's link: exit $status: $(cat "$work/err")"
    expected="morvax: $option: cannot write $sticky/morvax.out: $sticky/morvax.out is another user's link in a sticky folder, which is never followed"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$option into another user's link said: $(cat "$work/err")"
    [ "$(cat "$work/writers/notes.txt")" = "my notes" ] || fail "$option wrote through another user's link"
done
rm -f "$sticky/morvax.out"
as "$writer" ln -s "$work/writers/notes.txt" "$sticky/morvax.out"
as "$writer" "$morvax" --headless --keys xxxx --trace "$sticky/morvax.out" >"$work/out" 2>"$work/err" ||
    fail "--trace into the writer's own link: $(cat "$work/err")"
grep -qx title "$work/writers/notes.txt" || fail "--trace into the writer's own link wrote nothing there"
[ -L "$sticky/morvax.out" ] || fail "the writer's own link is gone"
rm -f "$sticky/morvax.out"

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
elif [ "$protected_regular" != 0 ]; then
    [ "$status" = 1 ] || fail "the window's run (protected_regular): exit $status: $(cat "$work/err")"
    grep -q "game.rec: another user's file in a sticky folder" "$work/err" ||
        fail "the window's run did not say why: $(cat "$work/err")"
else
    [ "$status" = 143 ] || fail "the window's run: exit $status: $(cat "$work/err")"
    head -n 1 "$sticky/game.rec" | grep -qx '# morvax key recording' ||
        fail "the window's recording was lost: $(cat "$work/err")"
    grep -q "game.rec cannot be replaced" "$work/err" || fail "the window's run did not say so"
fi
left="$(find "$sticky" -name '.*')"
[ -z "$left" ] || fail "temporaries left: $left"

finish "outputs that may not be replaced were written in place"
