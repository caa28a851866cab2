#!/usr/bin/env bash
# Builds the Debian package as `make deb` does, unpacks it into a scratch folder and checks it as
# Debian's tools and a user would: the control fields, every installed file, desktop-file-validate,
# appstreamcli, the manual pages under groff, lintian (no errors), an install under another prefix,
# the installed programs run headless from another folder, and their windows show their icons.
# Usage: check_package.sh <build dir> <version> <sourcedir>
set -u
build="$1"
version="$2"
source_dir="$3"
# shellcheck source=../scripts/lib.sh
source "$source_dir/tests/scripts/lib.sh"
program_pid=""
on_exit() { [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli groff \
    Xvfb xauth xdotool xprop; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed (make test installs it)"; exit 1; }
done

# The package, into the scratch folder (the build folder's own package is left alone).
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { fail "cpack failed: $(tail -n 5 "$work/cpack.log")"; exit 1; }
deb="$work/out/morvax_${version}_amd64.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$work/out")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morvax ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is $(field Architecture)"
for library in libsdl2-2.0-0 libpng16-16 libc6; do
    field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -ge 5 ] || fail "the description is short: $(field Description)"

root="$work/root"
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x failed"; exit 1; }
app=org.morvax.morvax
for file in usr/games/morvax usr/games/lesen \
    usr/share/applications/$app.desktop usr/share/applications/org.morvax.lesen.desktop \
    usr/share/metainfo/$app.metainfo.xml \
    usr/share/man/man6/morvax.6.gz usr/share/man/man6/lesen.6.gz \
    usr/share/doc/morvax/copyright usr/share/doc/morvax/changelog.gz \
    usr/share/lintian/overrides/morvax; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
[ -x "$root/usr/games/morvax" ] && [ -x "$root/usr/games/lesen" ] || fail "programs not executable"

# Each icon is a PNG of the size its folder names: width and height are bytes 16 to 23.
icons=0
for size in 16 22 24 32 48 64 128 256; do
    for name in $app org.morvax.lesen; do
        icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$name.png"
        [ -s "$icon" ] || { fail "no ${size}x${size} icon $name"; continue; }
        icons=$((icons + 1))
        header="$(od -An -tx1 -N 24 "$icon" | tr -d ' \n')"
        [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the ${size}x${size} icon $name is no PNG"
        [ "$((16#${header:32:8}))x$((16#${header:40:8}))" = "${size}x${size}" ] ||
            fail "the ${size}x${size} icon $name is $((16#${header:32:8}))x$((16#${header:40:8}))"
    done
done

# Debian's own checks of what was built.
for name in $app org.morvax.lesen; do
    entry="$root/usr/share/applications/$name.desktop"
    out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate $name.desktop: $out"
    grep -qx "Icon=$name" "$entry" || fail "$name.desktop names another icon"
done
grep -qx 'Categories=Game;ArcadeGame;' "$root/usr/share/applications/$app.desktop" ||
    fail "the game's desktop entry is not in Game;ArcadeGame;"
# Pedantic, and nothing found: appstreamcli exits 0 even with pedantic or informative notes.
out="$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app.metainfo.xml" 2>&1)" ||
    fail "appstreamcli validate --pedantic: $out"
! echo "$out" | grep -qE '^[EWIP]: ' || fail "appstreamcli validate --pedantic: $out"
# Component ids, and the names that follow them, are lower case.
for file in $(cd "$root/usr/share" && find applications metainfo icons -type f); do
    [ "$file" = "${file,,}" ] || fail "an installed name has upper case: $file"
done
for lang in en de; do
    if [ "$lang" = en ]; then pattern='<summary>'; else pattern='<summary xml:lang="de">'; fi
    grep -q "$pattern" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "no $lang summary"
done
for page in morvax lesen; do
    out="$(zcat "$root/usr/share/man/man6/$page.6.gz" | groff -man -ww -z 2>&1)"
    [ -z "$out" ] || fail "groff warns about $page(6): $out"
    zcat "$root/usr/share/man/man6/$page.6.gz" | grep -q "^\.TH ${page^^} 6 .*$version" ||
        fail "$page(6) does not carry the version $version"
done
lintian --display-info "$deb" >"$work/lintian.txt" 2>&1
grep -v 'running with root privileges' "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"

