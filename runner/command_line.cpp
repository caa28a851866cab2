/*
 * Turns a program's arguments into a CommandLine, or into a Failure with a message and an exit
 * code, and builds the help and version texts. One table, kOptions, serves both sides:
 * parseCommandLine refuses an option that has no entry there, and optionsHelpText prints from the
 * same entries. Parsing goes from left to right and stops at the first error; the checks between
 * options come after it, when everything given is known. The help functions return strings and
 * print nothing themselves.
 */
#include "runner/command_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/settings_folder.h"
#include "platform/stop_signals.h"
#include "platform/text_values.h"
#include "services/key_script.h"

namespace {

// The package both programs belong to.
constexpr std::string_view kPackageName = "morvax";
// Must stay within an int, which is what parseNumber reads into; the error message of --settle
// prints the same constant.
constexpr int kMaxSettlePolls = 1'000'000'000;
// Where an option's explanation starts in the help, so the columns line up.
constexpr std::size_t kHelpColumn = 25;

// Why a set of options cannot run together, or "" when it can.
std::string combinationError(const CommandLine& line, bool settleGiven) {
    // The first conflict found is the only one reported, so the order decides the message: --keys
    // with --play but without --headless is told that the two exclude each other, not that --keys
    // needs --headless.
    if (line.keys && line.playPath) return "--keys and --play exclude each other";
    // Recording what is played would only copy it; after --continue it adds to FILE's keys.
    if (line.recordPath && line.playPath && !line.continuePath) {
        return "--record and --play exclude each other";
    }
    if (line.atPoll && !line.continuePath) return "--at needs --continue";
    // Options that do no harm in the other mode are not checked: --speed and --no-settings are
    // accepted with --headless although the help lists them under the window.
    if (!line.headless) {
        if (line.keys) return "--keys needs --headless";
        // Whether --settle was typed comes in as a parameter, so that an explicit --settle 200,
        // the same as the default, is refused in a window like any other number.
        if (settleGiven) return "--settle needs --headless";
        if (line.screenshot) return "--screenshot needs --headless";
        if (line.framesDir) return "--frames needs --headless";
        if (line.frameTimesPath) return "--frame-times needs --headless";
    } else {
        // Headless, --record is accepted only with --continue, where the keys of --keys or --play
        // are added to those replayed from the continued file.
        if (line.recordPath && !line.continuePath) {
            return "--record needs a window (not --headless)";
        }
        // A scale of 0 means that none was given; parseCommandLine accepts only 1 and above, so no
        // typed value can be mistaken for it.
        if (line.scale != 0) return "--scale needs a window (not --headless)";
        if (line.fullscreen) return "--fullscreen needs a window (not --headless)";
        if (line.mute) return "--mute needs a window (not --headless)";
        if (line.walkToggle) return "--walk needs a window (not --headless)";
        if (line.showCaptions) {
            return "--show-captions needs a window (not --headless); --captions FILE.vtt writes "
                   "the captions";
        }
    }
    return {};
}

// A new option needs an entry here and a branch in parseCommandLine: without the entry it is
// refused as unknown before any branch is tried, and without the branch it falls through to the
// same message. Within a group the help keeps the order of this table. A '\n' in the shorter text
// starts a new line in the help column, and an empty one keeps the entry out of --help.
constexpr std::array kOptions{
    OptionHelp{"--scale", "N", OptionPlace::Window,
               "window size 640*N x 480*N (1-8; default: as large as fits)",
               "initial window size 640·N × 480·N (528·N high with the caption strip), N from 1 "
               "to 8 (default: the largest that fits; a size larger than the screen, and any N "
               "above 8, is fitted to it, with a warning)"},
    OptionHelp{"--fullscreen", "", OptionPlace::Window, "start in fullscreen",
               "start in fullscreen"},
    OptionHelp{"--mute", "", OptionPlace::Window, "start without sound (timing unchanged)",
               "start without sound (timing unchanged; F8 turns it on)"},
    OptionHelp{"--no-settings", "", OptionPlace::Window,
               "neither read nor save the window's settings",
               "neither read nor save the window's settings"},
    OptionHelp{"--record", "FILE", OptionPlace::Window, "write down which key came at which poll",
               "write down which key came at which poll, for `--play`; the file is written when "
               "the program ends"},
    OptionHelp{"--speed", "N", OptionPlace::Window,
               "the game at N percent of its speed (50-100; 100)",
               "the whole game at N percent of its speed, N from 50 to 100 (default 100): tones "
               "longer at the same pitch, passes, pauses and held keys' repeats slower; a "
               "recording plays the same game at any speed; headless it changes nothing"},
    OptionHelp{"--walk", "toggle|hold", OptionPlace::Window,
               "a tap of a walking key walks on until another key",
               "`toggle`: a tap of a walking key (or the pad's, or a touch) keeps it repeating "
               "at the keyboard's pace until any other key; `hold`, the default: walking "
               "lasts while the key is held"},
    OptionHelp{"--show-captions", "", OptionPlace::Window,
               "what the sounds mean, in a strip below the picture\n"
               "(headless: --captions FILE.vtt)",
               "a strip below the picture names what each sound means (\"[Donner]\") and what "
               "the picture shows by colour alone, the newest at the bottom, each for a few "
               "seconds; the picture itself, its screenshots and recordings stay as they are "
               "(headless, `--captions` writes the captions)"},
    OptionHelp{"--language", "de|en", OptionPlace::Both,
               "German (the default) or English on the screens",
               "German (`de`, the default) or English (`en`) on the screens; a recording plays "
               "in the language it was made in"},
    OptionHelp{"--speech", "", OptionPlace::Both, "read the texts aloud (speech-dispatcher, SAPI)",
               "read every text shown aloud through speech-dispatcher (reached at "
               "`SPEECHD_ADDRESS`, else started as its own library would), on Windows through "
               "SAPI, in the game's language; without it one line says so and the game goes on"},
    OptionHelp{"--flashes", "reduced|full", OptionPlace::Both,
               "hold back pictures that would flash (full: as made)",
               "`reduced`: a picture that would make more than three flashes within a second, "
               "or a red flash, is held back until it may be shown (the game's events and "
               "timing stay); `full`, the default: every picture as made"},
    OptionHelp{"--play", "FILE", OptionPlace::Both, "play such a recording back",
               "play such a recording back (window or headless); keys typed meanwhile are "
               "ignored while it lasts"},
    OptionHelp{"--continue", "FILE", OptionPlace::Both,
               "go on from the end of a save or recording (replayed\n"
               "at once); headless, --keys or --play come after it",
               "go on from the end of a save or a recording, replayed at once on a virtual "
               "clock; headless, the keys of `--keys` or `--play` come after it"},
    OptionHelp{"--at", "POLL", OptionPlace::Both,
               "with --continue: go on from that poll of FILE instead",
               "with `--continue`: go on from that poll of the file instead of its end"},
    OptionHelp{"--trace", "FILE", OptionPlace::Both,
               "write one line per event (keys, tones, screens)",
               "one line per event: `key K`, `tone F T`, `melody M`, `beep`, `line TEXT`, "
               "`frame N`, and the game's `intro`, `title`, `story`, `controls`, `room N`, "
               "`death`, `win`, `quit`; `save`, `load POLL` and `rewind POLL` when the saves "
               "are used"},
    OptionHelp{"--captions", "FILE.vtt", OptionPlace::Both,
               "the texts shown and what the sounds mean, as WebVTT",
               "the texts shown, as whole lines or screens, and what each sound means, as "
               "WebVTT cues on the run's clock (headless too)"},
    OptionHelp{"--headless", "", OptionPlace::Headless,
               "no window: a virtual clock, nothing sleeps",
               "no window: a virtual clock that moves only when the program waits, so nothing "
               "sleeps"},
    OptionHelp{"--keys", "STRING", OptionPlace::Headless,
               "one key per poll (\\n Enter, \\b Backspace, \\e Escape,\n"
               "\\\\ backslash, \\xHH code page 437 code HH)",
               "headless: one key per poll; `\\n` Enter, `\\b` Backspace, `\\e` Escape, `\\\\` "
               "backslash, `\\xHH` the key with code page 437 code HH; `ä` and the like are "
               "their keys"},
    OptionHelp{"--settle", "N", OptionPlace::Headless,
               "stop after N polls in a row without a key (200)",
               "headless: stop at the N-th poll in a row without a key once the keys are used "
               "up (default 200)"},
    OptionHelp{"--screenshot", "FILE.png", OptionPlace::Headless, "the screen at the end",
               "headless: the screen at the end, 640 × 350, displayed colours"},
    OptionHelp{"--frames", "DIR", OptionPlace::Headless,
               "every shown picture as DIR/000001.png, ...",
               "headless: every picture a window would have shown, `DIR/000001.png`, "
               "`DIR/000002.png` and so on"},
    OptionHelp{"--frame-times", "FILE", OptionPlace::Headless,
               "each shown picture's number and time in seconds",
               "headless: one line per picture shown, its number and its time on the virtual "
               "clock in seconds"},
    OptionHelp{"--", "", OptionPlace::Program, "",
               "ends the options (the programs take no other arguments)"},
    OptionHelp{"-h, --help", "", OptionPlace::Program, "the usage, the options and the keys",
               "the usage, every option, the program's keys and the window's keys"},
    OptionHelp{"-V, --version", "", OptionPlace::Program, "the program's version",
               "the program's version"},
};

// The headings of --help's groups of options.
constexpr std::array kPlaceHeadings{
    std::pair{OptionPlace::Window, "In a window (without --headless):"},
    std::pair{OptionPlace::Both, "With or without a window:"},
    std::pair{OptionPlace::Headless, "Without a window:"},
    std::pair{OptionPlace::Program, ""},
};

// True when `option` ("--help", "-h") is one of the names of `entry`.
bool names(const OptionHelp& entry, std::string_view option) {
    // Walks the names one at a time and compares whole names. For "-h, --help" the comma is at 2,
    // so "-h" is compared first and the list then goes on from position 4 with "--help". There no
    // comma is found, substr takes all that is left, and the list becomes empty, which ends the
    // loop.
    std::string_view list = entry.names;
    while (!list.empty()) {
        const std::size_t comma = list.find(", ");
        if (list.substr(0, comma) == option) return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
    }
    return false;
}

bool isKnownOption(std::string_view option) {
    return std::any_of(kOptions.begin(), kOptions.end(),
                       [&](const OptionHelp& entry) { return names(entry, option); });
}

}  // namespace

