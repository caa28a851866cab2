#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_backend.h"
#include "runner/outcome.h"
#include "services/console.h"
#include "services/language.h"
#include "services/pad_map.h"
#include "services/square_picture.h"

// The platform's options, the same for both programs; with none, a window opens.
struct CommandLine {
    bool help = false;     // -h, --help
    bool version = false;  // -V, --version
    bool headless = false;
    std::optional<std::string> keys;          // --keys STRING (headless)
    int settlePolls = 200;                    // --settle N (headless)
    std::optional<std::string> screenshot;    // --screenshot FILE.png (headless)
    std::optional<std::string> framesDir;     // --frames DIR (headless)
    std::optional<std::string> tracePath;     // --trace FILE
    std::optional<std::string> recordPath;    // --record FILE (window)
    std::optional<std::string> playPath;      // --play FILE
    std::optional<std::string> continuePath;  // --continue FILE
    std::optional<long> atPoll;               // --at POLL (with --continue)
    int scale = 0;                            // --scale N (window); 0 = fit the desktop
    bool fullscreen = false;                  // --fullscreen (window)
    bool mute = false;                        // --mute (window)
    bool noSettings = false;                  // --no-settings: the settings file is left alone
    std::optional<Language> language;         // --language de|en; none: the settings', else German
};

// What a program tells the runner about itself: its name in messages, its window's title, what
// its help says, its pace and its window's icon.
struct ProgramInfo {
    std::string_view name;               // "morvax": messages, --version
    std::string_view title = {};         // the window's title; empty: the name
    std::string_view summary = {};       // one line under the usage
    std::span<const KeyHelp> keys = {};  // the program's own keys
    std::span<const PadHelp> pad = {};   // what a game pad's buttons do, if the help says
    // The virtual time an idle poll takes (the console's pass interval).
    double idlePassSeconds = 0.001;
    // The window's icon, the desktop entry's too: `iconScene` drawn on a headless console of
    // its own, the square `iconArea` of it. Drawn only when a window opens; none when unset.
    void (*iconScene)(Console&) = nullptr;
    ScreenSquare iconArea = {};
};

// Options and their values, as `--option value` or `--option=value`; a bad one fails with
// exit 2 and one line naming it.
Result<CommandLine> parseCommandLine(const std::vector<std::string_view>& args);
// The text of --help: usage, every option, the program's keys and the window's keys.
std::string helpText(const ProgramInfo& program);
// The text of --version.
std::string versionText(const ProgramInfo& program);
