/*
 * Builds the one-line error for a missing display; DISPLAY is named before WAYLAND_DISPLAY, and an
 * empty variable counts as unset.
 */
#include "backends/sdl/display_error.h"

#include <string_view>

std::string noDisplayError(const char* display, const char* waylandDisplay) {
    // A string_view cannot be made from a null pointer, so null becomes empty text.
    const std::string_view x11 = display != nullptr ? display : "";
    const std::string_view wayland = waylandDisplay != nullptr ? waylandDisplay : "";
    std::string reason;
    if (!x11.empty()) {
        reason = "cannot connect to DISPLAY=" + std::string(x11);
    } else if (!wayland.empty()) {
        reason = "cannot connect to WAYLAND_DISPLAY=" + std::string(wayland);
    } else {
        reason = "DISPLAY is not set";
    }
    return "no display to open a window on (" + reason + "); --headless runs without one";
}
