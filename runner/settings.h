#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/window/window_backend.h"
#include "runner/command_line.h"

// The window's settings that last between runs: size, fullscreen, volume and mute (the
// platform's only, never the game's), kept in an INI-style text file.

// Where the file is: $XDG_CONFIG_HOME/morvax/settings.ini, else ~/.config/morvax/settings.ini;
// empty when neither can be named. A relative $XDG_CONFIG_HOME is ignored, as the desktop's
// rules say.
std::string settingsPath(std::string_view xdgConfigHome, std::string_view home);

struct SettingsParse {
    std::optional<WindowState> settings;
    std::string error;  // "line N: why" when the text is malformed
};

// The settings in `text`; what the text leaves out keeps its default.
SettingsParse parseSettings(std::string_view text);
// The text of the file for `settings`, which parseSettings reads back the same.
std::string formatSettings(const WindowState& settings);

// The file as read at start.
struct SettingsLoad {
    WindowState settings;    // the defaults unless the file was read whole
    std::string warning;     // one line when the file is missing, unreadable or malformed
    bool mayReplace = true;  // false when a file is there that could not be used: it stays
};
SettingsLoad loadSettings(const std::string& path);

// Writes the file whole or not at all, making its folder; "" or a message.
std::string saveSettings(const std::string& path, const WindowState& settings);

// `settings` with the part `what` taken from `now`.
WindowState withChange(WindowState settings, WindowSetting what, const WindowState& now);

// Starts `window` with the saved settings where the command line leaves them open, and has it
// save every change the user makes. Warnings go to stderr as "programName: ...". Nothing is
// read or written with --no-settings.
void useSettingsFile(WindowOptions& window, const CommandLine& options,
                     const std::string& programName);
