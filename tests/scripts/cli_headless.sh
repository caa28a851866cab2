#!/usr/bin/env bash
# Headless runs of both programs that write a screenshot, a trace and every frame.
# Usage: cli_headless.sh <morvax> <lesen> <sourcedir>
set -u
morvax="$1"
lesen="$2"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

is_png() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
}

# The notice program shows its screen, takes one key and ends.
"$lesen" --headless --keys 'x' --screenshot "$work/notice.png" --trace "$work/notice.txt" \
    --frames "$work/frames" 2>"$work/err" || fail "lesen exited $?: $(cat "$work/err")"
is_png "$work/notice.png" || fail "no screenshot"
grep -qx 'key x' "$work/notice.txt" || fail "the trace has no 'key x'"
frame_lines="$(grep -c '^frame [0-9]*$' "$work/notice.txt" 2>/dev/null)"
frame_lines="${frame_lines:-0}"
frame_files="$(find "$work/frames" -name '[0-9][0-9][0-9][0-9][0-9][0-9].png' 2>/dev/null | wc -l)"
[ "$frame_lines" -ge 1 ] || fail "the trace names no frame"
[ "$frame_lines" -eq "$frame_files" ] || fail "$frame_lines frame lines, $frame_files frames"
is_png "$work/frames/000001.png" || fail "frame 1 is no PNG"
last="$(printf '%06d' "$frame_files")"
[ -f "$work/frames/$last.png" ] || fail "frames are not numbered 1 to $frame_files"

# The game: the four intro keys reach the title screen; a recording plays the same run.
"$morvax" --headless --keys 'xxxx' --trace "$work/keys.txt" --screenshot "$work/title-keys.png" \
    2>"$work/err" || fail "morvax --keys exited $?: $(cat "$work/err")"
printf '# morvax key recording\n+0 xx   intro\n\n+0 xx\n' >"$work/intro.rec"
"$morvax" --headless --play "$work/intro.rec" --trace "$work/play.txt" \
    --screenshot "$work/title-play.png" 2>"$work/err" ||
    fail "morvax --play exited $?: $(cat "$work/err")"
grep -qx 'title' "$work/keys.txt" || fail "the keys did not reach the title"
cmp -s "$work/keys.txt" "$work/play.txt" || fail "the recording gave another trace"
cmp -s "$work/title-keys.png" "$work/title-play.png" || fail "the recording gave another screen"

# Captions: the texts shown and what the sounds mean, on the virtual clock, as WebVTT; the
# trace stays as it is without them. Frame times: one line per picture shown.
"$morvax" --headless --keys 'xxxx.' --trace "$work/plain.txt" 2>"$work/err" ||
    fail "morvax exited $?: $(cat "$work/err")"
"$morvax" --headless --keys 'xxxx.' --trace "$work/captioned.txt" --captions "$work/run.vtt" \
    --frame-times "$work/times.txt" 2>"$work/err" || fail "morvax --captions exited $?: $(cat "$work/err")"
cmp -s "$work/plain.txt" "$work/captioned.txt" || fail "--captions changed the trace"
# Headless, a slower speed changes nothing.
"$morvax" --headless --keys 'xxxx.' --speed 50 --trace "$work/slow.txt" 2>"$work/err" ||
    fail "morvax --headless --speed 50 exited $?: $(cat "$work/err")"
cmp -s "$work/plain.txt" "$work/slow.txt" || fail "--speed changed the headless trace"
[ "$(head -n 1 "$work/run.vtt")" = "WEBVTT" ] || fail "the captions are no WebVTT"
grep -qx 'M O O N V E X' "$work/run.vtt" || fail "the intro's label is not said"
grep -qx 'Steuerung und Gegner' "$work/run.vtt" || fail "the menu's entry under the arrows is not said"
grep -qx '\[Klick\]' "$work/run.vtt" || fail "the arrows' tone has no caption"
grep -Eq '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} --> [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}$' \
    "$work/run.vtt" || fail "the captions have no cue times"
grep -Eq '^1 [0-9.]+$' "$work/times.txt" || fail "the frame times do not start with frame 1"
"$lesen" --headless --keys 'x' --captions "$work/notice.vtt" 2>"$work/err" ||
    fail "lesen --captions exited $?: $(cat "$work/err")"
grep -q 'Viel Spaß beim Spielen wünscht' "$work/notice.vtt" || fail "the notice's greeting is not said"
"$morvax" --captions "$work/x.vtt" --frame-times "$work/t.txt" 2>"$work/err" &&
    fail "--frame-times without --headless ran"
grep -q 'frame-times needs --headless' "$work/err" || fail "no reason for --frame-times: $(cat "$work/err")"

left="$(find "$work" -name '*.tmp' -o -name '.*.morvax-tmp-*')"
[ -z "$left" ] || fail "temporary files left: $left"

finish "headless runs wrote their outputs"
