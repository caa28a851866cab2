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

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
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
    const std::optional<int> px = number(value, 1, kMaxWindowPx);
    if (!px) return "a number of pixels from 1 to 16384";
    settings.width = *px;
    return {};
}

std::string_view readHeight(std::string_view value, WindowState& settings) {
    const std::optional<int> px = number(value, 1, kMaxWindowPx);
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
    const std::optional<int> percent = number(value, 0, 100);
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

constexpr SettingsKey kKeys[] = {
    {"window", "width", readWidth},
    {"window", "height", readHeight},
    {"window", "fullscreen", readFullscreen},
    {"sound", "volume", readVolume},
    {"sound", "mute", readMute},
};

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
    std::string_view section;
    bool seen[std::size(kKeys)] = {};
    int lineNumber = 0;
    auto fail = [&lineNumber](const std::string& why) {
        return SettingsParse{std::nullopt, "line " + std::to_string(lineNumber) + ": " + why};
    };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') return fail("a section needs a closing \"]\"");
            section = trimmed(line.substr(1, line.size() - 2));
            if (section != "window" && section != "sound") {
                return fail("unknown section " + quoted(section));
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("expected \"name = value\"");
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (section.empty()) return fail(quoted(name) + " before any section");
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
        return {std::nullopt, "the window's width and height come together"};
    }
    return {settings, {}};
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
    load.mayReplace = true;
    return load;
}

std::string saveSettings(const std::string& path, const WindowState& settings) {
    std::error_code fault;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, fault);
    if (fault) return "cannot write " + path + ": " + fault.message();
    return writeFileAtomically(path, formatSettings(settings));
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
    if (!load.mayReplace) return;
    // What the file holds, and whether saving failed already (said once, not at every change).
    struct Kept {
        WindowState saved;
        bool failed = false;
    };
    auto kept = std::make_shared<Kept>(Kept{load.settings});
    window.onChange = [kept, path, programName](WindowSetting what, const WindowState& now) {
        const WindowState changed = withChange(kept->saved, what, now);
        if (changed == kept->saved) return;
        if (const std::string error = saveSettings(path, changed); !error.empty()) {
            if (!kept->failed) std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
            kept->failed = true;
            return;
        }
        kept->saved = changed;
    };
}
