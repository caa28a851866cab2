#!/usr/bin/env bash
# The Windows edition at rest under wine, beside the native build and wine's own notepad, all
# in one run on one private X server: each program's share of a core and its wake-ups a second
# (the context switches of all its threads, from /proc) over MEASURE seconds, after SETTLE
# seconds at its first picture (the intro; lesen's notice), the mouse pointer resting over the
# window as a player's does. Also the wine server's wake-ups while each Windows program runs,
# since every wait of a wine program is a round trip to it. Rounds alternate the programs, so a
# load on the machine falls on all of them alike; each figure is the range over the rounds.
# With an earlier Windows build (its morvax.exe and lesen.exe in a folder) its programs are
# measured in the same rounds. Target: the Windows edition's wake-ups at most twice the native
# build's, measured in the same round.
# Usage: bench/windows_idle.sh WINDOWS_BUILD NATIVE_BUILD [EARLIER_WINDOWS_BUILD]
#        (ROUNDS, SETTLE, MEASURE: numbers, 2, 6 and 10 unless given)
set -u
usage="usage: windows_idle.sh WINDOWS_BUILD NATIVE_BUILD [EARLIER_WINDOWS_BUILD]"
windows_build="$(cd "${1:?$usage}" && pwd)"
native_build="$(cd "${2:?$usage}" && pwd)"
earlier=""
[ -n "${3:-}" ] && earlier="$(cd "$3" && pwd)"
rounds="${ROUNDS:-2}"
settle="${SETTLE:-6}"
measure="${MEASURE:-10}"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
prefix=""

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    [ -n "$prefix" ] && rm -rf "$prefix"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "windows_idle: $tool is not installed"; exit 1; }
done
export MORVAX_WINDOWS_BUILD="$windows_build"
# shellcheck source=../tests/windows/wine_env.sh
source "$source_dir/tests/windows/wine_env.sh"
windows_test_env "$work" || exit 1
# shellcheck source=../tests/support/private_display.sh
source "$source_dir/tests/support/private_display.sh"
start_private_display "$work" || exit 1
# A prefix of its own, so that the wine server counted is this run's alone (as in
# tests/windows/window.sh): the build's files linked, the registry copied.
prefix="$(mktemp -d "$windows_build/wine-idle.XXXXXX")"
cp -al "$WINEPREFIX/." "$prefix" || { echo "windows_idle: cannot link the wine prefix"; exit 1; }
for registry in "$WINEPREFIX"/*.reg; do
    cp --remove-destination "$registry" "$prefix/${registry##*/}"
done
export WINEPREFIX="$prefix"
# The prefix's own services (explorer, services.exe …) started once, before any measuring.
"$wine" wineboot >/dev/null 2>&1

