/*
 * Checks the message for a missing display against a table of values for the two variables, where
 * null stands for an unset one. An empty value must read the same as an unset one, and DISPLAY is
 * the one named when both are set.
 */
#include "backends/sdl/display_error.h"

#include <gtest/gtest.h>

namespace {

// The one line a user gets when no display answers: which variable to look at, and --headless.
TEST(NoDisplayError, NamesTheDisplayVariableAndHeadless) {
    struct Case {
        const char* display;
        const char* waylandDisplay;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr,
         "no display to open a window on (DISPLAY is not set); "
         "--headless runs without one"},
        {"", "",
         "no display to open a window on (DISPLAY is not set); "
         "--headless runs without one"},
        {":7", nullptr,
         "no display to open a window on (cannot connect to DISPLAY=:7); "
         "--headless runs without one"},
        {":7", "wayland-0",
         "no display to open a window on (cannot connect to DISPLAY=:7); "
         "--headless runs without one"},
        {"", "wayland-1",
         "no display to open a window on (cannot connect to "
         "WAYLAND_DISPLAY=wayland-1); --headless runs without one"},
    };
    for (const Case& c : cases) {
        // All rows share one assertion, so the trace tells which of them failed.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(noDisplayError(c.display, c.waylandDisplay), c.expected);
    }
}

}  // namespace
