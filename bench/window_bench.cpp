// How the window backend keeps its promises on a real display: idle CPU, tone timing and the
// time from a key to the picture that shows it. Run it under a display (tools/run-benchmarks
// starts one); audio goes to SDL's dummy driver, so the figures do not depend on a sound card.

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/backends/sdl/sdl_probe.h"
#include "services/backends/window_backend.h"
#include "services/console.h"

namespace {

// The game polls at this pace while nothing happens.
constexpr double kGamePollSeconds = 0.0004;
constexpr double kIdleSeconds = 10.0;
constexpr int kToneCount = 100;
constexpr double kToneHz = 50.0;
constexpr double kToneTicks = 0.5;
constexpr int kKeyCount = 40;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void drawSomething(Console& con, const char* caption) {
    con.clearScreen();
    con.setBackground(1);
    con.setTextColour(14);
    con.printAt(12, 30, caption);
    con.drawBox(100, 100, 540, 250, 15);
}

// What the machine itself charges for waking 250 times a second, the console's idle rhythm:
// the floor under the idle figure (large on virtual machines).
double bareSleepPercent() {
    constexpr double kSeconds = 2.0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
           kSeconds) {
        poll(nullptr, 0, 4);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (cpuSeconds() - cpuStart) / wall * 100.0;
}

// (1) A poll loop with nothing to do must sleep, not spin.
bool idleLoop(Backend& backend) {
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    drawSomething(con, "idle poll loop");
    const double wallStart = con.nowSeconds();
    const double cpuStart = cpuSeconds();
    const long pollsStart = con.pollCount();
    const long framesStart = sdlFrameStats(backend)->framesShown;
    while (!con.stopped() && con.nowSeconds() - wallStart < kIdleSeconds) con.pollKey();
    const double wall = con.nowSeconds() - wallStart;
    const double cpuPercent = (cpuSeconds() - cpuStart) / wall * 100.0;
    std::printf(
        "idle poll loop, %.1f ms polls for %.0f s: %.2f %% of one core (target < 3 %%),"
        " %.0f polls/s, %ld frames shown\n",
        kGamePollSeconds * 1000.0, wall, cpuPercent,
        static_cast<double>(con.pollCount() - pollsStart) / wall,
        sdlFrameStats(backend)->framesShown - framesStart);
    std::printf("  for comparison, a bare 4 ms sleep loop: %.2f %% of one core\n",
                bareSleepPercent());
    return cpuPercent < 3.0;
}

// (2) Tones set the pace of the whole game: a run of them must take its summed length.
bool toneRun(Backend& backend) {
    Console con(backend);
    drawSomething(con, "tone run");
    con.presentIfChanged();
    const double start = con.nowSeconds();
    for (int i = 0; i < kToneCount && !con.stopped(); ++i) con.playTone(kToneHz, kToneTicks);
    const double wall = con.nowSeconds() - start;
    const double expected = kToneCount * kToneTicks * kTickSeconds;
    const double errorPercent = (wall - expected) / expected * 100.0;
    std::printf(
        "%d x playTone(%.0f, %.1f): %.4f s for %.4f s, error %+.3f %% (target within 1 %%)\n",
        kToneCount, kToneHz, kToneTicks, wall, expected, errorPercent);
    return std::abs(errorPercent) < 1.0;
}

// (2b) A picture that changes on every poll is shown at most once per display refresh.
bool framePacing(Backend& backend) {
    constexpr double kSeconds = 2.0;
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    drawSomething(con, "frame pacing");
    const double start = con.nowSeconds();
    const long framesStart = sdlFrameStats(backend)->framesShown;
    const long pollsStart = con.pollCount();
    const double drawingStart = sdlFrameStats(backend)->drawingSeconds;
    for (int i = 0; !con.stopped() && con.nowSeconds() - start < kSeconds; ++i) {
        con.plotPoint(i % kScreenWidth, 300, (i / kScreenWidth + i) % 16);  // new every pass
        con.pollKey();
    }
    const double wall = con.nowSeconds() - start;
    const long frames = sdlFrameStats(backend)->framesShown - framesStart;
    const double framesPerSecond = static_cast<double>(frames) / wall;
    const double drawingMs = (sdlFrameStats(backend)->drawingSeconds - drawingStart) * 1000.0 /
                             static_cast<double>(std::max(frames, 1L));
    const double refreshHz = 1.0 / sdlFrameStats(backend)->refreshSeconds;
    std::printf(
        "picture changed on every poll: %.1f frames/s (target at most the refresh, %.0f),"
        " %.0f polls/s, %.2f ms to draw a frame\n",
        framesPerSecond, refreshHz, static_cast<double>(con.pollCount() - pollsStart) / wall,
        drawingMs);
    return framesPerSecond <= refreshHz * 1.01;
}

// (3) A typed key must be on the screen within one display refresh.
bool keyToFrame(Backend& backend) {
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    drawSomething(con, "key to frame");
    con.presentIfChanged();

    std::atomic<double> pushedSeconds{-1.0};
    std::atomic<bool> stop{false};
    std::thread typist([&] {
        // Irregular gaps, so keys land at every point of the poll batches and refresh periods.
        for (int i = 0; i < kKeyCount && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(60000 + (i * 7919) % 23000));
            while (pushedSeconds.load() >= 0.0 && !stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            pushedSeconds = backend.nowSeconds();
            postSyntheticText("k");
        }
    });

    std::vector<double> latencies;
    int column = 1;
    const double deadline = con.nowSeconds() + 30.0;
    while (!con.stopped() && int(latencies.size()) < kKeyCount && con.nowSeconds() < deadline) {
        if (con.pollKey().empty()) continue;
        const double pushed = pushedSeconds.load();
        con.printAt(14, column, "k");
        column = column % 80 + 1;
        const long framesBefore = sdlFrameStats(backend)->framesShown;
        while (!con.stopped() && sdlFrameStats(backend)->framesShown == framesBefore) con.pollKey();
        latencies.push_back(sdlFrameStats(backend)->lastShownSeconds - pushed);
        pushedSeconds = -1.0;
    }
    stop = true;
    typist.join();
    if (latencies.empty()) {
        std::printf("key to frame: no key arrived\n");
        return false;
    }
    std::sort(latencies.begin(), latencies.end());
    const double refresh = sdlFrameStats(backend)->refreshSeconds;
    const double median = latencies[latencies.size() / 2];
    const double worst = latencies.back();
    std::printf(
        "key to presented frame, %zu keys: median %.2f ms, worst %.2f ms"
        " (target within one refresh, %.2f ms)\n",
        latencies.size(), median * 1000.0, worst * 1000.0, refresh * 1000.0);
    return worst <= refresh;
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    const std::unique_ptr<Backend> backend = openWindowBackend(
        {.programName = "window_bench", .title = "window_bench", .scale = 2}, error);
    if (!backend) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        return 1;
    }
    bool met = idleLoop(*backend);
    met = toneRun(*backend) && met;
    met = framePacing(*backend) && met;
    met = keyToFrame(*backend) && met;
    std::printf("window_bench: %s\n", met ? "all targets met" : "a target was missed");
    return 0;
}
