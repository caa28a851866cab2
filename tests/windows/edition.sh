#!/usr/bin/env bash
# The Windows edition under wine, headless: every recording plays to the native build's trace
# and screenshot byte for byte, and so does lesen; the outputs behave as the README says on
# Windows; --help and --version print.
# Usage: edition.sh <morvax> <lesen> <sourcedir>   (MORVAX_WINDOWS_BUILD: the Windows build)
set -u
morvax="$1"
lesen="$2"
source_dir="$3"
source "$source_dir/tests/scripts/lib.sh"
source "$source_dir/tests/windows/wine_env.sh"
windows_test_env "$work" || exit $?
cd "$work" || exit 1

# The same game: every recording, its trace and its last screen.
for recording in "$source_dir"/tests/fixtures/*.rec; do
    name="$(basename "$recording" .rec)"
    "$morvax" --headless --play "$recording" --trace "native-$name.txt" \
        --screenshot "native-$name.png" 2>/dev/null
    run_exe "$name" "$exe_morvax" --headless --play "$(windows_path "$recording")" \
        --trace "wine-$name.txt" --screenshot "wine-$name.png" ||
        fail "$name: morvax.exe exited $?: $(cat "$name.err")"
    cmp -s "native-$name.txt" "wine-$name.txt" || fail "$name: the trace differs from the native one"
    cmp -s "native-$name.png" "wine-$name.png" || fail "$name: the screenshot differs"
done
grep -qx win native-win.txt || fail "the winning recording did not win natively"

# Going on from a recording cut at a poll, then keys: the same trace and the same whole
# recording as natively, where the continue test shows them equal to the cut recording's.
for recording in "$source_dir"/tests/fixtures/*.rec; do
    name="$(basename "$recording" .rec)"
    for at in 1 15; do
        args=(--headless --at "$at" --keys 'pqpppoa.-j\n')
        "$morvax" --continue "$recording" "${args[@]}" --trace "native-$name-$at.txt" \
            --record "native-$name-$at.rec" 2>/dev/null
        run_exe "continue-$name" "$exe_morvax" --continue "$(windows_path "$recording")" \
            "${args[@]}" --trace "wine-$name-$at.txt" --record "wine-$name-$at.rec" ||
            fail "$name at $at: morvax.exe --continue exited $?: $(cat "continue-$name.err")"
        grep -qx "load $at" "native-$name-$at.txt" || fail "$name at $at: no load line natively"
        cmp -s "native-$name-$at.txt" "wine-$name-$at.txt" ||
            fail "$name at $at: --continue gave another trace than natively"
        cmp -s "native-$name-$at.rec" "wine-$name-$at.rec" ||
            fail "$name at $at: --continue recorded otherwise than natively"
    done
done

# A recording from the standard input ("-").
run_exe stdin "$exe_morvax" --headless --play - --trace wine-stdin.txt \
    <"$source_dir/tests/fixtures/win.rec" || fail "--play -: exit $?: $(cat stdin.err)"
cmp -s native-win.txt wine-stdin.txt || fail "--play - gave another trace"

# Every picture of a short run, into a folder that the exe joins with backslashes.
"$morvax" --headless --play "$source_dir/tests/fixtures/to_death.rec" --frames native-frames \
    2>/dev/null
run_exe frames "$exe_morvax" --headless --play "$(windows_path "$source_dir/tests/fixtures/to_death.rec")" \
    --frames 'wine\frames' || fail "--frames: morvax.exe exited $?: $(cat frames.err)"
[ -s native-frames/000001.png ] || fail "no native frames"
diff -r -q native-frames wine/frames >/dev/null || fail "--frames: the pictures differ"

# The notice, headless.
"$lesen" --headless --keys x --trace native-lesen.txt --screenshot native-lesen.png 2>/dev/null
run_exe lesen "$exe_lesen" --headless --keys x --trace wine-lesen.txt --screenshot wine-lesen.png ||
    fail "lesen.exe exited $?: $(cat lesen.err)"
cmp -s native-lesen.txt wine-lesen.txt || fail "lesen: the trace differs"
cmp -s native-lesen.png wine-lesen.png || fail "lesen: the screenshot differs"

# The outputs on Windows. Each row: what stands there first, the arguments, the exit code
# and what the message or the file must show.
keys=(--headless --keys xxxx)
printf 'old\n' >existing.txt
run_exe replace "$exe_morvax" "${keys[@]}" --trace existing.txt
status=$?
[ "$status" -eq 0 ] || fail "replacing a file: exit $status: $(cat replace.err)"
grep -qx title existing.txt || fail "the existing file was not replaced by the trace"
grep -qx old existing.txt && fail "the old contents are still there"
leftovers="$(find "$work" -maxdepth 1 -name '.*tmp*' | head -n 1)"
[ -z "$leftovers" ] || fail "a temporary was left: $leftovers"

check_refused() {  # check_refused NAME CODE TEXT ARGS...: the run is refused with CODE and TEXT
    local name="$1" code="$2" text="$3"
    shift 3
    run_exe "$name" "$exe_morvax" "$@"
    local status=$?
    [ "$status" -eq "$code" ] || fail "$name: exit $status, not $code: $(cat "$name.err")"
    grep -qF -- "$text" "$name.err" || fail "$name: said \"$(cat "$name.err")\", not \"$text\""
}
check_refused same-new 2 "name the same file" "${keys[@]}" --trace out.png \
    --screenshot 'sub\..\OUT.png'
check_refused same-existing 2 "name the same file" "${keys[@]}" --trace existing.txt \
    --screenshot "$(windows_path "$work/existing.txt")"
[ -e out.png ] && fail "a refused run wrote out.png"
cp "$source_dir/tests/fixtures/to_death.rec" played.rec
check_refused input 2 "names the recording that --play reads" --headless --play played.rec \
    --trace '.\played.rec'
cmp -s played.rec "$source_dir/tests/fixtures/to_death.rec" || fail "the played recording changed"
mkdir folder
check_refused folder 1 "cannot write folder" "${keys[@]}" --trace folder
check_refused missing 1 "cannot write missing" "${keys[@]}" --trace 'missing\trace.txt'
# A name longer than Windows takes (255 letters a part) is refused before the run, not after.
long_name="$(printf 'n%.0s' $(seq 256))"
check_refused long-name 1 "cannot write $long_name: " "${keys[@]}" --trace "$long_name"
grep -qi "too long" long-name.err || fail "long-name: said \"$(cat long-name.err)\""

# A temporary of ours older than a day whose process has ended, left by an end nothing could
# catch, is removed beside an output; a fresh one (another run's, still writing), one that only
# looks like ours and other names stay.
touch -d '2 days ago' .trace.txt.morvax-tmp-99999999-abc123 .trace.txt.other-abc123 \
    .trace.txt.morvax-tmp-abc123
touch .trace.txt.morvax-tmp-99999999-def456
run_exe stale "$exe_morvax" "${keys[@]}" --trace trace.txt || fail "stale: exit $?: $(cat stale.err)"
[ -e .trace.txt.morvax-tmp-99999999-abc123 ] && fail "an old temporary of ours was left"
[ -e .trace.txt.morvax-tmp-99999999-def456 ] || fail "a fresh temporary was removed"
[ -e .trace.txt.morvax-tmp-abc123 ] || fail "a file that only looks like a temporary was removed"
[ -e .trace.txt.other-abc123 ] || fail "a file not of ours was removed"
rm -f .trace.txt.*

# NUL takes the trace and keeps nothing; "-" is the standard output, as a pipe reads it.
run_exe device "$exe_morvax" "${keys[@]}" --trace NUL || fail "--trace NUL: exit $?: $(cat device.err)"
find "$work" -maxdepth 1 -iname 'nul*' | grep -q . && fail "--trace NUL made a file"
"$morvax" "${keys[@]}" --trace native-keys.txt 2>/dev/null
run_exe stdout "$exe_morvax" "${keys[@]}" --trace - || fail "--trace -: exit $?: $(cat stdout.err)"
cmp -s native-keys.txt stdout.out || fail "--trace - printed other bytes than the native trace"

# A name beyond the console's code page.
run_exe umlauts "$exe_morvax" "${keys[@]}" --trace 'Grüße.txt' ||
    fail "a name with umlauts: exit $?: $(cat umlauts.err)"
cmp -s native-keys.txt 'Grüße.txt' || fail "no trace named Grüße.txt"

# Polls are counted in 64 bits: a recording whose last key comes after poll 2^31 plays to
# the native trace (each idle poll still runs the program's loop: some 20 s).
printf '# morvax key recording\n+0 xxxx\n+1000000000 .\n+1000000000 .\n+147483700 ,\n' \
    >beyond-2-31.rec
"$morvax" --headless --play beyond-2-31.rec --trace native-beyond.txt 2>/dev/null
run_exe beyond "$exe_morvax" --headless --play beyond-2-31.rec --trace wine-beyond.txt ||
    fail "a recording beyond poll 2^31: exit $?: $(cat beyond.err)"
[ "$(tail -n 2 native-beyond.txt | head -n 1)" = "key ," ] ||
    fail "natively the recording beyond poll 2^31 did not reach its last key"
cmp -s native-beyond.txt wine-beyond.txt || fail "beyond poll 2^31 the trace differs from the native one"

# --help and --version as natively, with Windows' place of the settings.
run_exe version "$exe_morvax" --version || fail "--version: exit $?"
[ "$(tr -d '\r' <version.out)" = "$("$morvax" --version)" ] ||
    fail "--version printed $(cat version.out)"
run_exe help "$exe_lesen" --help || fail "--help: exit $?"
tr -d '\r' <help.out >help.txt
head -n 3 help.txt | cmp -s - <("$lesen" --help | head -n 3) || fail "--help begins otherwise"
grep -qF '%APPDATA%\morvax\settings.ini' help.txt || fail "--help names no %APPDATA% settings"
grep -q '^  130, 129, 143  *Ctrl+C or Ctrl+Break, closing the console,' help.txt || fail "--help names no Windows exit codes"
run_exe bad "$exe_morvax" --scale 0
[ $? -eq 2 ] || fail "a bad command line did not exit 2"

finish "the Windows edition plays and writes as the native one"
