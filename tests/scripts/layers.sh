#!/usr/bin/env bash
# The layering holds in the tree, and the check catches a deliberate upward include.
# Usage: layers.sh <morvax> <lesen> <sourcedir>
set -u
source_dir="$3"
check="$source_dir/tools/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

if ! "$check" "$source_dir"; then
    echo "FAIL: the tree has an upward include"
    failures=$((failures + 1))
fi

# Each line: a file given one include it may not have.
while read -r file header; do
    rm -rf "$work/tree" && mkdir "$work/tree"
    cp -r "$source_dir/services" "$source_dir/runner" "$source_dir/game" "$source_dir/notice" \
        "$work/tree/"
    printf '#include "%s"\n' "$header" >>"$work/tree/$file"
    if output=$("$check" "$work/tree"); then
        echo "FAIL: $file including $header passed the check"
        failures=$((failures + 1))
    elif ! grep -q "^$file .*includes $header" <<<"$output"; then
        echo "FAIL: the check did not name $file including $header: $output"
        failures=$((failures + 1))
    fi
done <<'CASES'
game/engine/room_framework.cpp game/objects/lever.h
game/objects/shaft.cpp game/flow/screens.h
game/rooms/room02.cpp game/flow/screens.h
game/flow/final_room.cpp game/rooms/rooms.h
game/flow/death.cpp game/game.h
services/console.cpp runner/run_program.h
services/console.cpp services/backends/sdl/picture_scaler.h
runner/run_program.cpp services/backends/sdl/picture_scaler.h
notice/notice_screen.cpp game/engine/game_state.h
services/backends/headless/headless_backend.cpp runner/headless_run.h
CASES

[ "$failures" -eq 0 ] && echo "layers: all checks passed"
exit $((failures > 0))
