#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_backend.h"
#include "platform/stop_signals.h"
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
    std::optional<std::string> keys;            // --keys STRING (headless)
    int settlePolls = 200;                      // --settle N (headless)
    std::optional<std::string> screenshot;      // --screenshot FILE.png (headless)
    std::optional<std::string> framesDir;       // --frames DIR (headless)
    std::optional<std::string> tracePath;       // --trace FILE
    std::optional<std::string> captionsPath;    // --captions FILE.vtt
    std::optional<std::string> frameTimesPath;  // --frame-times FILE (headless)
    std::optional<std::string> recordPath;      // --record FILE (window)
    std::optional<std::string> playPath;        // --play FILE
    std::optional<std::string> continuePath;    // --continue FILE
    std::optional<std::int64_t> atPoll;         // --at POLL (with --continue)
    int scale = 0;                              // --scale N (window); 0 = fit the desktop
    bool fullscreen = false;                    // --fullscreen (window)
    bool mute = false;                          // --mute (window)
    bool noSettings = false;                    // --no-settings: the settings file is left alone
    std::optional<Language> language;    // --language de|en; none: the settings', else German
    bool speech = false;                 // --speech: the texts shown read aloud
    bool showCaptions = false;           // --show-captions: the sounds' captions in the window
    std::optional<bool> walkToggle;      // --walk toggle|hold (window)
    std::optional<int> speedPercent;     // --speed N, 50 to 100 (window)
    std::optional<bool> reducedFlashes;  // --flashes reduced|full; none: the settings'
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
    // The window's save keys and the automatic save (the game; the notice has none).
    bool saves = false;
    // The window's icon, the desktop entry's too: `iconScene` drawn on a headless console of
    // its own, the square `iconArea` of it. Drawn only when a window opens; none when unset.
    void (*iconScene)(Console&) = nullptr;
    ScreenSquare iconArea = {};
    // The keys that walk, which walk = toggle repeats after a tap; none in a program without.
    std::span<const std::string_view> walkKeys = {};
};

// Where an option applies; --help lists the options in these groups, in this order.
enum class OptionPlace { Window, Both, Headless, Program };

// One option as every text about it tells it: --help is made from this table, and so are the
// options of the manual pages, the README and the Windows README.txt (packaging/make_docs.cpp,
// checked by the test docs.current). The parser takes no option that is not in it.
struct OptionHelp {
    std::string_view names;  // "--scale", "-h, --help"
    std::string_view value;  // "N", "FILE"; empty for an option without a value
    OptionPlace place;
    std::string_view help;   // --help's explanation; a '\n' starts a line of its own; empty: none
    std::string_view about;  // the manuals': a sentence or more, `code` in backticks
};
std::span<const OptionHelp> optionsHelp();

// An exit code, or codes, and what it means: for --help (`help`, a '\n' between its lines)
// and the manuals (`about`, `code` in backticks).
struct ExitCodeHelp {
    std::string codes;
    std::string help;
    std::string about;
};
// The programs' exit codes, the codes of a stop as `stops` has them (this system's, by
// default).
std::vector<ExitCodeHelp> exitCodesHelp(const StopExitCodes& stops = stopExitCodes());

// The lines of --help's two columns: `left`, then `right` from the second column on; each '\n'
// in `right` starts another line in that column.
std::string helpLines(std::string_view left, std::string_view right);
// The options as --help lists them, in their groups.
std::string optionsHelpText();
// The exit codes as --help lists them.
std::string exitCodesHelpText(const StopExitCodes& stops = stopExitCodes());

// Options and their values, as `--option value` or `--option=value`; a bad one fails with
// exit 2 and one line naming it.
Result<CommandLine> parseCommandLine(const std::vector<std::string_view>& args);
// The text of --help: usage, every option, the program's keys and the window's keys.
std::string helpText(const ProgramInfo& program);
// The text of --version.
std::string versionText(const ProgramInfo& program);
