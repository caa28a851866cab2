#!/usr/bin/env bash
# The options, keys and exit codes in the README, the manual pages and the Windows
# README.txt are the programs' tables, and a line of one of them edited alone is caught, named
# by its file and block; make_docs --write makes it the table's again.
# Usage: docs.sh <morvax> <lesen> <sourcedir>
set -u
source_dir="$3"
make_docs="$(dirname "$1")/packaging/make_docs"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
[ -x "$make_docs" ] || { echo "docs: no $make_docs"; exit 1; }

documents=(README.md packaging/man/morvax.6.in packaging/man/lesen.6.in
           packaging/windows/README.txt.in)

"$make_docs" --check "$source_dir" >"$work/out" 2>&1 ||
    fail "the documents are not the tables: $(cat "$work/out")"

copy_tree() {
    rm -rf "$work/tree"
    for document in "${documents[@]}"; do
        mkdir -p "$work/tree/$(dirname "$document")"
        cp "$source_dir/$document" "$work/tree/$document"
    done
}

# In each block of each document, the line after the block's first line, changed.
for document in "${documents[@]}"; do
    blocks=$(grep -o '<<[a-z ]*>>' "$source_dir/$document" | tr -d '<>')
    [ "$(wc -l <<<"$blocks")" -ge 3 ] || fail "$document has too few blocks: $blocks"
    while IFS= read -r block; do
        copy_tree
        line=$(grep -n -F "<<$block>>" "$work/tree/$document" | head -n 1 | cut -d: -f1)
        if [ -z "$line" ]; then
            fail "$document has no block $block"
            continue
        fi
        sed -i "$((line + 2))s/\$/ (edited)/" "$work/tree/$document"
        if "$make_docs" --check "$work/tree" >"$work/out" 2>&1; then
            fail "$document with its $block edited alone passed the check"
        elif ! grep -q "^make_docs: $document: the block $block is not its table" "$work/out"; then
            fail "the check did not name $document's $block: $(cat "$work/out")"
        fi
        "$make_docs" --write "$work/tree" >/dev/null 2>&1
        cmp -s "$work/tree/$document" "$source_dir/$document" ||
            fail "make_docs --write did not make $document's $block the table's again"
    done <<<"$blocks"
done

# What is written by hand around the blocks is the document's own.
copy_tree
printf '\nA line of its own.\n' >>"$work/tree/README.md"
"$make_docs" --check "$work/tree" >"$work/out" 2>&1 ||
    fail "a line outside the blocks failed the check: $(cat "$work/out")"

# A block whose markers are gone is named, and nothing is written.
copy_tree
sed -i '/<<\/exit codes>>/d' "$work/tree/packaging/man/lesen.6.in"
cp "$work/tree/packaging/man/lesen.6.in" "$work/lesen.6.in"
if "$make_docs" --write "$work/tree" >"$work/out" 2>&1; then
    fail "a block without its end marker passed"
elif ! grep -q "lesen.6.in: no block .*exit codes" "$work/out"; then
    fail "the missing end of a block was not named: $(cat "$work/out")"
fi
cmp -s "$work/tree/packaging/man/lesen.6.in" "$work/lesen.6.in" ||
    fail "a document with a broken block was written"

# The Windows edition's README.txt, where it is built: the blocks, without their markers.
readme="${MORVAX_WINDOWS_BUILD:-}/packaging/README.txt"
if [ -n "${MORVAX_WINDOWS_BUILD:-}" ] && [ -f "$readme" ]; then
    grep -q '<<\|<</' "$readme" && fail "the Windows README.txt keeps the blocks' markers"
    grep -q '^  --scale N  *window size' "$readme" || fail "the Windows README.txt has no options"
fi

finish "docs: the documents are the tables, and an edit of one alone is caught"
