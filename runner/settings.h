#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_backend.h"
#include "runner/command_line.h"
#include "runner/outcome.h"
#include "services/language.h"

// The window's settings that last between runs: size, fullscreen, volume and mute (the
// platform's only, never the game's), kept in an INI-style text file that both programs share;
// and what the user writes there for the keyboard: how held keys repeat ([keyboard]) and keys
// of their own ([keys]).
// And the program's language ([game] language = de | en), which both programs read when they
// open a window; the file only says it, the program never writes it.
// A change is written at once, under a lock, into the file as it is then: only its own keys
// change, every other line stays as it was (keys another program or version knows, comments,
// a line that could not be used). Nothing is written but what the user changes.

// [access]: what makes the game playable by more people, all off unless the file says so;
// the command line's --speech, --show-captions, --flashes, --walk and --speed decide for one run.
struct AccessSettings {
    bool speech = false;          // speech = on: the texts shown are read aloud
    bool captions = false;        // captions = on: what the sounds mean, below the picture
    bool reducedFlashes = false;  // flashes = reduced: pictures that would flash are held back
    bool walkToggle = false;      // walk = toggle: a tap of a walking key walks on
    int speedPercent = 100;       // speed = N: the game at N percent, 50 to 100
};

// The settings a text gives, and each line of it that could not be used.
struct SettingsRead {
    WindowState settings;              // what the text leaves out or gets wrong keeps its default
    KeyboardSettings keyboard;         // the same
    std::optional<Language> language;  // none when the file names none
    AccessSettings access;
    bool autosave = true;               // [saves] autosave = on | off
    std::vector<std::string> problems;  // "line N: why", in order
};
// A UTF-8 byte order mark before the first line is allowed; sections and names this program
// does not know are left alone.
SettingsRead parseSettings(std::string_view text);

// `text` with the part `what` of the settings set to what `now` says, and every other line as
// it was; a missing section or key is added.
std::string changedSettings(std::string_view text, WindowSetting what, const WindowState& now);

// The text of a new file for `settings`, which parseSettings reads back the same.
std::string formatSettings(const WindowState& settings);

// The file as read at start.
struct SettingsLoad {
    WindowState settings;  // the defaults where the file is missing, unreadable or wrong
    KeyboardSettings keyboard;
    std::optional<Language> language;
    AccessSettings access;
    bool autosave = true;
    std::string warning;       // one line when the file is missing, unreadable or has a bad line
    std::string startMessage;  // the same for the window's title, when the file has a bad line
};
SettingsLoad loadSettings(const std::string& path);

// Saves the user's change of `what` (as `now` says) into the file at `path`: under a lock (an
// flock on "PATH.lock" beside it) the file is read again, the change made with
// changedSettings and the file written back whole, its folder made if need be. Nothing is
// written when the file says so already, nor over a file that cannot be read.
Failure saveSetting(const std::string& path, WindowSetting what, const WindowState& now);
// The same for several changes at once, waiting for the lock at most `lockWaitSeconds`;
// `lockHeldElsewhere`, if given, says whether another program held it all that time (then
// nothing was written, and a later try may do it).
Failure saveSettings(const std::string& path, std::span<const WindowSetting> what,
                     const WindowState& now, double lockWaitSeconds, bool* lockHeldElsewhere);

// Starts `window` with the saved settings where the command line leaves them open, and has it
// save every change the user makes. Warnings go to stderr as "programName: ...", a bad line
// also to the window's title. Nothing is read or written with --no-settings. Gives the
// language the file names, if it names one, and its [access] settings in `access`.
std::optional<Language> useSettingsFile(WindowOptions& window, const CommandLine& options,
                                        const std::string& programName,
                                        AccessSettings* access = nullptr);
