#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/backend.h"

// A square picture for the desktop to show with the window: RGBA bytes, row by row.
struct WindowIcon {
    int sizePx = 0;
    std::vector<std::uint8_t> rgba;
};

struct WindowOptions {
    std::string title;  // the window's caption: the program's name
    int scale = 0;      // initial size: 640 x 480 times this; 0 picks the largest that fits
    bool mute = false;  // no audio device, timing unchanged
    WindowIcon icon;    // none when empty
};

// Opens a window showing the screen at 4:3, and the speaker. Returns nullptr with `error` set
// when no display can be opened. Without an audio device it runs silent and says so once.
// The window backend linked into the program implements it: SDL natively, the page in a browser.
std::unique_ptr<Backend> openWindowBackend(const WindowOptions& options, std::string& error);
