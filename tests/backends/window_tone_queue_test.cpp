// The window's speaker keeps no tone that nothing will play: muted, or without an audio device,
// a long run of tones leaves the queue empty instead of growing by every tone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/sdl_probe.h"
#include "backends/window/window_backend.h"
#include "services/console.h"

namespace {

TEST(WindowToneQueue, StaysEmptyOverALongToneRunWhenNothingPlays) {
    struct Case {
        const char* name;
        const char* audioDriver;  // SDL_AUDIODRIVER
        bool mute;
    };
    const Case cases[] = {
        {"muted", "dummy", true},
        {"no audio device", "no-such-driver", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
        WindowOptions options;
        options.programName = "testprog";
        options.title = "testprog";
        options.state.mute = c.mute;
        std::string error;
        testing::internal::CaptureStderr();
        std::unique_ptr<Backend> window = openWindowBackend(options, error);
        testing::internal::GetCapturedStderr();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
        if (!window) GTEST_SKIP() << "no SDL dummy display: " << error;
        Console console(*window);
        // 20000 tones and gaps of a few samples each, about a second in all, as a tone-heavy
        // hour would queue them at its pace.
        std::size_t most = 0;
        for (int i = 0; i < 10000 && !console.stopped(); ++i) {
            console.playTone(440.0 + i % 7 * 100.0, 0.001);
            console.playTone(0.0, 0.001);
            most = std::max(most, sdlQueuedTones(*window).value_or(1000000));
        }
        EXPECT_EQ(most, 0u);
    }
}

}  // namespace
