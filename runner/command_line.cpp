#include "runner/command_line.h"

#include <bit>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/settings_folder.h"
#include "platform/stop_signals.h"
#include "platform/text_values.h"
#include "services/key_script.h"

namespace {

// The package both programs belong to.
constexpr std::string_view kPackageName = "morvax";
constexpr int kMaxSettlePolls = 1'000'000'000;
// Where an option's explanation starts in the help, so the columns line up.
constexpr std::size_t kHelpColumn = 25;

// Why a set of options cannot run together, or "" when it can.
std::string combinationError(const CommandLine& line, bool settleGiven) {
    if (line.keys && line.playPath) return "--keys and --play exclude each other";
    // Recording what is played would only copy it; after --continue it adds to FILE's keys.
    if (line.recordPath && line.playPath && !line.continuePath) {
        return "--record and --play exclude each other";
    }
    if (line.atPoll && !line.continuePath) return "--at needs --continue";
    if (!line.headless) {
        if (line.keys) return "--keys needs --headless";
        if (settleGiven) return "--settle needs --headless";
        if (line.screenshot) return "--screenshot needs --headless";
        if (line.framesDir) return "--frames needs --headless";
    } else {
        if (line.recordPath && !line.continuePath) {
            return "--record needs a window (not --headless)";
        }
        if (line.scale != 0) return "--scale needs a window (not --headless)";
        if (line.fullscreen) return "--fullscreen needs a window (not --headless)";
        if (line.mute) return "--mute needs a window (not --headless)";
    }
    return {};
}

// `left` padded to the help's second column, then `right`, as one line.
std::string helpLine(std::string_view left, std::string_view right) {
    std::string line = "  " + std::string(left);
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : " ";
    return line + std::string(right) + "\n";
}

}  // namespace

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
        if (optionsEnded) {
            return Failure{kExitBadInput, "unexpected argument " + quoted(args[i])};
        }
        // A long option may carry its value after "=": "--scale=2" is "--scale 2".
        std::string_view option = args[i];
        std::optional<std::string_view> attached;
        if (const std::size_t equals = option.find('=');
            option.starts_with("--") && equals != std::string_view::npos) {
            attached = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        const std::string name(option);
        auto fail = [](std::string message) { return Failure{kExitBadInput, std::move(message)}; };
        // The option's value: after "=", else the next argument, whatever it looks like.
        std::optional<std::string_view> value;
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
                     : option == "--no-settings"               ? &line.noSettings
                                                               : nullptr;
        // Options that take a file or directory name.
        std::optional<std::string>* path = option == "--screenshot" ? &line.screenshot
                                           : option == "--frames"   ? &line.framesDir
                                           : option == "--trace"    ? &line.tracePath
                                           : option == "--record"   ? &line.recordPath
                                           : option == "--play"     ? &line.playPath
                                           : option == "--continue" ? &line.continuePath
                                                                    : nullptr;
        if (flag != nullptr) {
            if (attached) return fail(name + " takes no value");
            *flag = true;
        } else if (option == "--keys") {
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
            line.settlePolls = *polls;
            settleGiven = true;
        } else if (option == "--language") {
            if (line.language) return fail("--language given twice");
            if (!takeValue()) return fail("--language needs de or en");
            line.language = languageOfCode(*value);
            if (!line.language) return fail("--language needs de or en, not " + quoted(*value));
        } else if (option == "--at") {
            if (line.atPoll) return fail("--at given twice");
            if (!takeValue()) return fail("--at needs a poll number");
            const std::optional<long> poll = parseNumber<long>(*value);
            if (!poll || *poll < 0 || *poll > kKeyScriptLimits.maxTotalPolls) {
                return fail("--at needs a poll number from 0 to " +
                            std::to_string(kKeyScriptLimits.maxTotalPolls) + ", not " +
                            quoted(*value));
            }
            line.atPoll = *poll;
        } else if (option == "--scale") {
            if (line.scale != 0) return fail("--scale given twice");
            if (!takeValue()) return fail("--scale needs a number");
            // Above kLargestWindowScale the window is fitted to the screen, with a warning.
            const std::optional<int> scale =
                parseNumber(*value, 1, std::numeric_limits<int>::max());
            if (!scale) return fail("--scale needs a number of at least 1, not " + quoted(*value));
            line.scale = *scale;
        } else if (path != nullptr) {
            if (*path) return fail(name + " given twice");
            if (!takeValue() || value->empty()) return fail(name + " needs a file name");
            *path = std::string(*value);
        } else if (option.starts_with("-")) {
            return fail("unknown option " + quoted(option));
        } else {
            return fail("unexpected argument " + quoted(option));
        }
    }
    if (line.help || line.version) return line;
    if (std::string error = combinationError(line, settleGiven); !error.empty()) {
        return Failure{kExitBadInput, std::move(error)};
    }
    return line;
}

