#!/usr/bin/env bash
# Bad command lines, key texts, recordings and output paths, as a user would type them.
# Usage: cli_errors.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Help goes to stdout for both programs.
for program in "$morvax" "$lesen"; do
    name="$(basename "$program")"
    for help in --help -h; do
        "$program" $help >"$work/out" 2>"$work/err" || fail "$name $help exited $?"
        grep -q "^usage: $name \[options\]" "$work/out" || fail "$name $help printed no usage"
        grep -q "^  F11, Alt+Enter  *fullscreen" "$work/out" || fail "$name $help: no window keys"
        [ -s "$work/err" ] && fail "$name $help wrote to stderr"
        grep -q "64 MiB, 16777216 keys" "$work/out" || fail "$name $help: no recording limits"
        grep -q "^  130, 143, 129, 131  *SIGINT, SIGTERM, SIGHUP, SIGQUIT ended the run" "$work/out" || fail "$name $help: no signal codes"
    done
done

# --version prints the program, the package and the version the build was given.
version="$(sed -n 's/^project(morvax VERSION \([0-9.]*\).*/\1/p' "$3/CMakeLists.txt")"
[ "$("$morvax" --version)" = "morvax $version" ] || fail "morvax --version: $("$morvax" --version)"
[ "$("$lesen" -V)" = "lesen (morvax) $version" ] || fail "lesen -V: $("$lesen" -V)"

# A bad command line is one line naming the fault and pointing to --help, nothing more.
expect 2 'lesen: unknown option "--bogus"; try "lesen --help"' "$lesen" --bogus
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a bad option printed more than one line"
expect 2 'morvax: unexpected argument "file"; try "morvax --help"' "$morvax" file
expect 2 'lesen: --keys needs --headless; try "lesen --help"' "$lesen" --keys x
expect 2 'lesen: --scale needs a number of at least 1, not "0"; try "lesen --help"' "$lesen" --scale=0
expect 2 'lesen: unexpected argument "--mute"; try "lesen --help"' "$lesen" -- --mute
expect 2 'lesen: --mute takes no value; try "lesen --help"' "$lesen" --mute=1
expect 2 'lesen: --settle needs a number from 1 to 1000000000, not "0"; try "lesen --help"' \
    "$lesen" --headless --settle 0
expect 2 'lesen: --record needs a window (not --headless); try "lesen --help"' \
    "$lesen" --headless --record "$work/r"
expect 2 'lesen: --keys and --play exclude each other; try "lesen --help"' \
    "$lesen" --headless --keys x --play "$work/r"

# A malformed key text names the character position.
expect 2 'lesen: --keys: position 5: unknown escape "\\q"' "$lesen" --headless --keys 'ab\n\q'
expect 2 'lesen: --keys: position 2: "€" is not in code page 437' "$lesen" --headless --keys 'a€'

# A malformed recording names its line; a missing one is a file error.
printf '# morvax key recording\n+0 x\n+x y\n' >"$work/bad.rec"
expect 2 "lesen: $work/bad.rec: line 3: missing poll count after \"+\"" \
    "$lesen" --headless --play "$work/bad.rec"
expect 1 "lesen: cannot read $work/none.rec: *" "$lesen" --headless --play "$work/none.rec"

# Outputs that cannot be written fail before the run and leave nothing behind.
mkdir "$work/out-dir"
expect 1 "lesen: --trace: cannot write $work/missing/t.txt: *" \
    "$lesen" --headless --keys x --trace "$work/missing/t.txt"
expect 1 "lesen: --screenshot: cannot write $work/missing/s.png: *" \
    "$lesen" --headless --keys x --trace "$work/out-dir/t.txt" --screenshot "$work/missing/s.png"
expect 1 "morvax: --screenshot: cannot write $work/missing/s.png: *" \
    "$morvax" --headless --frames "$work/out-dir/frames" --screenshot "$work/missing/s.png"
left="$(find "$work/out-dir" -mindepth 1)"
[ -z "$left" ] || fail "failed runs left files behind: $left"

finish "all command-line errors handled"
