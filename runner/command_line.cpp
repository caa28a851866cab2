#include "runner/command_line.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>

namespace {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

// A whole decimal number in [low, high], or nothing.
std::optional<int> parseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Why a set of options cannot run together, or "" when it can.
std::string combinationError(const CommandLine& line, bool settleGiven) {
    if (line.keys && line.playPath) return "--keys and --play exclude each other";
    if (line.recordPath && line.playPath) return "--record and --play exclude each other";
    if (!line.headless) {
        if (line.keys) return "--keys needs --headless";
        if (settleGiven) return "--settle needs --headless";
        if (line.screenshot) return "--screenshot needs --headless";
        if (line.framesDir) return "--frames needs --headless";
    } else {
        if (line.recordPath) return "--record needs a window (not --headless)";
        if (line.scale != 0) return "--scale needs a window (not --headless)";
        if (line.mute) return "--mute needs a window (not --headless)";
    }
    return {};
}

}  // namespace

CommandLineParse parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine line;
    bool settleGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        auto fail = [](std::string message) { return CommandLineParse{std::nullopt, message}; };
        // The value after `option`; empty when it is missing.
        std::optional<std::string_view> value;
        auto takeValue = [&]() -> bool {
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Options that take a file or directory name.
        std::optional<std::string>* path = option == "--screenshot" ? &line.screenshot
                                           : option == "--frames"   ? &line.framesDir
                                           : option == "--trace"    ? &line.tracePath
                                           : option == "--record"   ? &line.recordPath
                                           : option == "--play"     ? &line.playPath
                                                                    : nullptr;
        if (option == "--help") {
            line.help = true;
        } else if (option == "--headless") {
            line.headless = true;
        } else if (option == "--mute") {
            line.mute = true;
        } else if (option == "--keys") {
            if (line.keys) return fail("--keys given twice");
            if (!takeValue()) return fail("--keys needs a key text");
            line.keys = std::string(*value);
        } else if (option == "--settle") {
            if (settleGiven) return fail("--settle given twice");
            if (!takeValue()) return fail("--settle needs a number");
            const std::optional<int> polls = parseNumber(*value, 1, 1'000'000'000);
            if (!polls) return fail("--settle needs a number of at least 1, not " + quoted(*value));
            line.settlePolls = *polls;
            settleGiven = true;
        } else if (option == "--scale") {
            if (line.scale != 0) return fail("--scale given twice");
            if (!takeValue()) return fail("--scale needs a number");
            const std::optional<int> scale = parseNumber(*value, kMinScale, kMaxScale);
            if (!scale) return fail("--scale needs a number from 1 to 8, not " + quoted(*value));
            line.scale = *scale;
        } else if (path != nullptr) {
            const std::string name(option);
            if (*path) return fail(name + " given twice");
            if (!takeValue() || value->empty()) return fail(name + " needs a file name");
            *path = std::string(*value);
        } else if (option.starts_with("-")) {
            return fail("unknown option " + quoted(option));
        } else {
            return fail("unexpected argument " + quoted(option));
        }
    }
    if (line.help) return {line, {}};
    if (std::string error = combinationError(line, settleGiven); !error.empty())
        return {std::nullopt, error};
    return {line, {}};
}

std::string usageText(std::string_view programName) {
    std::string usage = "usage: " + std::string(programName) + " [options]\n";
    usage +=
        "  --scale N              window size 640*N x 480*N (1-8; default: as large as fits)\n"
        "  --mute                 no sound (timing unchanged)\n"
        "  --record FILE          write down which key came at which poll\n"
        "  --play FILE            play such a recording back (window or headless)\n"
        "  --trace FILE           write one line per event (keys, tones, screens)\n"
        "  --headless             no window: a virtual clock, nothing sleeps\n"
        "  --keys STRING          headless: one key per poll (\\n Enter, \\b Backspace,\n"
        "                         \\e Escape, \\\\ backslash, \\xHH code page 437 code HH)\n"
        "  --settle N             headless: stop after N polls in a row without a key (200)\n"
        "  --screenshot FILE.png  headless: the screen at the end\n"
        "  --frames DIR           headless: every shown picture as DIR/000001.png, ...\n"
        "  --help                 this text\n";
    return usage;
}
