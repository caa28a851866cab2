// How much a whole winning game costs when it runs headless: the recorded walk through every
// room, from the intro to the title screen after the win, as tests and screenshots run it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "game/engine/room_framework.h"
#include "game/game.h"
#include "runner/headless_run.h"
#include "services/key_script.h"

namespace {

// The fixture in the source tree (__FILE__ may be relative to a build folder, as under ccache).
std::string winRecordingPath() {
    return (std::filesystem::path(MORVAX_SOURCE_DIR) / "tests" / "fixtures" / "win.rec").string();
}

std::optional<KeyScript> loadWinRecording() {
    std::ifstream in(winRecordingPath());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return parseRecording(text.str()).script;
}

// Peak resident memory of the process so far, in kibibytes.
long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One complete winning game per iteration, as `morvax --headless --play win.rec` runs it.
void winningGame(benchmark::State& state) {
    const std::optional<KeyScript> script = loadWinRecording();
    if (!script) {
        state.SkipWithError("tests/fixtures/win.rec is missing or malformed");
        return;
    }
    HeadlessRunSettings settings;
    settings.script = script;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    HeadlessRun run;
    for (auto _ : state) {
        run = runHeadless([](Console& con) { runGame(con); }, settings);
        benchmark::DoNotOptimize(run.screen.pixels.data());
    }
    bool won = false;
    for (const std::string& line : run.trace) won = won || line == "win";
    if (!won) state.SkipWithError("the recording no longer wins");
    state.counters["game_seconds"] = run.seconds;
    state.counters["polls"] = static_cast<double>(run.polls);
    state.counters["trace_lines"] = static_cast<double>(run.trace.size());
    state.counters["peak_KiB"] = static_cast<double>(peakMemoryKiB());
}
BENCHMARK(winningGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
