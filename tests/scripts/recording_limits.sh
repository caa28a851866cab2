#!/usr/bin/env bash
# Recordings beyond their limits, broken or odd ones, as --play reads them from files, pipes and
# devices: each is refused or played at once, never read for long or into much memory.
# Usage: recording_limits.sh <morvax> <lesen> <sourcedir>
set -u
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# expect_play CODE FIRST-LINE-OF-STDERR FILE [ARGS...]: plays FILE headless and compares; a run
# that does not end within 20 s (far beyond what any case needs) counts as hanging (exit 124).
expect_play() {
    local code="$1" first="$2" file="$3"
    shift 3
    expect "$code" "$first" timeout 20 "$lesen" --headless --settle 5 --play "$file" "$@"
}

# Counts beyond the limits, however many digits, are refused on their line.
printf '+0 x\n+1000000001 x\n' >"$work/huge.rec"
expect_play 2 "lesen: $work/huge.rec: line 2: poll count above 1000000000, the most one line may wait" \
    "$work/huge.rec"
for _ in $(seq 2000); do printf '+999999999999999999999999 x\n'; done >"$work/sum.rec"
expect_play 2 "lesen: $work/sum.rec: line 1: poll count above 1000000000, *" "$work/sum.rec"

# Too large a file is refused by its size, a stream of zeros by its first line.
truncate -s 65M "$work/large.rec"
expect_play 2 "lesen: $work/large.rec: larger than 64 MiB, the most a recording may be" "$work/large.rec"
expect_play 2 "lesen: /dev/zero: line 1: expected \"+N KEYS\" or a # comment" /dev/zero
# A stream that goes on past the size limit without a fault is refused when it passes it.
expect_play 2 "lesen: /dev/stdin: larger than 64 MiB, the most a recording may be" /dev/stdin \
    < <(yes '# a comment that never ends')

# More keys than a recording may hold: one line of 17 million keys.
{ printf '+0 '; head -c 17000000 /dev/zero | tr '\0' p; printf '\n'; } >"$work/keys.rec"
expect_play 2 "lesen: $work/keys.rec: line 1: keys position 16777217: more than 16777216 keys, *" \
    "$work/keys.rec"

# What cannot be read is a file error.
mkdir "$work/dir.rec"
expect_play 1 "lesen: cannot read $work/dir.rec: Is a directory" "$work/dir.rec"
expect_play 1 "lesen: cannot read $work/none.rec: No such file or directory" "$work/none.rec"
if [ "$(id -u)" -ne 0 ]; then
    printf '+0 x\n' >"$work/locked.rec"
    chmod 000 "$work/locked.rec"
    expect_play 1 "lesen: cannot read $work/locked.rec: Permission denied" "$work/locked.rec"
fi

# A byte-order mark and bare CR line endings are read as the same recording: the same keys at
# the same polls as the plain one.
printf '# keys\n+0 x\n+3 y\n' >"$work/plain.rec"
printf '\357\273\277# keys\n+0 x\n+3 y\n' >"$work/bom.rec"
printf '# keys\r+0 x\r+3 y\r' >"$work/cr.rec"
for name in plain bom cr; do
    expect_play 0 "" "$work/$name.rec" --trace "$work/$name.txt"
done
grep -qx 'key x' "$work/plain.txt" || fail "the plain recording typed no x"
cmp -s "$work/plain.txt" "$work/bom.txt" || fail "the BOM changed the recording"
cmp -s "$work/plain.txt" "$work/cr.txt" || fail "CR line endings changed the recording"

finish "recording limits hold"
