// What loading a save and rewinding cost: a load replays the save from the program's start on
// the virtual clock until its poll, so its time is the replay's, whatever the window does
// besides (targets: a save as long as the winning game within 50 ms, an hour of play within
// 0.5 s, which the resume after a rewind is too); a rewind steps back through pictures kept as
// differences (target: at least 20 a second, in a few megabytes, however long the session).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "backends/headless/headless_backend.h"
#include "game/engine/game_state.h"
#include "game/game.h"
#include "runner/rewind_pictures.h"
#include "runner/save_file.h"
#include "runner/save_session.h"
#include "services/console.h"
#include "services/key_script.h"

namespace {

std::optional<KeyScript> winRecording() {
    std::ifstream in(
        (std::filesystem::path(MORVAX_SOURCE_DIR) / "tests" / "fixtures" / "win.rec").string());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return parseRecording(text.str()).script;
}

ConsoleSettings headlessSettings() {
    ConsoleSettings settings;
    settings.headless = true;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    settings.recordKeys = true;
    return settings;
}

// A run of `script` from the start, headless: its polls, its play time and how often it won.
struct Played {
    std::int64_t polls = 0;
    double seconds = 0.0;
    int wins = 0;
};
Played play(const KeyScript& script) {
    HeadlessBackend backend;
    ConsoleSettings settings = headlessSettings();
    settings.script = script;
    Console console(backend, settings);
    Played played;
    console.setTraceSink([&played](std::string_view line) { played.wins += line == "win"; });
    runGame(console);
    played.polls = console.pollsDone();
    played.seconds = backend.nowSeconds();
    return played;
}

// An hour of play: the winning game, then again and again from the title it ends on ("-"
// starts the next, the intro comes once), each after a pause of `pausePolls` idle polls.
KeyScript hourOfPlay(const KeyScript& win, std::int64_t pausePolls) {
    KeyScript hour = win;
    std::int64_t end = play(win).polls;
    const std::vector<ScriptedKey> keys = win.keys();
    while (play(hour).seconds < 3600.0) {
        const std::int64_t start = end + pausePolls;
        // The game's keys without the intro's four.
        for (std::size_t i = 4; i < keys.size(); ++i) {
            hour.append(start + keys[i].poll - keys[4].poll + 1, keys[i].key);
        }
        end = play(hour).polls;
    }
    return hour;
}

// One load: the save's keys replayed on the virtual clock up to its poll, until the program
// goes on live there (where the window shows its picture).
double loadSeconds(const KeyScript& keys, std::int64_t poll) {
    HeadlessBackend backend;
    Console console(backend, headlessSettings());
    console.setTraceSink([&console](std::string_view line) {
        if (line.starts_with("load ")) console.stop();
    });
    const auto start = std::chrono::steady_clock::now();
    console.requestReplay({keys, poll, "load " + std::to_string(poll)});
    console.beginReplay();
    runGame(console);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void loadSave(benchmark::State& state, const KeyScript& keys, const Played& played,
              double targetSeconds) {
    double worst = 0.0;
    for (auto _ : state) {
        const double seconds = loadSeconds(keys, played.polls);
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["play_seconds"] = played.seconds;
    state.counters["polls"] = static_cast<double>(played.polls);
    state.counters["wins"] = played.wins;
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["target_ms"] = targetSeconds * 1000.0;
    if (worst > targetSeconds) state.SkipWithError("slower than its target");
}

void loadWinningGame(benchmark::State& state) {
    const std::optional<KeyScript> win = winRecording();
    if (!win) return state.SkipWithError("tests/fixtures/win.rec is missing or malformed");
    loadSave(state, *win, play(*win), 0.050);
}
BENCHMARK(loadWinningGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// An hour of games with a minute's pause between them, and an hour of one game left idle in
// its room: the two ends of what an hour of play replays.
void loadHourOfGames(benchmark::State& state) {
    const std::optional<KeyScript> win = winRecording();
    if (!win) return state.SkipWithError("tests/fixtures/win.rec is missing or malformed");
    static const KeyScript hour = hourOfPlay(*win, 150'000);
    static const Played played = play(hour);
    loadSave(state, hour, played, 0.5);
}
BENCHMARK(loadHourOfGames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void loadHourIdle(benchmark::State& state) {
    KeyScript idle;
    for (const char key : std::string("xxxx-pppppp")) idle.append(idle.lastPoll() + 1, {&key, 1});
    // Room 1 left standing for an hour: 2500 polls a second.
    const std::int64_t poll =
        idle.lastPoll() + static_cast<std::int64_t>(3600.0 / kIdlePassSeconds);
    Played played;
    played.polls = poll;
    played.seconds = 3600.0;
    loadSave(state, idle, played, 0.5);
}
BENCHMARK(loadHourIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The pictures of an hour of games one after the other (a second between them) as a window
// keeps them, then one rewind from the newest to the oldest: pictures a second, and the memory
// they take.
void rewindHourOfGames(benchmark::State& state) {
    const std::optional<KeyScript> win = winRecording();
    if (!win) return state.SkipWithError("tests/fixtures/win.rec is missing or malformed");
    static const KeyScript hour = hourOfPlay(*win, 2'500);
    HeadlessBackend backend;
    ConsoleSettings settings = headlessSettings();
    settings.script = hour;
    Console console(backend, settings);
    SaveSession session(console, "morvax", MORVAX_VERSION);
    session.keepPictures();
    runGame(console);
    const RewindPictures& pictures = session.pictures();
    std::size_t steps = 0;
    for (auto _ : state) {
        session.beginRewind();
        int background = 0;
        while (session.stepBack(background) != nullptr) ++steps;
    }
    state.counters["pictures"] = static_cast<double>(pictures.count());
    state.counters["stored_KiB"] = static_cast<double>(pictures.storedBytes()) / 1024.0;
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["target_steps_per_s"] = 20;
}
BENCHMARK(rewindHourOfGames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
