#!/usr/bin/env bash
# The Windows edition reads aloud through SAPI. With wine's own SAPI, which speaks no text,
# --speech costs one line and the game goes on as without it. With a stand-in for SAPI's voice
# (tests/tools/sapi_standin.cpp, registered in a prefix of this test's own, beside two voices
# of its own), every text the native build says (its --captions) reaches the voice, whole, in
# order and with its umlauts, queued and as plain text, a new screen cutting off the last; the
# voice of the game's language is chosen, German or English, and without one the default
# voice speaks after one line that says so; in a window (speech = on in the settings) the story
# page and the replay prompt are said.
# Usage: speech.sh <morvax> <lesen> <sourcedir>   (MORVAX_WINDOWS_BUILD: the Windows build)
set -u
morvax="$1"
source_dir="$3"
source "$source_dir/tests/scripts/lib.sh"
exe_pid=""
on_exit() {
    [ -n "$exe_pid" ] && kill "$exe_pid" 2>/dev/null
    end_private_prefix
}
source "$source_dir/tests/windows/wine_env.sh"
windows_test_env "$work" || exit $?
standin="$MORVAX_WINDOWS_BUILD/sapi_standin.dll"
[ -f "$standin" ] || { fail "no $standin"; exit 1; }
cd "$work" || exit 1

# The first screens, then a death in room 1 and its replay prompt.
printf '# morvax key recording\n+0 xxxx..-\n+0 x\n+0 ,,-\n+0 ppppppppppppp\n' >death.rec
"$morvax" --headless --play death.rec --trace native.trace --captions native.vtt 2>/dev/null ||
    fail "the native run exited $?"

# Wine's own SAPI: one line at the most, and the same game.
run_exe wine-sapi "$exe_morvax" --headless --speech --play "$(windows_path "$work/death.rec")" \
    --trace wine-sapi.trace || fail "morvax.exe --speech exited $?: $(cat wine-sapi.err)"
cmp -s native.trace wine-sapi.trace || fail "with --speech the game went otherwise"
lines="$(wc -l <wine-sapi.err)"
if [ "$lines" -gt 1 ] ||
    { [ "$lines" = 1 ] && ! grep -q '^morvax: speech: .*; the texts are not read aloud' wine-sapi.err; }; then
    fail "wine's SAPI: $(cat wine-sapi.err)"
fi
wine_says="$(tr -d '\r' <wine-sapi.err)"

# A prefix of its own, where SAPI's voice is the stand-in and two voices are installed, German
# (Germany) and English (Britain); its wine server is started on a private X server, for the
# window at the end.
for tool in Xvfb xauth; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed"; exit 1; }
done
source "$source_dir/tests/support/private_display.sh"
start_private_display "$work" || { fail "no private X server"; exit 1; }
make_private_prefix speech || { fail "cannot link the wine prefix"; exit 1; }
voices='HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Speech\Voices\Tokens'
{
    printf 'REGEDIT4\n\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{96749377-3391-11D2-9EE3-00C04F797396}\\InprocServer32]\n'
    printf '@="%s"\n"ThreadingModel"="Both"\n\n' "$(windows_path "$standin" | sed 's/\\/\\\\/g')"
    printf '[%s\\MorvaxDeutsch\\Attributes]\n"Language"="407"\n\n' "$voices"
    printf '[%s\\MorvaxEnglish\\Attributes]\n"Language"="809"\n\n' "$voices"
} >standin.reg
"$wine" regedit /S "$(windows_path "$work/standin.reg")" >/dev/null 2>&1 ||
    { fail "cannot register the stand-in"; exit 1; }
export SAPI_STANDIN_LOG
SAPI_STANDIN_LOG="$(windows_path "$work/said.log")"

# The native run's spoken texts, one a line, their lines joined by " | " as the stand-in
# writes them.
awk '/^speech [0-9]+$/ { cue = 1; getline; text = ""; next }
     cue && /^$/ { print text; cue = 0; next }
     cue { gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&amp;/, "\\&"); text = text (text == "" ? "" : " | ") $0 }
     END { if (cue) print text }' native.vtt >native.said
