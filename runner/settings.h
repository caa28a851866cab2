#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_backend.h"
#include "runner/command_line.h"

// The window's settings that last between runs: size, fullscreen, volume and mute (the
// platform's only, never the game's), kept in an INI-style text file; and what the user writes
// there for the keyboard: how held keys repeat ([keyboard]) and keys of their own ([keys]).

// Where the file is: $XDG_CONFIG_HOME/morvax/settings.ini, else ~/.config/morvax/settings.ini;
// empty when neither can be named. A relative $XDG_CONFIG_HOME is ignored, as the desktop's
// rules say.
std::string settingsPath(std::string_view xdgConfigHome, std::string_view home);

struct SettingsParse {
    std::optional<WindowState> settings;
    std::string error;  // "line N: why" when the text is malformed
    KeyboardSettings keyboard;
    // "line N: why" for each [keys] line that cannot be used; the others apply.
    std::vector<std::string> keyWarnings;
    // The [keyboard] and [keys] sections as written, which the window never changes: saving
    // the window's settings writes them back the same.
    std::string keptText;
};

// The settings in `text`; what the text leaves out keeps its default.
SettingsParse parseSettings(std::string_view text);
// The text of the file for `settings`, which parseSettings reads back the same.
std::string formatSettings(const WindowState& settings);

// The file as read at start.
struct SettingsLoad {
    WindowState settings;  // the defaults unless the file was read whole
    KeyboardSettings keyboard;
    std::vector<std::string> keyWarnings;  // as SettingsParse's, each with the file's path
    std::string keptText;
    std::string warning;     // one line when the file is missing, unreadable or malformed
    bool mayReplace = true;  // false when a file is there that could not be used: it stays
};
SettingsLoad loadSettings(const std::string& path);

// Writes the file whole or not at all, making its folder; "" or a message.
// `keptText` (SettingsParse::keptText) follows the window's settings.
std::string saveSettings(const std::string& path, const WindowState& settings,
                         std::string_view keptText = {});

// `settings` with the part `what` taken from `now`.
WindowState withChange(WindowState settings, WindowSetting what, const WindowState& now);

// Starts `window` with the saved settings where the command line leaves them open, and has it
// save every change the user makes. Warnings go to stderr as "programName: ...". Nothing is
// read or written with --no-settings.
void useSettingsFile(WindowOptions& window, const CommandLine& options,
                     const std::string& programName);