# A plain install under another prefix, as `make install DESTDIR=... PREFIX=...` does it.
DESTDIR="$work/staged" cmake --install "$build" --prefix /opt/morvax >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
for file in games/morvax games/lesen share/applications/$app.desktop share/man/man6/morvax.6.gz \
    share/icons/hicolor/48x48/apps/$app.png share/metainfo/$app.metainfo.xml; do
    [ -s "$work/staged/opt/morvax/$file" ] || fail "cmake --install put no $file under the prefix"
done
# The lintian override is the package's alone.
[ ! -e "$work/staged/opt/morvax/share/lintian" ] || fail "cmake --install put share/lintian there"

# The installed programs, run from another folder, find nothing of the build.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
"$root/usr/games/morvax" --headless --keys xxxx --trace trace.txt --screenshot title.png \
    2>err.txt || fail "installed morvax exited $?: $(cat err.txt)"
grep -qx title trace.txt || fail "installed morvax did not reach the title"
[ -s title.png ] || fail "installed morvax wrote no screenshot"
"$root/usr/games/lesen" --headless --keys x --trace notice.txt 2>err.txt ||
    fail "installed lesen exited $?: $(cat err.txt)"
grep -qx 'key x' notice.txt || fail "installed lesen did not take its key"
"$root/usr/games/morvax" --help >help.txt 2>&1 || fail "installed morvax --help exited $?"
grep -q -- '--headless' help.txt || fail "installed morvax --help: $(cat help.txt)"
[ "$("$root/usr/games/morvax" --version 2>&1)" = "morvax $version" ] ||
    fail "installed morvax --version: $("$root/usr/games/morvax" --version 2>&1)"
"$root/usr/games/lesen" --version 2>&1 | grep -qx "lesen .*$version" ||
    fail "installed lesen --version: $("$root/usr/games/lesen" --version 2>&1)"

# The installed programs' windows carry their icons, 64 x 64: the game's with the night sky's
# black, the moon's and the figure's white, the grey tombstone, the brown cross and the green
# grass; the notice's with the face's light blue, the blue of the screen and of the eyes and
# the light red pupils (the face's thin outline blends into its neighbours at this size).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_dir/tools/lsan.supp"
# shellcheck source=../support/private_display.sh
source "$source_dir/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }

# window_icon PROGRAM COLOUR:NAME...
window_icon() {
    local program="$1"
    shift
    SDL_AUDIODRIVER=dummy "$root/usr/games/$program" --mute --no-settings >"$work/$program.out" 2>"$work/$program.err" &
    program_pid=$!
    local window
    window="$(timeout 10 xdotool search --sync --pid "$program_pid" 2>/dev/null | head -n 1)"
    if [ -z "$window" ]; then
        fail "no window of the installed $program within 10 s: $(cat "$work/$program.err")"
    else
        # The dock ties the window to its launcher by the class of WM_CLASS.
        local class wanted
        class="$(xprop -id "$window" -notype WM_CLASS | sed -n 's/^WM_CLASS = ".*", "\(.*\)"$/\1/p')"
        wanted="$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.morvax.$program.desktop")"
        [ -n "$class" ] && [ "$class" = "$wanted" ] ||
            fail "$program's WM_CLASS is \"$class\", its desktop entry's StartupWMClass \"$wanted\""
        xprop -id "$window" -notype -f _NET_WM_ICON 32x ' $0+\n' _NET_WM_ICON |
            sed 's/^_NET_WM_ICON *//' | tr ',' '\n' | tr -d ' ' >"$work/$program.icon"
        [ "$(sed -n 1,2p "$work/$program.icon" | tr '\n' ' ')" = "0x40 0x40 " ] ||
            fail "$program's window icon is not 64 x 64: $(head -c 200 "$work/$program.icon")"
        [ "$(wc -l <"$work/$program.icon")" -eq $((2 + 64 * 64)) ] ||
            fail "$program's window icon has $(($(wc -l <"$work/$program.icon") - 2)) pixels"
        local colour
        for colour in "$@"; do
            grep -qx "0x${colour%%:*}" "$work/$program.icon" ||
                fail "$program's window icon has no ${colour#*:}"
        done
    fi
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
}
window_icon morvax ff000000:black ffffffff:white ffaaaaaa:grey ffaa5500:brown ff00aa00:green
window_icon lesen ff0000aa:blue ff5555ff:light-blue ffff5555:light-red

echo "package: $icons icons, $(grep -c '^[EWI]: ' "$work/lintian.txt") lintian notes"
finish "the package installs and runs"