std::string helpText(const ProgramInfo& program) {
    std::string text = "usage: " + std::string(program.name) + " [options]\n";
    if (!program.summary.empty()) text += std::string(program.summary) + "\n";
    text += "\nIn a window (without --headless):\n";
    text += helpLine("--scale N", "window size 640*N x 480*N (1-8; default: as large as fits)");
    text += helpLine("--fullscreen", "start in fullscreen");
    text += helpLine("--mute", "start without sound (timing unchanged)");
    text += helpLine("--no-settings", "neither read nor save the window's settings");
    text += helpLine("--record FILE", "write down which key came at which poll");
    text += "\nWith or without a window:\n";
    text += helpLine("--language de|en", "German (the default) or English on the screens");
    text += helpLine("--play FILE", "play such a recording back");
    text += helpLine("--continue FILE", "go on from the end of a save or recording (replayed");
    text += helpLine("", "at once); headless, --keys or --play come after it");
    text += helpLine("--at POLL", "with --continue: go on from that poll of FILE instead");
    text += helpLine("--trace FILE", "write one line per event (keys, tones, screens)");
    text += "\nWithout a window:\n";
    text += helpLine("--headless", "no window: a virtual clock, nothing sleeps");
    text += helpLine("--keys STRING", "one key per poll (\\n Enter, \\b Backspace, \\e Escape,");
    text += helpLine("", "\\\\ backslash, \\xHH code page 437 code HH)");
    text += helpLine("--settle N", "stop after N polls in a row without a key (200)");
    text += helpLine("--screenshot FILE.png", "the screen at the end");
    text += helpLine("--frames DIR", "every shown picture as DIR/000001.png, ...");
    text += "\n";
    text += helpLine("-h, --help", "this text");
    text += helpLine("-V, --version", "the program's version");
    text += "A value may also be given as --option=VALUE; -- ends the options.\n";
    if (!program.keys.empty()) {
        text += "\nKeys:\n";
        for (const KeyHelp& key : program.keys) text += helpLine(key.keys, key.meaning);
    }
    if (!program.pad.empty()) {
        text += "\nGame pad (in the window; it types the keys above):\n";
        for (const PadHelp& pad : program.pad) text += helpLine(pad.buttons, pad.meaning);
    }
    text += "\nWindow keys (they never reach the program):\n";
    for (const KeyHelp& key : windowKeysHelp()) text += helpLine(key.keys, key.meaning);
    text += "\nThe window keeps its size, fullscreen, volume and mute in\n" +
            std::string(settingsPlaceText()) + ".\n" +
            "There, [keyboard] sets how held keys repeat (repeat = pc, the old PC's 500 ms\n"
            "then 10.9 a second, or host; delay_ms, rate_hz), [keys] gives keys of\n"
            "your own, one per line: Right = p types p with the right arrow key, and\n"
            "[game] language = en plays in English in the window (--language decides\n"
            "for one run; a recording plays in the language it was made in).\n";
    // 2^62 with a 64-bit long, 2^30 where long has 32 bits (Windows, the browser).
    const std::string allPolls =
        "2^" + std::to_string(
                   std::bit_width(static_cast<unsigned long>(kKeyScriptLimits.maxTotalPolls)) - 1);
    text +=
        "\nExit status: 0 done; 1 an input could not be read, an output could not be\n"
        "written, or the display could not be opened or was lost; 2 a bad command line,\n"
        "key text or recording, a recording beyond its limits (64 MiB, 16777216 keys,\n"
        "1000000000 polls on a line, " +
        allPolls +
        " in all), or outputs naming one file or the\n"
        "recording played; " +
        std::string(stopExitCodesText()) + " (its outputs written as at any end).\n";
    return text;
}

std::string versionText(const ProgramInfo& program) {
    // GNU style: a program that is part of a larger package names the package in brackets.
    std::string text(program.name);
    if (program.name != kPackageName) text += " (" + std::string(kPackageName) + ")";
    return text + " " + MORVAX_VERSION + "\n";
}
