#include "runner/settings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "runner/settings_folder.h"
#include "runner/text_values.h"
#include "services/atomic_file.h"

namespace {

constexpr std::string_view kFolder = "morvax";
constexpr std::string_view kFileName = "settings.ini";
// Far more than the file ever holds; anything larger is not this file.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} * 1024;
constexpr int kMaxWindowPx = 16384;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<bool> yesOrNo(std::string_view text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return std::nullopt;
}

// One key of the file: its section, its name, and how its value is read into the settings.
struct SettingsKey {
    std::string_view section;
    std::string_view name;
    // "" when `value` was taken, else what a value must be.
    std::string_view (*read)(std::string_view value, WindowState& settings);
};

std::string_view readWidth(std::string_view value, WindowState& settings) {
    const std::optional<int> px = parseNumber(value, 1, kMaxWindowPx);
    if (!px) return "a number of pixels from 1 to 16384";
    settings.width = *px;
    return {};
}

std::string_view readHeight(std::string_view value, WindowState& settings) {
    const std::optional<int> px = parseNumber(value, 1, kMaxWindowPx);
    if (!px) return "a number of pixels from 1 to 16384";
    settings.height = *px;
    return {};
}

std::string_view readFullscreen(std::string_view value, WindowState& settings) {
    const std::optional<bool> on = yesOrNo(value);
    if (!on) return "yes or no";
    settings.fullscreen = *on;
    return {};
}

std::string_view readVolume(std::string_view value, WindowState& settings) {
    const std::optional<int> percent = parseNumber(value, 0, 100);
    if (!percent) return "a percentage from 0 to 100";
    settings.volumePercent = *percent;
    return {};
}

std::string_view readMute(std::string_view value, WindowState& settings) {
    const std::optional<bool> on = yesOrNo(value);
    if (!on) return "yes or no";
    settings.mute = *on;
    return {};
}

// One key of the [keyboard] section.
struct KeyboardKey {
    std::string_view name;
    std::string_view (*read)(std::string_view value, KeyRepeatSettings& repeat);
};

std::string_view readRepeat(std::string_view value, KeyRepeatSettings& repeat) {
    if (value != "pc" && value != "host") return "pc or host";
    repeat.ownRepeat = value == "pc";
    return {};
}

std::string_view readDelay(std::string_view value, KeyRepeatSettings& repeat) {
    const std::optional<int> ms = number(value, 100, 2000);
    if (!ms) return "a number of milliseconds from 100 to 2000";
    repeat.delayMs = *ms;
    return {};
}

// A decimal number written with a point, whatever the locale: "10.9".
std::optional<double> decimal(std::string_view text, double low, double high) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (whole.empty() || whole.size() > 6 || !digits(whole) || !digits(fraction) ||
        fraction.size() > 6 || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0.0;
    for (const char c : whole) value = value * 10.0 + (c - '0');
    double scale = 1.0;
    for (const char c : fraction) value += (c - '0') * (scale /= 10.0);
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::string_view readRate(std::string_view value, KeyRepeatSettings& repeat) {
    const std::optional<double> rate = decimal(value, 1.0, 50.0);
    if (!rate) return "a number of repeats a second from 1 to 50";
    repeat.rateHz = *rate;
    return {};
}

constexpr KeyboardKey kKeyboardKeys[] = {
    {"repeat", readRepeat},
    {"delay_ms", readDelay},
    {"rate_hz", readRate},
};

constexpr SettingsKey kKeys[] = {
    {"window", "width", readWidth},
    {"window", "height", readHeight},
    {"window", "fullscreen", readFullscreen},
    {"sound", "volume", readVolume},
    {"sound", "mute", readMute},
};

bool keyboardSection(std::string_view section) {
    return section == "keyboard" || section == "keys";
}

// A line of [keyboard]: "" when taken, else why not.
std::string readKeyboardLine(std::string_view name, std::string_view value,
                             bool (&seen)[std::size(kKeyboardKeys)], KeyboardSettings& keyboard) {
    for (std::size_t index = 0; index < std::size(kKeyboardKeys); ++index) {
        if (kKeyboardKeys[index].name != name) continue;
        if (seen[index]) return quoted(name) + " given twice";
        seen[index] = true;
        const std::string_view wanted = kKeyboardKeys[index].read(value, keyboard.repeat);
        if (wanted.empty()) return {};
        return quoted(name) + " needs " + std::string(wanted) + ", not " + quoted(value);
    }
    return "unknown name " + quoted(name) + " in [keyboard]";
}

// A line of [keys], "window key = game key": a line that cannot be used is said, and the
// others still apply.
void readKeysLine(std::string_view name, std::string_view value, int lineNumber,
                  SettingsParse& parse) {
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    KeyMappingParse mapping = parseKeyMapping(name, value);
    if (!mapping.mapping) {
        parse.keyWarnings.push_back(where + mapping.error);
        return;
    }
    if (mappedGameKey(parse.keyboard.keys, mapping.mapping->windowKey)) {
        parse.keyWarnings.push_back(where + quoted(std::string_view(mapping.mapping->windowKey)) +
                                    " given twice");
        return;
    }
    parse.keyboard.keys.push_back(std::move(*mapping.mapping));
}

}  // namespace

std::string settingsPath(std::string_view xdgConfigHome, std::string_view home) {
    std::string folder;
    if (xdgConfigHome.starts_with('/')) {
        folder = std::string(xdgConfigHome);
    } else if (!home.empty()) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/" + std::string(kFolder) + "/" + std::string(kFileName);
}

SettingsParse parseSettings(std::string_view text) {
    WindowState settings;
    SettingsParse parse;
    std::string_view section;
    bool seen[std::size(kKeys)] = {};
    bool seenKeyboard[std::size(kKeyboardKeys)] = {};
    int lineNumber = 0;
    auto fail = [&lineNumber](const std::string& why) {
        SettingsParse failed;
        failed.error = "line " + std::to_string(lineNumber) + ": " + why;
        return failed;
    };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.front() == '[' && line.back() == ']')
            section = trimmed(line.substr(1, line.size() - 2));
        if (keyboardSection(section)) parse.keptText += std::string(line) + "\n";
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') return fail("a section needs a closing \"]\"");
            if (section != "window" && section != "sound" && !keyboardSection(section)) {
                return fail("unknown section " + quoted(section));
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("expected \"name = value\"");
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (section.empty()) return fail(quoted(name) + " before any section");
        if (section == "keys") {
            readKeysLine(name, value, lineNumber, parse);
            continue;
        }
        if (section == "keyboard") {
            const std::string why = readKeyboardLine(name, value, seenKeyboard, parse.keyboard);
            if (!why.empty()) return fail(why);
            continue;
        }
        std::size_t index = 0;
        while (index < std::size(kKeys) &&
               (kKeys[index].section != section || kKeys[index].name != name)) {
            ++index;
        }
        if (index == std::size(kKeys)) {
            return fail("unknown name " + quoted(name) + " in [" + std::string(section) + "]");
        }
        if (seen[index]) return fail(quoted(name) + " given twice");
        seen[index] = true;
        if (const std::string_view wanted = kKeys[index].read(value, settings); !wanted.empty()) {
            return fail(quoted(name) + " needs " + std::string(wanted) + ", not " + quoted(value));
        }
    }
    if ((settings.width == 0) != (settings.height == 0)) {
        SettingsParse failed;
        failed.error = "the window's width and height come together";
        return failed;
    }
    parse.settings = settings;
    return parse;
}

