# shellcheck shell=bash
# Sourced by the Windows tests: runs the Windows edition under wine64 with the prefix of its
# own build folder, no debug chatter and no sound card (a private .asoundrc sends ALSA's
# default device to a null sink). Sets wine, exe_morvax, exe_lesen and a HOME in WORKDIR.
# Also run_exe, windows_path and a private prefix for a test that changes the registry.
# Usage: windows_test_env WORKDIR   (returns 77, the skip code, without a Windows build)
windows_test_env() {
    local dir="$1"
    if [ -z "${MORVAX_WINDOWS_BUILD:-}" ]; then
        echo "MORVAX_WINDOWS_BUILD is not set: no Windows edition to test (make test builds it)"
        return 77
    fi
    exe_morvax="$MORVAX_WINDOWS_BUILD/morvax.exe"
    exe_lesen="$MORVAX_WINDOWS_BUILD/lesen.exe"
    wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
    if [ ! -x "$exe_morvax" ] || [ ! -x "$exe_lesen" ] || [ ! -x "$wine" ]; then
        echo "FAIL: no morvax.exe and lesen.exe in $MORVAX_WINDOWS_BUILD, or no wine64"
        return 1
    fi
    export WINEPREFIX="$MORVAX_WINDOWS_BUILD/wine"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$dir/home"
    cat >"$dir/home/.asoundrc" <<'ALSA'
pcm.!default { type null }
ctl.!default { type hw card 0 }
ALSA
    export HOME="$dir/home"
    # Wine gives the programs their command line and file names through the locale's
    # character set: a login without a locale (POSIX, plain ASCII) would lose every umlaut.
    export LC_ALL=C.UTF-8
    # The prefix is made when the build draws its icons; a missing one is made now.
    [ -d "$WINEPREFIX" ] || "$wine" wineboot -i >/dev/null 2>&1
}

# run_exe NAME EXE ARGS...: runs a Windows program under wine64, its stdout and stderr into
# $work/NAME.out and $work/NAME.err.
# shellcheck disable=SC2154  # $work is the test's, made by tests/scripts/lib.sh
run_exe() {
    local name="$1"
    shift
    timeout 120 "$wine" "$@" >"$work/$name.out" 2>"$work/$name.err"
}

# The Windows name of a file of this machine: wine's drive Z: is the root.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# A prefix of the test's own, so that its settings, registry and wine server are its run's:
# beside the build's, its files linked to the build's (wine replaces the registry files it
# changes, never writes into them), with copies of the registry all the same. Sets
# private_prefix and WINEPREFIX; end_private_prefix (for the test's on_exit) ends its wine
# server and removes it.
make_private_prefix() {
    private_prefix="$(mktemp -d "$MORVAX_WINDOWS_BUILD/wine-$1.XXXXXX")" || return 1
    cp -al "$WINEPREFIX/." "$private_prefix" || return 1
    local registry
    for registry in "$WINEPREFIX"/*.reg; do
        cp --remove-destination "$registry" "$private_prefix/${registry##*/}" || return 1
    done
    export WINEPREFIX="$private_prefix"
}

end_private_prefix() {
    [ -n "${private_prefix:-}" ] || return 0
    WINEPREFIX="$private_prefix" wineserver -k 2>/dev/null
    rm -rf "$private_prefix"
}
