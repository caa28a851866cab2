#!/usr/bin/env bash
# The layering holds in the tree, the check catches a deliberate include of a layer a file may
# not use, and the table of layers in HACKING.md is the one CMake wrote.
# Usage: layers.sh <morvax> <lesen> <sourcedir>
set -u
source_dir="$3"
table="$(dirname "$1")/layers.txt"
check="$source_dir/tools/check-layers"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

"$check" "$table" "$source_dir" || fail "the tree has an include of a layer it may not use"

# Each line: a file given one include it may not have.
while read -r file header; do
    rm -rf "$work/tree" && mkdir "$work/tree"
    cp -r "$source_dir/platform" "$source_dir/services" "$source_dir/backends" \
        "$source_dir/runner" "$source_dir/game" "$source_dir/notice" "$work/tree/"
    printf '#include "%s"\n' "$header" >>"$work/tree/$file"
    if output=$("$check" "$table" "$work/tree"); then
        fail "$file including $header passed the check"
    elif ! grep -q "^$file .*includes $header" <<<"$output"; then
        fail "the check did not name $file including $header: $output"
    fi
done <<'CASES'
game/engine/room_framework.cpp game/objects/lever.h
game/objects/shaft.cpp game/flow/screens.h
game/rooms/room02.cpp game/flow/screens.h
game/rooms/final_room.cpp game/flow/screens.h
game/flow/death.cpp game/rooms/rooms.h
game/flow/death.cpp game/game.h
game/main.cpp backends/sdl/picture_scaler.h
services/console.cpp runner/run_program.h
platform/atomic_file.cpp services/console.h
platform/stop_signals.cpp runner/outcome.h
platform/settings_lock.cpp backends/window/window_backend.h
services/console.cpp backends/window/window_backend.h
runner/run_program.cpp backends/sdl/picture_scaler.h
backends/window/window_backend.h backends/sdl/sdl_probe.h
backends/web/web_backend.cpp backends/screenshot/png.h
backends/headless/headless_backend.cpp backends/sdl/picture_scaler.h
backends/headless/headless_backend.cpp runner/headless_run.h
notice/notice_screen.cpp game/engine/game_state.h
CASES

# HACKING.md's table of folders: each row's library and what it may use, as CMake has them.
while read -r name folder uses; do
    [[ "$folder" == */main.cpp ]] && continue
    row=$(grep -E "^\| \`$folder/\` \| \`$name\` \|" "$source_dir/HACKING.md")
    if [ -z "$row" ]; then
        fail "HACKING.md's layout has no row for $folder/ ($name)"
        continue
    fi
    listed=$(awk -F'|' '{print $4}' <<<"$row" | tr -d '` ' | tr ',' '\n' | grep -v '^nothingofours$' | sort | xargs)
    wanted=$(tr ' ' '\n' <<<"$uses" | grep -v '^$' | sort | xargs)
    [ "$listed" = "$wanted" ] || fail "HACKING.md says $name uses '$listed', CMake '$wanted'"
done <"$table"

finish "layers: all checks passed"