std::string formatSettings(const WindowState& settings) {
    std::string text = "# The window's settings, kept by morvax and lesen when they change.\n";
    text += "[window]\n";
    if (settings.width > 0 && settings.height > 0) {
        text += "width = " + std::to_string(settings.width) + "\n";
        text += "height = " + std::to_string(settings.height) + "\n";
    }
    text += std::string("fullscreen = ") + (settings.fullscreen ? "yes" : "no") + "\n";
    text += "[sound]\n";
    text += "volume = " + std::to_string(settings.volumePercent) + "\n";
    text += std::string("mute = ") + (settings.mute ? "yes" : "no") + "\n";
    return text;
}

SettingsLoad loadSettings(const std::string& path) {
    SettingsLoad load;
    const std::string keeping = "; using the defaults, and leaving the file as it is";
    std::error_code fault;
    const std::filesystem::file_status status = std::filesystem::status(path, fault);
    if (status.type() == std::filesystem::file_type::not_found) {
        load.warning = "no settings in " + path + " yet; using the defaults";
        return load;
    }
    load.mayReplace = false;
    if (fault) {
        load.warning = "cannot read " + path + ": " + fault.message() + keeping;
        return load;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        load.warning = "cannot read " + path + ": not a regular file" + keeping;
        return load;
    }
    if (std::filesystem::file_size(path, fault) > kMaxFileBytes) {
        load.warning = path + ": larger than a settings file" + keeping;
        return load;
    }
    // stdio, not iostreams, which would double the size of the browser build.
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool failed = file == nullptr;
    if (file != nullptr) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
        failed = std::ferror(file) != 0;
        std::fclose(file);
    }
    if (failed) {
        load.warning = "cannot read " + path + ": " + std::strerror(errno) + keeping;
        return load;
    }
    const SettingsParse parsed = parseSettings(text);
    if (!parsed.settings) {
        load.warning = path + ": " + parsed.error + keeping;
        return load;
    }
    load.settings = *parsed.settings;
    load.keyboard = parsed.keyboard;
    for (const std::string& warning : parsed.keyWarnings) {
        load.keyWarnings.push_back(path + ": ");
        load.keyWarnings.back() += warning;
    }
    load.keptText = parsed.keptText;
    load.mayReplace = true;
    return load;
}