grep -q 'träumst Du' native.said || fail "the native run did not say the story page"
grep -qF "Noch 'ne Runde (j/n) ?" native.said || fail "the native run did not say the prompt"

run_exe standin "$exe_morvax" --headless --speech --play "$(windows_path "$work/death.rec")" \
    --trace standin.trace || fail "morvax.exe with the stand-in exited $?: $(cat standin.err)"
cmp -s native.trace standin.trace || fail "with the stand-in the game went otherwise"
[ ! -s standin.err ] || fail "with a German voice morvax.exe said: $(cat standin.err)"
[ "$(head -n 1 said.log)" = "voice MorvaxDeutsch" ] ||
    fail "the German voice was not chosen first: $(head -n 2 said.log)"
sed -n 's/^speak [0-9A-F]* //p' said.log >standin.said
cmp -s native.said standin.said ||
    fail "the voice was given other texts than the native run says: $(diff native.said standin.said | head -n 20)"
# Every text queued (SPF_ASYNC 1) as plain text (SPF_IS_NOT_XML 10), a screen's
# (longer than a typed character) first emptying the queue (SPF_PURGEBEFORESPEAK 2).
while read -r _ flags text; do
    expected=11
    [ "${#text}" -gt 4 ] && expected=13
    [ "$flags" = "$expected" ] || fail "\"$text\" was given with the flags $flags, not $expected"
done < <(grep '^speak ' said.log)

# English, for lesen --language en; then without an English voice the default one speaks,
# after one line.
: >said.log
run_exe lesen-en "$exe_lesen" --headless --speech --keys x --language en ||
    fail "lesen.exe --language en exited $?: $(cat lesen-en.err)"
[ "$(head -n 1 said.log)" = "voice MorvaxEnglish" ] ||
    fail "lesen --language en did not choose the English voice: $(head -n 2 said.log)"
[ ! -s lesen-en.err ] || fail "with an English voice lesen.exe said: $(cat lesen-en.err)"
"$wine" reg delete "$voices\\MorvaxEnglish" /f >/dev/null 2>&1
: >said.log
run_exe lesen-none "$exe_lesen" --headless --speech --keys x --language en ||
    fail "lesen.exe without an English voice exited $?: $(cat lesen-none.err)"
[ "$(tr -d '\r' <lesen-none.err)" = \
    "lesen: speech: no SAPI voice for English is installed; the default voice reads the texts" ] ||
    fail "without an English voice lesen.exe said: $(cat lesen-none.err)"
grep -q '^voice' said.log && fail "a voice was chosen without an English one: $(cat said.log)"
grep -q '^speak 13 ' said.log || fail "the default voice was given no text: $(cat said.log)"

# In a window (on a private X server), with speech = on in the settings' [access]: the story
# page and the replay prompt reach the voice while the window plays, SDL and the voice on one
# thread.
: >said.log
for roaming in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    mkdir -p "$roaming/morvax" && printf '[access]\nspeech = on\n' >"$roaming/morvax/settings.ini"
done
"$wine" "$exe_morvax" --mute --play "$(windows_path "$work/death.rec")" >window.out 2>window.err &
exe_pid=$!
said() { grep -qF -- "$1" said.log 2>/dev/null; }
wait_for 60 said "speak 13 Noch 'ne Runde (j/n) ?" ||
    fail "the window did not say the replay prompt: $(cat said.log) $(cat window.err)"
said "speak 13 STORY | In einer unheimlichen Nacht träumst Du" ||
    fail "the window did not say the story page: $(cat said.log)"
[ "$(head -n 1 said.log)" = "voice MorvaxDeutsch" ] ||
    fail "the window did not choose the German voice: $(head -n 2 said.log)"

finish "SAPI gets every text said natively, in the game's language's voice; wine's own SAPI: ${wine_says:-no line}"