# CPU clock ticks and context switches of all threads of process $1, on one line.
use_of() {
    local pid="$1" ticks switches=0 task
    ticks="$(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat" 2>/dev/null)" ||
        return 1
    for task in /proc/"$pid"/task/*/status; do
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' \
            "$task" 2>/dev/null)))
    done
    echo "$ticks $switches"
}

# The wine server of the private prefix (it starts with the first program).
server_pid() {
    local pid
    for pid in $(pgrep -x wineserver64) $(pgrep -x wineserver); do
        grep -qxz "WINEPREFIX=$prefix" "/proc/$pid/environ" 2>/dev/null && echo "$pid" && return 0
    done
    return 1
}

# Measures one program at rest into $work/line: "CPU% wake-ups/s server-wake-ups/s"; fails if
# it never showed a window named $1.
# Usage: idle_of TITLE COMMAND...
idle_of() {
    local title="$1"
    shift
    "$@" >"$work/program.out" 2>"$work/program.err" &
    program_pid=$!
    local window
    window="$(timeout 60 xdotool search --sync --name "$title" 2>/dev/null | head -n 1)"
    if [ -z "$window" ]; then
        echo "windows_idle: no window \"$title\" from $*: $(tail -n 3 "$work/program.err")" >&2
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
        program_pid=""
        return 1
    fi
    xdotool mousemove --window "$window" 100 100 2>/dev/null
    sleep "$settle"
    local server before server_before start after server_after end
    server="$(server_pid)"
    before="$(use_of "$program_pid")"
    server_before="$( [ -n "$server" ] && use_of "$server")"
    start="$(date +%s.%N)"
    sleep "$measure"
    after="$(use_of "$program_pid")"
    server_after="$( [ -n "$server" ] && use_of "$server")"
    end="$(date +%s.%N)"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
    awk -v b="$before" -v a="$after" -v sb="${server_before:-0 0}" -v sa="${server_after:-0 0}" \
        -v start="$start" -v end="$end" -v hz="$(getconf CLK_TCK)" 'BEGIN {
        split(b, x); split(a, y); split(sb, p); split(sa, q)
        wall = end - start
        printf "%.2f %.1f %.1f\n", (y[1] - x[1]) / hz / wall * 100, (y[2] - x[2]) / wall,
            (q[2] - p[2]) / wall }' >"$work/line"
}

names=(morvax.exe lesen.exe notepad morvax lesen)
[ -n "$earlier" ] && names=(earlier/morvax.exe earlier/lesen.exe "${names[@]}")
declare -A results
for _ in $(seq "$rounds"); do
    for name in "${names[@]}"; do
        case "$name" in
            morvax.exe) idle_of '^Morvax Nightfall$' "$wine" "$exe_morvax" --no-settings ;;
            lesen.exe) idle_of '^Lesen$' "$wine" "$exe_lesen" --no-settings ;;
            earlier/morvax.exe) idle_of '^Morvax Nightfall$' "$wine" "$earlier/morvax.exe" \
                --no-settings ;;
            earlier/lesen.exe) idle_of '^Lesen$' "$wine" "$earlier/lesen.exe" --no-settings ;;
            notepad) idle_of 'Notepad' "$wine" "$prefix/drive_c/windows/system32/notepad.exe" ;;
            morvax) SDL_AUDIODRIVER=dummy idle_of '^Morvax Nightfall$' \
                "$native_build/morvax" --no-settings ;;
            lesen) SDL_AUDIODRIVER=dummy idle_of '^Lesen$' "$native_build/lesen" --no-settings ;;
        esac || exit 1
        results[$name]+="$(cat "$work/line")"$'\n'
    done
    # The target in this round: each Windows program against the native one.
    for name in morvax lesen; do
        windows="$(tail -n 1 <<<"${results[$name.exe]%$'\n'}" | awk '{ print $2 }')"
        native="$(tail -n 1 <<<"${results[$name]%$'\n'}" | awk '{ print $2 }')"
        results[ratio_$name]+="$(awk -v w="$windows" -v n="$native" 'BEGIN {
            printf "%.2f", (n > 0 ? w / n : 999) }')"$'\n'
    done
done

# "low–high" of column $2 of the lines $1.
range() {
    awk -v column="$2" 'NF { v = $column; if (n++ == 0 || v < lo) lo = v; if (n == 1 || v > hi) hi = v }
        END { if (lo == hi) print lo; else printf "%s–%s\n", lo, hi }' <<<"$1"
}

echo "at rest, ${measure} s after ${settle} s at the first picture, $rounds rounds interleaved:"
printf '  %-32s %12s %14s %22s\n' "" "% of a core" "wake-ups/s" "wine server wakes/s"
for name in "${names[@]}"; do
    case "$name" in
        morvax.exe | lesen.exe) label="$name under wine" ;;
        earlier/*) label="${name#earlier/} under wine, earlier" ;;
        notepad) label="notepad under wine" ;;
        *) label="$name, native" ;;
    esac
    server="-"
    [ "$name" = morvax ] || [ "$name" = lesen ] || server="$(range "${results[$name]}" 3)"
    printf '  %-32s %12s %14s %22s\n' "$label" "$(range "${results[$name]}" 1)" \
        "$(range "${results[$name]}" 2)" "$server"
done
missed=0
for name in morvax lesen; do
    ratios="${results[ratio_$name]}"
    worst="$(awk 'NF { if ($1 > w) w = $1 } END { print w + 0 }' <<<"$ratios")"
    if awk -v w="$worst" 'BEGIN { exit !(w <= 2) }'; then verdict="met"; else verdict="missed"; missed=1; fi
    printf '%s.exe wake-ups against the native %s, per round: %s times (target: at most 2): %s\n' \
        "$name" "$name" "$(tr '\n' ' ' <<<"$ratios" | sed 's/ *$//; s/ /, /g')" "$verdict"
done
if [ "$missed" -eq 0 ]; then verdict="met"; else verdict="missed"; fi
echo "the Windows edition idles within twice the native build's wake-ups: target $verdict"
exit 0
