// The Pause key holds the whole machine: SDL's dummy drivers give a real window backend and a
// speaker without a display, and a second thread plays the user at the keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_probe.h"
#include "backends/window/window_backend.h"
#include "services/console.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Poll {
    double wallSeconds;
    double consoleSeconds;
    std::int64_t pollCount;
    std::string key;
};

TEST(WindowSuspend, PauseHoldsClockTonesAndPollsAndTheResumingKeyIsNotDelivered) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Backend> backend =
        openWindowBackend({.programName = "test", .title = "test", .scale = 1}, error);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
    if (!backend) GTEST_SKIP() << "no SDL dummy display: " << error;
    ASSERT_TRUE(sdlToneSamplesRendered(*backend));

    const Clock::time_point start = Clock::now();
    std::atomic<bool> running{false};
    double pauseSeconds = 0.0;
    double resumeSeconds = 0.0;
    std::int64_t samplesBefore = 0;
    std::int64_t samplesHeldStart = 0;
    std::int64_t samplesHeldEnd = 0;
    // The user: Pause, a while, then "x" (which only ends the hold), then "p".
    std::thread user([&] {
        while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        samplesBefore = *sdlToneSamplesRendered(*backend);
        pauseSeconds = secondsSince(start);
        postSyntheticKey("Pause");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        samplesHeldStart = *sdlToneSamplesRendered(*backend);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        samplesHeldEnd = *sdlToneSamplesRendered(*backend);
        resumeSeconds = secondsSince(start);
        postSyntheticKey("X", "x");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        postSyntheticKey("P", "p");
    });

    // The program: polls, and between polls sounds short tones, until "p" comes.
    Console con(*backend);
    con.openScreen();
    std::vector<Poll> polls;
    running = true;
    while (!con.stopped() && secondsSince(start) < 10.0) {
        const std::string key = con.pollKey();
        polls.push_back({secondsSince(start), con.nowSeconds(), con.pollCount(), key});
        if (key == "p") break;
        if (con.pollCount() % 8 == 0) con.playTone(440.0, 0.2);
    }
    user.join();
    const std::int64_t samplesAfter = *sdlToneSamplesRendered(*backend);

    std::vector<std::string> keys;
    for (const Poll& poll : polls) {
        if (!poll.key.empty()) keys.push_back(poll.key);
    }
    EXPECT_EQ(keys, std::vector<std::string>{"p"});  // "x" ended the hold and nothing else

    // No poll while held: from shortly after Pause until the resuming key, none at all.
    std::int64_t pollsWhileHeld = 0;
    std::size_t lastBefore = 0;
    for (std::size_t i = 0; i < polls.size(); ++i) {
        if (polls[i].wallSeconds > pauseSeconds + 0.05 && polls[i].wallSeconds < resumeSeconds)
            ++pollsWhileHeld;
        if (polls[i].wallSeconds <= pauseSeconds + 0.05) lastBefore = i;
    }
    EXPECT_EQ(pollsWhileHeld, 0);
    ASSERT_LT(lastBefore + 1, polls.size());
    // Across the hold the console's clock stood: the wall clock moved on by half a second, the
    // console's by at most the one 0.2 s tone that may have sounded between the two polls.
    const Poll& before = polls[lastBefore];
    const Poll& after = polls[lastBefore + 1];
    EXPECT_GT(after.wallSeconds - before.wallSeconds, 0.4);
    EXPECT_LT(after.consoleSeconds - before.consoleSeconds, 0.3);
    EXPECT_EQ(after.pollCount, before.pollCount + 1);
    // The speaker rendered nothing while held, and went on after.
    EXPECT_GT(samplesBefore, 0);
    EXPECT_EQ(samplesHeldEnd, samplesHeldStart);
    EXPECT_GT(samplesAfter, samplesHeldEnd);
}

}  // namespace
