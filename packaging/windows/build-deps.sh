#!/usr/bin/env bash
# Builds the libraries the Windows edition links statically: SDL2, zlib and libpng from
# Debian's own source packages, fetched by apt with a configuration of its own in the build
# folder (the machine's sources stay as they are; their mirror gives the deb-src lines), and
# cross-built once into BUILD/deps. A second run finds them there and does nothing.
# Usage: build-deps.sh BUILD SOURCEDIR
set -euo pipefail
build="$(realpath -m "$1")"
source_dir="$(realpath "$2")"
deps="$build/deps"
packages=(zlib libpng1.6 libsdl2)
stamp="$deps/built-from"
if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "${packages[*]}" ]; then
    exit 0
fi
jobs="$(nproc 2>/dev/null || echo 2)"
apt_dir="$build/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
    "$deps/src"

# deb-src lines for the Debian archive's suites that the machine's sources name, in either
# format (not the security archive, whose pool of sources not every mirror carries).
{
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n -E 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+(.*)$/\2 \3/p' \
            "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # One stanza a paragraph: URIs, Suites and Components, for Types that hold deb.
        awk 'function flush() {
                 if (types ~ /(^| )deb( |$)/ && enabled != "no")
                     for (u in uris) for (s in suites) print uris[u], suites[s], components
                 types = ""; enabled = ""; components = ""; delete uris; delete suites }
             /^[[:space:]]*$/ { flush(); next }
             /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
             /^Enabled:/ { sub(/^Enabled:[[:space:]]*/, ""); enabled = tolower($0) }
             /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); split($0, uris, /[[:space:]]+/) }
             /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); split($0, suites, /[[:space:]]+/) }
             /^Components:/ { sub(/^Components:[[:space:]]*/, ""); components = $0 }
             END { flush() }' "$file"
    done
} | awk '$1 ~ /\/debian\/?$/ { print "deb-src " $0 }' | sort -u >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
    echo "build-deps: the machine's apt sources name no Debian mirror" >&2
    exit 1
fi
cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$apt_dir/apt.conf"
echo "build-deps: the source packages ${packages[*]} from $(cut -d' ' -f2 "$apt_dir/sources.list" | sort -u | tr '\n' ' ')"
apt-get update -qq
(cd "$deps/src" && rm -rf ./* && apt-get source -qq "${packages[@]}" >/dev/null)

toolchain="$source_dir/packaging/windows/mingw-w64.cmake"
log="$deps/build.log"
: >"$log"
# configure NAME SOURCE CMAKE-ARGS...: configured and built with the toolchain file.
configure() {
    local name="$1" source="$2"
    shift 2
    cmake -S "$source" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DMORVAX_WINDOWS_DEPS="$deps" -DCMAKE_INSTALL_PREFIX="$deps" \
        -DCMAKE_BUILD_TYPE=Release -Wno-dev "$@" >>"$log" 2>&1
}
failed() {
    tail -n 30 "$log" >&2
    echo "build-deps: failed; the whole log is $log" >&2
    exit 1
}
source_of() { find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }

# zlib: only its static library (Debian's source leaves out the files of the DLL).
zlib_source="$(source_of zlib)"
configure zlib "$zlib_source" || failed
cmake --build "$deps/build/zlib" -j "$jobs" --target zlibstatic >>"$log" 2>&1 || failed
mkdir -p "$deps/include" "$deps/lib"
cp "$zlib_source/zlib.h" "$deps/build/zlib/zconf.h" "$deps/include/"
cp "$deps/build/zlib/libzlibstatic.a" "$deps/lib/libz.a"

for library in libpng sdl2; do
    case "$library" in
        libpng)
            configure libpng "$(source_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
                -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$deps/lib/libz.a" \
                -DZLIB_INCLUDE_DIR="$deps/include" || failed
            ;;
        sdl2)
            configure sdl2 "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
                -DSDL_TEST=OFF || failed
            ;;
    esac
    cmake --build "$deps/build/$library" -j "$jobs" >>"$log" 2>&1 || failed
    cmake --install "$deps/build/$library" >>"$log" 2>&1 || failed
done
printf '%s\n' "${packages[*]}" >"$stamp"
# The versions built, for a reader: the unpacked source folders.
find "$deps/src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort >>"$stamp"
echo "build-deps: built into $deps"
