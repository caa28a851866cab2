#!/usr/bin/env bash
# The Windows edition's window under wine on a private X server: morvax.exe opens a window
# titled "Morvax Nightfall" with its icon, takes typed keys (the recording shows them), keeps
# its settings in %APPDATA%\morvax\settings.ini (F8 mutes and saves), saves F12's screenshot
# into the Pictures folder and ends on Alt+F4 with exit code 0 and its outputs written; Ctrl+C
# ends a run with 130, its outputs written.
# Usage: window.sh <morvax> <lesen> <sourcedir>   (MORVAX_WINDOWS_BUILD: the Windows build)
set -u
source_dir="$3"
source "$source_dir/tests/scripts/lib.sh"
exe_pid=""

on_exit() {
    [ -n "$exe_pid" ] && kill "$exe_pid" 2>/dev/null
    end_private_prefix
}

source "$source_dir/tests/windows/wine_env.sh"
windows_test_env "$work" || exit $?
for tool in Xvfb xauth xdotool xprop file; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
source "$source_dir/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }
make_private_prefix window || { fail "cannot link the wine prefix"; exit 1; }
# The prefix's Pictures folder, where F12 saves, is this test's.
mkdir -p "$work/pictures"
for pictures in "$WINEPREFIX"/drive_c/users/*/Pictures; do
    rm -rf "$pictures" && ln -s "$work/pictures" "$pictures"
done

cd "$work" || exit 1
"$wine" "$exe_morvax" --record keys.rec >"$work/exe.out" 2>"$work/exe.err" &
exe_pid=$!
window="$(timeout 60 xdotool search --sync --name '^Morvax Nightfall$' 2>/dev/null | head -n 1)"
if [ -z "$window" ]; then
    fail "no window named Morvax Nightfall within 60 s: $(cat "$work/exe.err")"
    exit 1
fi
xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'CARDINAL' || fail "the window has no icon"

# The intro takes any key; F8 mutes, which the settings file keeps; F12 saves the picture into
# the Pictures folder.
xdotool windowfocus --sync "$window" 2>/dev/null
sleep 1
for key in x x F8 F12; do
    xdotool key --window "$window" --clearmodifiers "$key" 2>/dev/null
    sleep 0.5
done
# %APPDATA% is the prefix's C:\users\NAME\AppData\Roaming.
settings_of() { printf '%s\n' "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/morvax/settings.ini; }
muted() { grep -qx 'mute = yes' "$(settings_of)" 2>/dev/null; }
wait_for 5 muted ||
    fail "F8 left no 'mute = yes' in %APPDATA%\\morvax\\settings.ini: $(cat "$work/exe.err")"

screenshot() { compgen -G "$work/pictures/morvax-*.png" >/dev/null; }
if wait_for 5 screenshot; then
    shot="$(compgen -G "$work/pictures/morvax-*.png" | head -n 1)"
    file "$shot" | grep -q 'PNG image data, 640 x 350' ||
        fail "F12 saved no 640 x 350 picture: $shot"
else
    fail "F12 saved nothing into the Pictures folder: $(cat "$work/exe.err")"
fi

xdotool key --window "$window" --clearmodifiers alt+F4 2>/dev/null
ended() { ! kill -0 "$exe_pid" 2>/dev/null; }
if wait_for 10 ended; then
    wait "$exe_pid"
    status=$?
    exe_pid=""
    [ "$status" -eq 0 ] || fail "morvax.exe exited $status after Alt+F4: $(cat "$work/exe.err")"
    [ "$(grep -Ec '^\+[0-9]+ x+$' keys.rec)" -ge 1 ] || fail "the recording holds no typed keys: $(cat keys.rec)"
else
    fail "morvax.exe did not end within 10 s of Alt+F4"
fi

# Ctrl+C (wine hands SIGINT to the console's control handler) ends the run as on Linux: exit
# 130, the recording written.
"$wine" "$exe_morvax" --no-settings --mute --record stopped.rec >"$work/stop.out" \
    2>"$work/stop.err" &
exe_pid=$!
window="$(timeout 60 xdotool search --sync --name '^Morvax Nightfall$' 2>/dev/null | head -n 1)"
if [ -n "$window" ]; then
    sleep 1
    xdotool key --window "$window" --clearmodifiers x 2>/dev/null
    sleep 0.5
    kill -INT "$exe_pid"
    if wait_for 10 ended; then
        wait "$exe_pid"
        status=$?
        exe_pid=""
        [ "$status" -eq 130 ] || fail "Ctrl+C: exit $status, not 130: $(cat "$work/stop.err")"
        grep -Eq '^\+[0-9]+ x+$' stopped.rec 2>/dev/null ||
            fail "Ctrl+C: the recording was not written: $(cat stopped.rec 2>&1)"
    else
        fail "morvax.exe did not end within 10 s of Ctrl+C"
    fi
else
    fail "no second window: $(cat "$work/stop.err")"
fi

finish "morvax.exe's window showed its title and icon, took keys, kept its settings and stopped on Ctrl+C"
