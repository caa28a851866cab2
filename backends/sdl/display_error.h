#pragma once

#include <string>

// Why no window opened when SDL found no display to open one on, as one line for the user:
// the variable that names the display (`display` and `waylandDisplay` as the environment holds
// DISPLAY and WAYLAND_DISPLAY, null when unset) and the way to run without one.
std::string noDisplayError(const char* display, const char* waylandDisplay);
