#!/usr/bin/env bash
# Reading aloud through speech-dispatcher, with a stand-in daemon on SPEECHD_ADDRESS: headless
# and in a window under Xvfb the story page and the replay prompt are said as whole lines in
# the game's language; without a daemon one line says so and the game goes on.
# Usage: speech.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build="$(dirname "$morvax")"
standin_pid=""
game_pid=""
on_exit() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null
}
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$3/tools/lsan.supp"

"$build/speechd_standin" "$work/speechd.sock" "$work/said.log" &
standin_pid=$!
wait_for 10 test -S "$work/speechd.sock" || { fail "the stand-in daemon did not start"; exit 1; }
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"

said() { grep -qF -- "$1" "$work/said.log" 2>/dev/null; }

# Headless: the intro's label, the story page as one text, the title's entry under the arrows.
"$morvax" --headless --speech --keys 'xxxx..-x' 2>"$work/err" ||
    fail "morvax --speech exited $?: $(cat "$work/err")"
said '# SET SELF LANGUAGE de' || fail "the language was not set to German"
said 'M O O N V E X' || fail "the intro's label was not said"
said 'STORY In einer unheimlichen Nacht träumst Du von einem schrecklichen Friedhof, auf dem' ||
    fail "the story page was not said as one text: $(cat "$work/said.log")"
said 'Story' || fail "the menu's entry under the arrows was not said"
[ ! -s "$work/err" ] || fail "morvax said: $(cat "$work/err")"

# lesen's notice, in English where asked.
: >"$work/said.log"
"$lesen" --headless --speech --keys x --language en 2>"$work/err" ||
    fail "lesen --speech exited $?: $(cat "$work/err")"
said '# SET SELF LANGUAGE en' || fail "lesen did not set English"

# No daemon: one line, and the run goes on to its end.
SPEECHD_ADDRESS="unix_socket:$work/none.sock" "$morvax" --headless --speech --keys 'xxxx' \
    --trace "$work/trace" 2>"$work/err" || fail "morvax without a daemon exited $?"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q '^morvax: speech: no speech-dispatcher at ' "$work/err" ||
    fail "without a daemon it said: $(cat "$work/err")"
grep -qx 'title' "$work/trace" || fail "without a daemon the game did not go on"

# In a window, with speech = on in the settings' [access]: the story page, then a death in
# room 1 and its replay prompt.
for tool in Xvfb xauth; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
# shellcheck source=../support/private_display.sh
source "$3/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }
: >"$work/said.log"
printf '# morvax key recording\n+0 xxxx..-\n+0 x\n+0 ,,-\n+0 ppppppppppppp\n' >"$work/death.rec"
mkdir -p "$work/config/morvax"
printf '[access]\nspeech = on\n' >"$work/config/morvax/settings.ini"
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$morvax" --play "$work/death.rec" \
    >"$work/window.out" 2>"$work/window.err" &
game_pid=$!
wait_for 30 said "Noch 'ne Runde (j/n) ?" ||
    fail "the window did not say the replay prompt: $(cat "$work/said.log") $(cat "$work/window.err")"
said 'STORY In einer unheimlichen Nacht' || fail "the window did not say the story page"
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""

finish "the story page and the replay prompt are said, headless and in a window"