// Expects the arguments without the program's own name, since the first element is already read as
// an option. File names and key texts are copied into the result, so these do not depend on the
// views in args. Values are only checked for form and range here; no file is opened.
Result<CommandLine> parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine line;
    bool settleGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--" ends the options; the programs take no other arguments.
        if (!optionsEnded && args[i] == "--") {
            optionsEnded = true;
            continue;
        }
        // Whatever follows "--" is refused, even a second "--"; a single one at the end is
        // accepted and changes nothing.
        if (optionsEnded) {
            return Failure{kExitBadInput, "unexpected argument " + quoted(args[i])};
        }
        // A long option may carry its value after "=": "--scale=2" is "--scale 2".
        std::string_view option = args[i];
        // The split is at the first '=', so --trace=a=b names the file "a=b". "--keys=" attaches
        // an empty value, which differs from no value at all. Options with one dash are not split:
        // "-h=1" is looked up whole and is unknown.
        std::optional<std::string_view> attached;
        if (const std::size_t equals = option.find('=');
            option.starts_with("--") && equals != std::string_view::npos) {
            attached = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        const std::string name(option);
        auto fail = [](std::string message) { return Failure{kExitBadInput, std::move(message)}; };
        // Only the options of the table, so every option the programs take is in their help.
        if (!isKnownOption(option)) {
            return fail((option.starts_with("-") ? "unknown option " : "unexpected argument ") +
                        quoted(option));
        }
        // The option's value: after "=", else the next argument, whatever it looks like.
        std::optional<std::string_view> value;
        // Called at most once per option, because taking the next argument moves i on so that the
        // loop does not read it again as an option. With "--trace --mute" the trace therefore goes
        // to a file named "--mute" and the sound stays on. It returns false only when nothing is
        // attached and no argument is left.
        auto takeValue = [&]() -> bool {
            if (attached) {
                value = attached;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Options that take no value.
        bool* flag = option == "--help" || option == "-h"      ? &line.help
                     : option == "--version" || option == "-V" ? &line.version
                     : option == "--headless"                  ? &line.headless
                     : option == "--fullscreen"                ? &line.fullscreen
                     : option == "--mute"                      ? &line.mute
                     : option == "--speech"                    ? &line.speech
                     : option == "--show-captions"             ? &line.showCaptions
                     : option == "--no-settings"               ? &line.noSettings
                                                               : nullptr;
        // Options that take a file or directory name.
        std::optional<std::string>* path = option == "--screenshot"    ? &line.screenshot
                                           : option == "--frames"      ? &line.framesDir
                                           : option == "--trace"       ? &line.tracePath
                                           : option == "--captions"    ? &line.captionsPath
                                           : option == "--frame-times" ? &line.frameTimesPath
                                           : option == "--record"      ? &line.recordPath
                                           : option == "--play"        ? &line.playPath
                                           : option == "--continue"    ? &line.continuePath
                                                                       : nullptr;
        // Repeating a flag is harmless and accepted, unlike an option with a value, where a second
        // one would silently replace the first. An attached value is refused even when empty, as
        // in "--mute=".
        if (flag != nullptr) {
            if (attached) return fail(name + " takes no value");
            *flag = true;
        } else if (option == "--keys") {
            // An empty key text passes here, whereas the file options below refuse an empty name.
            if (line.keys) return fail("--keys given twice");
            if (!takeValue()) return fail("--keys needs a key text");
            line.keys = std::string(*value);
        } else if (option == "--settle") {
            if (settleGiven) return fail("--settle given twice");
            if (!takeValue()) return fail("--settle needs a number");
            const std::optional<int> polls = parseNumber(*value, 1, kMaxSettlePolls);
            if (!polls) {
                return fail("--settle needs a number from 1 to " + std::to_string(kMaxSettlePolls) +
                            ", not " + quoted(*value));
            }
            // Kept apart from the count itself: the flag catches a second --settle and tells
            // combinationError that one was typed.
            line.settlePolls = *polls;
            settleGiven = true;
        } else if (option == "--speed") {
            if (line.speedPercent) return fail("--speed given twice");
            if (!takeValue()) return fail("--speed needs a number from 50 to 100");
            const std::optional<int> percent = parseNumber(*value, 50, 100);
            if (!percent)
                return fail("--speed needs a number from 50 to 100, not " + quoted(*value));
            line.speedPercent = *percent;
        } else if (option == "--walk") {
            if (line.walkToggle) return fail("--walk given twice");
            // takeValue has to run first, as it fills value. If it fails, value stays empty and
            // the message ends after the two choices; with --walk=x it goes on with: not "x". The
            // || keeps an empty value from being read.
            if (!takeValue() || (*value != "toggle" && *value != "hold")) {
                return fail("--walk needs toggle or hold" +
                            (value ? ", not " + quoted(*value) : std::string()));
            }
            line.walkToggle = *value == "toggle";
        } else if (option == "--flashes") {
            if (line.reducedFlashes) return fail("--flashes given twice");
            if (!takeValue() || (*value != "reduced" && *value != "full")) {
                return fail("--flashes needs reduced or full" +
                            (value ? ", not " + quoted(*value) : std::string()));
            }
            line.reducedFlashes = *value == "reduced";
        } else if (option == "--language") {
            if (line.language) return fail("--language given twice");
            if (!takeValue()) return fail("--language needs de or en");
            // The result is stored before it is tested; on a failure the whole CommandLine is
            // dropped, so a half-filled one never reaches the caller.
            line.language = languageOfCode(*value);
            if (!line.language) return fail("--language needs de or en, not " + quoted(*value));
        } else if (option == "--at") {
            if (line.atPoll) return fail("--at given twice");
            if (!takeValue()) return fail("--at needs a poll number");
            const std::optional<std::int64_t> poll = parseNumber<std::int64_t>(*value);
            // The signed type lets "-1" parse as a number, so the lower bound needs its own test.
            // Both ends are allowed: 0 and maxTotalPolls itself are valid polls.
            if (!poll || *poll < 0 || *poll > kKeyScriptLimits.maxTotalPolls) {
                return fail("--at needs a poll number from 0 to " +
                            std::to_string(kKeyScriptLimits.maxTotalPolls) + ", not " +
                            quoted(*value));
            }
            line.atPoll = *poll;
        } else if (option == "--scale") {
            // 0 is the mark for "not given" here too, so the test for a second --scale needs no
            // flag of its own.
            if (line.scale != 0) return fail("--scale given twice");
            if (!takeValue()) return fail("--scale needs a number");
            // Above kLargestWindowScale the window is fitted to the screen, with a warning.
            const std::optional<int> scale =
                parseNumber(*value, 1, std::numeric_limits<int>::max());
            if (!scale) return fail("--scale needs a number of at least 1, not " + quoted(*value));
            line.scale = *scale;
        } else if (path != nullptr) {
            // The eight file and directory options share this branch through the pointer chosen
            // above, and differ only in the name put into the message. "--trace=" is refused, as
            // an empty name could not be opened later.
            if (*path) return fail(name + " given twice");
            if (!takeValue() || value->empty()) return fail(name + " needs a file name");
            *path = std::string(*value);
        } else if (option.starts_with("-")) {
            // Reached by a name that is in the table but has no branch. "--=x" is such a case: it
            // is not equal to "--", yet its part before the '=' is, which the table knows.
            return fail("unknown option " + quoted(option));
        } else {
            return fail("unexpected argument " + quoted(option));
        }
    }
    // Help and version win over conflicts between options, so "--help --keys x" still shows the
    // help. An unknown option or a bad value anywhere on the line has already failed by now, even
    // after --help.
    if (line.help || line.version) return line;
    if (std::string error = combinationError(line, settleGiven); !error.empty()) {
        return Failure{kExitBadInput, std::move(error)};
    }
    return line;
}

// The span points into a constant of static lifetime, so callers may keep it.
std::span<const OptionHelp> optionsHelp() {
    return kOptions;
}

// The limits are written into the texts from the constants themselves, so changing a limit changes
// the help with it. The stop codes come from the caller, since they differ between the signals and
// the console events.
std::vector<ExitCodeHelp> exitCodesHelp(const StopExitCodes& stops) {
    const KeyScriptLimits& limits = kKeyScriptLimits;
    // bit_width - 1 is the exponent of the highest set bit: 1024 has width 11 and gives "2^10".
    // The text is exact only while the limit is a power of two; 1000 would be shown as "2^9".
    const std::string allPolls =
        "2^" + std::to_string(std::bit_width(static_cast<std::uint64_t>(limits.maxTotalPolls)) - 1);
    // The shift by 20 divides by 1,048,576 and drops any fraction, so the limit reads exactly only
    // in whole MiB. The closing comma belongs to the text, because one use follows it with a line
    // break and the other with a space.
    const std::string sizeAndKeys = std::to_string(kMaxRecordingBytes >> 20) + " MiB, " +
                                    std::to_string(limits.maxKeys) + " keys,";
    const std::string polls =
        std::to_string(limits.maxPollsPerLine) + " polls on a line, " + allPolls + " in all";
    // Each entry holds the code, a text with line breaks placed for the help column, and a running
    // text without them.
    return {
        {std::to_string(kExitDone), "done", "done"},
        {std::to_string(kExitFileOrDisplay),
         "an input could not be read, an output could not be\n"
         "written, or the display could not be opened or was lost",
         "an input could not be read (missing, unreadable, a directory), an output could not "
         "be written (a directory, a missing or unwritable folder, a name too long, `--frames` "
         "naming a file; checked before the run), no display could be opened, or the display "
         "was lost during the run (its outputs are saved)"},
        {std::to_string(kExitBadInput),
         "a bad command line, key text or recording, a recording\nbeyond its limits (" +
             sizeAndKeys + "\n" + polls + "), or outputs\nnaming one file or the recording played",
         "a bad command line, key text or recording, a recording beyond its limits (" +
             sizeAndKeys + " " + polls +
             "), or outputs that would overwrite each other or the recording played (the "
             "message names the option, position, line or limit)"},
        {std::string(stops.codes), std::string(stops.help), std::string(stops.about)},
    };
}

// Sets left beside the first line of right and indents the other lines of right to the same
// column. "--mute" with its indent is 8 characters, so 17 blanks bring the text to column 25.
// "--flashes reduced|full" makes 24, which leaves the one blank always kept; a longer left pushes
// its text further right instead of touching it.
std::string helpLines(std::string_view left, std::string_view right) {
    std::string text;
    while (true) {
        const std::size_t end = right.find('\n');
        std::string line = "  " + std::string(left);
        line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : " ";
        text += line + std::string(right.substr(0, end)) + "\n";
        // Tested after the line is added, so an empty right still gives one line with left on it.
        if (end == std::string_view::npos) return text;
        right.remove_prefix(end + 1);
        // With left empty, the lines that follow consist of blanks up to the column.
        left = {};
    }
}

std::string optionsHelpText() {
    std::string text;
    for (const auto& [place, heading] : kPlaceHeadings) {
        text += "\n";
        // The last group has an empty heading and is set off by the blank line alone.
        if (*heading != 0) text += std::string(heading) + "\n";
        for (const OptionHelp& entry : kOptions) {
            // Scans the whole table once per group, so entries of different groups may stand in
            // any order. The entry for "--" has no help text and is passed over; helpText explains
            // it in a sentence of its own.
            if (entry.place != place || entry.help.empty()) continue;
            std::string left(entry.names);
            if (!entry.value.empty()) left += " " + std::string(entry.value);
            text += helpLines(left, entry.help);
        }
    }
    return text;
}

std::string exitCodesHelpText(const StopExitCodes& stops) {
    std::string text = "Exit status:\n";
    for (const ExitCodeHelp& code : exitCodesHelp(stops)) text += helpLines(code.codes, code.help);
    return text;
}

// Every part ends with its own line break and the later sections begin with an empty line, so a
// section can be left out without disturbing its neighbours. Key and pad headings appear only if
// the program has such entries.
std::string helpText(const ProgramInfo& program) {
    std::string text = "usage: " + std::string(program.name) + " [options]\n";
    if (!program.summary.empty()) text += std::string(program.summary) + "\n";
    text += optionsHelpText();
    text += "A value may also be given as --option=VALUE; -- ends the options.\n";
    if (!program.keys.empty()) {
        text += "\nKeys:\n";
        for (const KeyHelp& key : program.keys) text += helpLines(key.keys, key.meaning);
    }
    if (!program.pad.empty()) {
        text += "\nGame pad (in the window; it types the keys above):\n";
        for (const PadHelp& pad : program.pad) text += helpLines(pad.buttons, pad.meaning);
    }
    text += "\nWindow keys (they never reach the program):\n";
    for (const KeyHelp& key : windowKeysHelp()) {
        // A program without saves does not list the window keys that deal with them.
        if (program.saves || !savesKeyHelp(key)) text += helpLines(key.keys, key.meaning);
    }
    // This paragraph does not go through helpLines, so its line breaks are set by hand and have to
    // be moved when the wording changes.
    text += "\nThe window keeps its size, fullscreen, volume and mute in\n" +
            std::string(settingsPlaceText()) + ".\n" +
            "There, [keyboard] sets how held keys repeat (repeat = pc, the old PC's 500 ms\n"
            "then 10.9 a second, or host; delay_ms, rate_hz), [keys] gives keys of\n"
            "your own, one per line: Right = p types p with the right arrow key, and\n"
            "[access] speech = on reads the texts aloud, captions = on names the sounds\n"
            "below the picture, flashes = reduced holds back pictures that would flash,\n"
            "walk = toggle walks on after a tap, speed = 50 plays at half speed (--speech,\n"
            "--show-captions, --flashes, --walk and --speed decide for one run).\n"
            "[game] language = en plays in English in the window (--language decides\n"
            "for one run; a recording plays in the language it was made in).\n";
    if (program.saves) {
        text += "F2 saves go into " + std::string(savesPlaceText()) +
                ";\nclosing the window keeps the game there too, unless [saves] autosave = off.\n";
    }
    text += "\n" + exitCodesHelpText();
    return text;
}

std::string versionText(const ProgramInfo& program) {
    // GNU style: a program that is part of a larger package names the package in brackets.
    std::string text(program.name);
    // The program named like the package prints "morvax" and the version; another one, say "tool",
    // prints "tool (morvax)" and the version.
    if (program.name != kPackageName) text += " (" + std::string(kPackageName) + ")";
    return text + " " + MORVAX_VERSION + "\n";
}
