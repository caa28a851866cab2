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

// What the window's save keys do with the run, given by its runner; a program without saves
// leaves them unset, and its window does nothing for those keys.
struct WindowSaves {
    // The run so far as a save's text.
    std::function<std::string()> saveText;
    // Says in the trace that a save was made.
    std::function<void()> saved;
    // Why the save `text` cannot be loaded; "" when it can.
    std::function<std::string(std::string_view text)> check;
    // Loads the save `text`, checked: the run starts again from its start, replayed to the
    // save's poll, once the window's wait has ended (at once).
    std::function<void(std::string_view text)> load;
    // Rewinding: false when there is nothing to go back to; then each step gives the picture
    // one further back (nullptr at the oldest); the end goes on from the picture shown.
    std::function<bool()> beginRewind;
    std::function<const Framebuffer*(int& background)> stepBack;
    std::function<void()> resumeRewind;
    // Where the saves go (native windows; the page keeps its own).
    std::string folder;
    bool any() const { return static_cast<bool>(saveText); }
};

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
    // The save keys' work, when the program has saves.
    WindowSaves saves = {};
    // [saves] autosave: ending the window keeps the run as the automatic save.
    bool autosave = true;
    // How held keys repeat (at full speed), and the user's own keys.
    KeyboardSettings keyboard = {};
    // The program's walking keys, which walk = toggle latches (keyboard.repeat.toggleKeys), and
    // which the page's settings can latch or not while the program runs.
    std::vector<std::string> walkKeys = {};
    // How fast the program's clock runs against the wall clock, 50 to 100 percent: slower, its
    // tones are longer (not lower), its passes, pauses and held keys' repeats too.
    int speedPercent = 100;
    // Captions of what the sounds mean and of what the picture shows by colour alone, in a
    // strip of their own beside the picture, never in it; the runner gives them to the window
    // as they begin (Backend::narrate).
    bool showCaptions = false;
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

// True for the keys of the saves (F2, F3, F4), which a program without saves leaves out.
bool savesKeyHelp(const KeyHelp& help);

// True when the window keeps its settings between runs (WindowOptions::onChange is called);
// a browser page keeps none.
bool windowKeepsSettings();
