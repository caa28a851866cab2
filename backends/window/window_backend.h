#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/key_map.h"
#include "services/backend.h"
#include "services/key_help.h"
#include "services/language.h"

// A square picture for the desktop to show with the window: RGBA bytes, row by row.
struct WindowIcon {
    int sizePx = 0;
    std::vector<std::uint8_t> rgba;
};

// What the user sets in the window, and what lasts from one run to the next.
struct WindowState {
    int width = 0;  // the window's size when not fullscreen; 0 x 0: as large as fits
    int height = 0;
    bool fullscreen = false;
    int volumePercent = 100;
    bool mute = false;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Which part of the WindowState the user just changed.
enum class WindowSetting { Size, Fullscreen, Volume, Mute };

// The largest --scale a window keeps: 5120 x 3840, beyond the screens of today. A larger one is
// fitted like any size too large for the screen.
inline constexpr int kLargestWindowScale = 8;

struct WindowOptions {
    std::string programName;  // starts the window's messages on stderr: "morvax: ..."
    std::string title;        // the window's caption
    int scale = 0;  // initial size: 640 x 480 times this (fitted); 0 picks the largest that fits
    // How the window starts: with scale 0 at state's size (fitted to the screen) if not 0 x 0;
    // muted, the audio device opens when the sound is turned on.
    WindowState state = {};
    WindowIcon icon = {};  // none when empty
    // True while a recording plays; a window may then run on a virtual clock (the page's
    // fast replay). Unset when nothing plays.
    std::function<bool()> replaying = {};
    // The keys read so far, as a recording, when one is being made (the page's download
    // link offers it); unset otherwise.
    std::function<std::string()> recordingSoFar = {};
    // Shown in the title for a few seconds once the window is open ("" none): a setting that
    // could not be used, say.
    std::string startMessage = {};
    // How held keys repeat, and the user's own keys.
    KeyboardSettings keyboard = {};
    // The language the program speaks, and so the answers its prompts take ("y" in English).
    Language language = Language::German;
    // Called when the user has changed `what` (by a window key, or by resizing the window).
    std::function<void(WindowSetting what, const WindowState& now)> onChange = {};
};

// Opens a window showing the screen at 4:3, and the speaker. Returns nullptr with `error` set
// when no display can be opened. Without an audio device it runs silent and says so once; a
// size larger than the screen is fitted to it, also with one line on stderr.
// The window backend linked into the program implements it: SDL natively, the page in a browser.
std::unique_ptr<Backend> openWindowBackend(const WindowOptions& options, std::string& error);

// The window's own keys, which never reach the program, in the order the help lists them;
// given by the window backend linked into the program, from the table it acts on.
std::span<const KeyHelp> windowKeysHelp();

// True when the window keeps its settings between runs (WindowOptions::onChange is called);
// a browser page keeps none.
bool windowKeepsSettings();
