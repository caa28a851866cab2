#!/usr/bin/env bash
# `make install` into a DESTDIR that holds other files already, then `make uninstall`: every
# file and folder the install made is gone, and what was there before is left as it was.
# Usage: make_install.sh <morvax> <lesen> <sourcedir>
set -u
build="$(dirname "$1")"
source_dir="$3"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

dest="$work/dest"
# What another program installed under the same prefix, an empty folder of it included.
mkdir -p "$dest/usr/local/share/applications" "$dest/usr/local/share/man/man6" "$dest/usr/local/games"
echo "[Desktop Entry]" >"$dest/usr/local/share/applications/other.desktop"
(cd "$dest" && find . | sort) >"$work/before.txt"

# As from a shell: not as a sub-make of `make test`.
in_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$source_dir" BUILD="$build" "$@"; }

# A prefix of one's own: the programs go into its bin, which a login's PATH holds, not games.
own="$work/own"
in_make install DESTDIR="$own" PREFIX=/home/player/.local >"$work/own.log" 2>&1 ||
    fail "make install PREFIX=~/.local failed: $(tail -n 5 "$work/own.log")"
[ -x "$own/home/player/.local/bin/morvax" ] && [ ! -e "$own/home/player/.local/games" ] ||
    fail "make install PREFIX=~/.local put the programs elsewhere: $(cd "$own" && find . -name morvax)"
in_make uninstall >"$work/own-uninstall.log" 2>&1 || fail "make uninstall after PREFIX=~/.local failed"

# A user who may not write the prefix is told the two ways on before anything is built.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null &&
    setpriv --reuid 65534 --regid 65534 --clear-groups test -r "$source_dir/Makefile"; then
    mkdir "$work/closed"
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL setpriv --reuid 65534 --regid 65534 --clear-groups \
        make -s -C "$source_dir" BUILD="$build" install PREFIX="$work/closed" >"$work/closed.log" 2>&1 &&
        fail "make install into a folder not the user's claimed success"
    grep -q "^make install: .* is not yours to write into" "$work/closed.log" &&
        grep -q "make install PREFIX=.*/.local" "$work/closed.log" ||
        fail "make install into a folder not the user's said: $(cat "$work/closed.log")"
else
    echo "note: a user who may not write the prefix is not tried (it takes root and setpriv)"
fi

in_make install DESTDIR="$dest" PREFIX=/usr/local >"$work/install.log" 2>&1 ||
    fail "make install failed: $(tail -n 5 "$work/install.log")"
for file in games/morvax games/lesen share/applications/org.morvax.morvax.desktop \
    share/metainfo/org.morvax.morvax.metainfo.xml share/man/man6/lesen.6.gz \
    share/icons/hicolor/32x32/apps/org.morvax.lesen.png share/doc/morvax/copyright; do
    [ -s "$dest/usr/local/$file" ] || fail "make install put no $file there"
done
[ -x "$dest/usr/local/games/morvax" ] || fail "the installed morvax is not executable"

in_make uninstall >"$work/uninstall.log" 2>&1 ||
    fail "make uninstall failed: $(tail -n 5 "$work/uninstall.log")"
(cd "$dest" && find . | sort) >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/left.txt" ||
    fail "after make uninstall the DESTDIR differs from before make install: $(cat "$work/left.txt")"
[ -s "$dest/usr/local/share/applications/other.desktop" ] || fail "make uninstall took another file"

# Twice is harmless: nothing more to remove, and it says so.
in_make uninstall >"$work/again.log" 2>&1 && fail "a second make uninstall claimed success"
grep -q "Nothing to uninstall" "$work/again.log" || fail "a second make uninstall said: $(cat "$work/again.log")"

finish "make install and make uninstall: $(grep -c 'Removed' "$work/uninstall.log") files and folders removed, nothing else touched"
