#include "backends/sdl/window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, LargerThanTheScreenIsFittedToIt) {
    struct Case {
        WindowSize wanted;
        WindowSize usable;
        WindowSize fitted;
    };
    const Case cases[] = {
        {scaledWindow(2), {1920, 1080}, {1280, 960}},   // fits: as wanted
        {scaledWindow(3), {1920, 1080}, {1280, 960}},   // 1920 x 1440: too high
        {scaledWindow(3), {1920, 1440}, {1920, 1440}},  // exactly the screen
        {scaledWindow(8), {3840, 2160}, {2560, 1920}},
        {{1000, 700}, {1280, 1024}, {1000, 700}},  // a saved size that fits
        {{2000, 1500}, {1280, 1024}, {1280, 960}},
        {scaledWindow(1), {800, 400}, {533, 400}},  // below one unit: 4:3 within it
        {scaledWindow(1), {400, 600}, {400, 300}},
        {scaledWindow(4), {0, 0}, {2560, 1920}},  // the screen unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted.width) + " in " + std::to_string(c.usable.width) +
                     " x " + std::to_string(c.usable.height));
        const WindowSize fitted = fitWindow(c.wanted, c.usable);
        EXPECT_EQ(fitted.width, c.fitted.width);
        EXPECT_EQ(fitted.height, c.fitted.height);
    }
}

}  // namespace