std::string saveSettings(const std::string& path, const WindowState& settings,
                         std::string_view keptText) {
    std::error_code fault;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, fault);
    if (fault) return "cannot write " + path + ": " + fault.message();
    return writeFileAtomically(path, formatSettings(settings) + std::string(keptText));
}

WindowState withChange(WindowState settings, WindowSetting what, const WindowState& now) {
    switch (what) {
        case WindowSetting::Size:
            settings.width = now.width;
            settings.height = now.height;
            break;
        case WindowSetting::Fullscreen:
            settings.fullscreen = now.fullscreen;
            break;
        case WindowSetting::Volume:
            settings.volumePercent = now.volumePercent;
            break;
        case WindowSetting::Mute:
            settings.mute = now.mute;
            break;
    }
    return settings;
}

void useSettingsFile(WindowOptions& window, const CommandLine& options,
                     const std::string& programName) {
    if (options.noSettings || !windowKeepsSettings()) return;
    const std::string path = userSettingsPath();
    if (path.empty()) return;
    const SettingsLoad load = loadSettings(path);
    if (!load.warning.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), load.warning.c_str());
    }
    // The command line decides for this run; what the user then changes is saved.
    if (options.scale == 0) {
        window.state.width = load.settings.width;
        window.state.height = load.settings.height;
    }
    window.state.fullscreen = window.state.fullscreen || load.settings.fullscreen;
    window.state.mute = window.state.mute || load.settings.mute;
    window.state.volumePercent = load.settings.volumePercent;
    window.keyboard = load.keyboard;
    for (const std::string& warning : load.keyWarnings) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), warning.c_str());
    }
    // Said in the window too, for a player who started the program from a menu.
    if (!load.keyWarnings.empty()) {
        const std::string& first = load.keyWarnings.front();
        window.startMessage = "settings " + first.substr(path.size() + 2);
        if (load.keyWarnings.size() > 1) {
            window.startMessage +=
                " (and " + std::to_string(load.keyWarnings.size() - 1) + " more)";
        }
    }
    if (!load.mayReplace) return;
    // What the file holds, and whether saving failed already (said once, not at every change).
    struct Kept {
        WindowState saved;
        bool failed = false;
    };
    auto kept = std::make_shared<Kept>(Kept{load.settings});
    window.onChange = [kept, path, programName, keptText = load.keptText](WindowSetting what,
                                                                          const WindowState& now) {
        const WindowState changed = withChange(kept->saved, what, now);
        if (changed == kept->saved) return;
        if (const std::string error = saveSettings(path, changed, keptText); !error.empty()) {
            if (!kept->failed) std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
            kept->failed = true;
            return;
        }
        kept->saved = changed;
    };
}
