#include "runner/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/settings_folder.h"
#include "platform/settings_lock.h"
#include "platform/small_file.h"
#include "platform/text_values.h"

namespace {

// The leading # makes splitLines take it for a comment, and the closing line break lets the first
// section start on a line of its own.
constexpr std::string_view kHeader =
    "# The window's settings, kept by morvax and lesen when they change.\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Far more than the file ever holds; anything larger is not this file.
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;
constexpr int kMaxWindowPx = 16384;

// --- The file's lines, as both reading and changing it see them -------------------------

struct SettingsLine {
    enum class Kind { Other, Section, Entry, Malformed };  // Other: blank, or a comment
    Kind kind = Kind::Other;
    // Offsets rather than a view, so that withEntry can replace or insert in its own copy of the
    // text.
    std::size_t begin = 0;  // the line in the text, without its line break
    std::size_t end = 0;
    // The section, name and value point into the split text and go stale once it changes.
    std::string_view section;  // the section the line is in (a Section line's: its own)
    std::string_view name;     // an Entry's name and value
    std::string_view value;
    std::string_view why;  // what is wrong with a Malformed line
};

// The lines of `text`, numbered from 1 by their place; a byte order mark before the first
// line is not part of it.
std::vector<SettingsLine> splitLines(std::string_view text) {
    std::vector<SettingsLine> lines;
    std::string_view section;
    // The mark is skipped by offset and not cut off, so begin and end still fit the whole text and
    // an edit leaves the mark in place.
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break ends with the text; start then becomes size + 1, which
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        SettingsLine line;
        line.begin = start;
        // The end stops before a carriage return, so replacing the line keeps its CRLF: for "a =
        // 1\r\n" begin is 0, end is 5 and the next line starts at 7.
        line.end = end > start && text[end - 1] == '\r' ? end - 1 : end;
        start = end + 1;
        const std::string_view content = trimmed(text.substr(line.begin, line.end - line.begin));
        if (content.empty() || content.front() == '#' || content.front() == ';') {
            line.kind = SettingsLine::Kind::Other;
        } else if (content.front() == '[') {
            // With "[" in front and "]" at the back there are at least two characters, so size - 2
            // below cannot wrap; a lone "[" goes to the other branch.
            if (content.back() == ']') {
                line.kind = SettingsLine::Kind::Section;
                section = trimmed(content.substr(1, content.size() - 2));
            } else {
                line.kind = SettingsLine::Kind::Malformed;
                line.why = "a section needs a closing \"]\"";
                // Entries after a broken section line must not pass for keys of the section before
                // it. They belong to none, and parseSettings reports them as standing before any
                // section.
                section = {};
            }
        } else if (const std::size_t equals = content.find('='); equals == std::string_view::npos) {
            line.kind = SettingsLine::Kind::Malformed;
            line.why = "expected \"name = value\"";
        } else {
            line.kind = SettingsLine::Kind::Entry;
            // The first "=" splits, so a value may hold more of them: "a = b = c" gives the name
            // "a" and the value "b = c".
            line.name = trimmed(content.substr(0, equals));
            line.value = trimmed(content.substr(equals + 1));
        }
        line.section = section;
        // Blank and comment lines are kept too, since a line's number is its index plus 1.
        lines.push_back(line);
    }
    return lines;
}

// `text` with the key `name` of `section` set to `value`: its first line there is replaced,
// or a line is added at the end of the section (the section at the end of the text).
std::string withEntry(std::string text, std::string_view section, std::string_view name,
                      const std::string& value) {
    const std::vector<SettingsLine> lines = splitLines(text);
    const std::string entry = std::string(name) + " = " + value;
    std::optional<std::size_t> sectionEnd;
    for (const SettingsLine& line : lines) {
        if (line.section != section) continue;
        if (line.kind == SettingsLine::Kind::Entry && line.name == name) {
            return text.replace(line.begin, line.end - line.begin, entry);
        }
        if (line.kind != SettingsLine::Kind::Other) sectionEnd = line.end;
    }
    // A line added ends as the line before it does (CR LF in a file written on Windows), and
    // goes in before that line's own break.
    if (sectionEnd) {
        const bool crlf = *sectionEnd < text.size() && text[*sectionEnd] == '\r';
        return text.insert(*sectionEnd, (crlf ? "\r\n" : "\n") + entry);
    }
    const std::size_t lastBreak = text.rfind('\n');
    const std::string_view lineBreak =
        lastBreak != std::string::npos && lastBreak > 0 && text[lastBreak - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
    if (!text.empty() && !text.ends_with('\n')) text += lineBreak;
    return text + "[" + std::string(section) + "]" + std::string(lineBreak) + entry +
           std::string(lineBreak);
}

// --- The sections: how each reads its keys, and which keys a change writes -------------

std::string needs(std::string_view name, std::string_view what, std::string_view value) {
    return quoted(name) + " needs " + std::string(what) + ", not " + quoted(value);
}

std::string unknownName(std::string_view name, std::string_view section) {
    return "unknown name " + quoted(name) + " in [" + std::string(section) + "]";
}

// Takes the exact lower-case words; "Yes" or "1" gives nullopt, which the section readers report
// as a bad value.
std::optional<bool> yesOrNo(std::string_view text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return std::nullopt;
}

// Writes the words the other overload reads back. Give that one a string_view: a bare string
// literal or char pointer converts to bool first and would land here.
std::string yesOrNo(bool on) {
    return on ? "yes" : "no";
}

// Each takes one key of its section into what is read: "" when it did, else what is wrong.
std::string readWindowKey(std::string_view name, std::string_view value, SettingsRead& read) {
    WindowState& settings = read.settings;
    if (name == "width" || name == "height") {
        // Starting at 1 keeps 0 free to mean that no size was given, which parseSettings and
        // entriesOf rely on.
        const std::optional<int> px = parseNumber(value, 1, kMaxWindowPx);
        // The limit in this message is written out by hand and has to follow kMaxWindowPx.
        if (!px) return needs(name, "a number of pixels from 1 to 16384", value);
        (name == "width" ? settings.width : settings.height) = *px;
        return {};
    }
    if (name == "fullscreen") {
        const std::optional<bool> on = yesOrNo(value);
        if (!on) return needs(name, "yes or no", value);
        settings.fullscreen = *on;
        return {};
    }
    return unknownName(name, "window");
}

std::string readSoundKey(std::string_view name, std::string_view value, SettingsRead& read) {
    WindowState& settings = read.settings;
    if (name == "volume") {
        const std::optional<int> percent = parseNumber(value, 0, 100);
        // A volume out of range is refused, not clamped, so the setting keeps the value it had.
        if (!percent) return needs(name, "a percentage from 0 to 100", value);
        settings.volumePercent = *percent;
        return {};
    }
    if (name == "mute") {
        const std::optional<bool> on = yesOrNo(value);
        if (!on) return needs(name, "yes or no", value);
        settings.mute = *on;
        return {};
    }
    return unknownName(name, "sound");
}

// A decimal number written with a point, whatever the locale: "10.9".
std::optional<double> decimal(std::string_view text, double low, double high) {
    // Without a point, find gives npos, so `whole` becomes the entire text and `fraction` stays
    // empty.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // This is true for an empty part as well, hence the separate tests for emptiness below.
    auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Signs, spaces, exponents and a point lacking digits on either side are refused, so "-1",
    // ".5" and "10." all fail.
    if (whole.empty() || whole.size() > 6 || !digits(whole) || !digits(fraction) ||
        fraction.size() > 6 || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0.0;
    for (const char c : whole) value = value * 10.0 + (c - '0');
    double scale = 1.0;
    // Each digit is worth a tenth of the one before: for "10.9" the whole part gives 10, scale
    // drops to 0.1, and 9 * 0.1 brings the value to about 10.9.
    for (const char c : fraction) value += (c - '0') * (scale /= 10.0);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// [keyboard]: how held keys repeat.
std::string readKeyboardKey(std::string_view name, std::string_view value, SettingsRead& read) {
    KeyRepeatSettings& repeat = read.keyboard.repeat;
    if (name == "repeat") {
        // Both words are checked first, so that a misspelled "pc" is reported and does not
        // silently count as "host".
        if (value != "pc" && value != "host") return needs(name, "pc or host", value);
        repeat.ownRepeat = value == "pc";
        return {};
    }
    if (name == "delay_ms") {
        const std::optional<int> ms = parseNumber(value, 100, 2000);
        if (!ms) return needs(name, "a number of milliseconds from 100 to 2000", value);
        repeat.delayMs = *ms;
        return {};
    }
    if (name == "rate_hz") {
        // Unlike the delay, the rate may have a fraction, so "10.9" is accepted.
        const std::optional<double> rate = decimal(value, 1.0, 50.0);
        if (!rate) return needs(name, "a number of repeats a second from 1 to 50", value);
        repeat.rateHz = *rate;
        return {};
    }
    return unknownName(name, "keyboard");
}

// [keys]: "window key = game key", the user's own keys.
std::string readKeysKey(std::string_view name, std::string_view value, SettingsRead& read) {
    KeyMappingParse mapping = parseKeyMapping(name, value);
    // The key table's own message quotes what the file said as quoted() does.
    if (!mapping.mapping) return mapping.error;
    // Another spelling of a key given before ("left" and "Left").
    if (mappedGameKey(read.keyboard.keys, mapping.mapping->windowKey)) {
        return quoted(std::string_view(mapping.mapping->windowKey)) + " given twice";
    }
    read.keyboard.keys.push_back(std::move(*mapping.mapping));
    return {};
}

// [game]: the language the screens speak.
std::string readGameKey(std::string_view name, std::string_view value, SettingsRead& read) {
    if (name == "language") {
        const std::optional<Language> language = languageOfCode(value);
        if (!language) return needs(name, "de or en", value);
        read.language = language;
        return {};
    }
    return unknownName(name, "game");
}

// [access]: speech = on | off, captions = on | off, flashes = reduced | full, walk = toggle |
// hold, speed = 50..100.
std::string readAccessKey(std::string_view name, std::string_view value, SettingsRead& read) {
    if (name == "speech" || name == "captions") {
        if (value != "on" && value != "off") return needs(name, "on or off", value);
        (name == "speech" ? read.access.speech : read.access.captions) = value == "on";
        return {};
    }
    if (name == "flashes") {
        if (value != "reduced" && value != "full") return needs(name, "reduced or full", value);
        read.access.reducedFlashes = value == "reduced";
        return {};
    }
    if (name == "speed") {
        const std::optional<int> percent = parseNumber(value, 50, 100);
        if (!percent) return needs(name, "a number from 50 to 100", value);
        read.access.speedPercent = *percent;
        return {};
    }
    if (name == "walk") {
        if (value != "toggle" && value != "hold") return needs(name, "toggle or hold", value);
        read.access.walkToggle = value == "toggle";
        return {};
    }
    return unknownName(name, "access");
}

// [saves]: whether ending the window keeps the game as the automatic save.
std::string readSavesKey(std::string_view name, std::string_view value, SettingsRead& read) {
    if (name == "autosave") {
        if (value != "on" && value != "off") return needs(name, "on or off", value);
        read.autosave = value == "on";
        return {};
    }
    return unknownName(name, "saves");
}

// Ties a section's name to the reader of its keys. Another section needs a function of this shape
// and a row in kSections.
struct SettingsSection {
    std::string_view name;
    // A reader checks the value before it stores anything, so a line that earns a message leaves
    // the earlier or default setting in place.
    std::string (*read)(std::string_view name, std::string_view value, SettingsRead& read);
};

// The sections this program reads; any other is another program's, and left alone.
constexpr SettingsSection kSections[] = {
    {"window", readWindowKey}, {"sound", readSoundKey}, {"keyboard", readKeyboardKey},
    {"keys", readKeysKey},     {"game", readGameKey},   {"access", readAccessKey},
    {"saves", readSavesKey},
};

// The section and name point at string literals in entriesOf and need no owner; the value is built
// at run time, so it is a string of its own.
struct SettingsEntry {
    std::string_view section;
    std::string_view name;
    std::string value;
};

// The keys that a change of `what` writes.
std::vector<SettingsEntry> entriesOf(WindowSetting what, const WindowState& now) {
    switch (what) {
        case WindowSetting::Size:
            // parseSettings refuses 0 as a pixel count and takes the dimensions only as a pair, so
            // without both of them neither is written.
            if (now.width <= 0 || now.height <= 0) return {};
            return {{"window", "width", std::to_string(now.width)},
                    {"window", "height", std::to_string(now.height)}};
        case WindowSetting::Fullscreen:
            return {{"window", "fullscreen", yesOrNo(now.fullscreen)}};
        case WindowSetting::Volume:
            return {{"sound", "volume", std::to_string(now.volumePercent)}};
        case WindowSetting::Mute:
            return {{"sound", "mute", yesOrNo(now.mute)}};
    }
    // Every case above returns, so this is reached only by a value outside them, and then nothing
    // is written.
    return {};
}

}  // namespace

// One pass over the lines: a bad line adds a problem and the reading goes on, so one mistake does
// not cost the user the other settings.
SettingsRead parseSettings(std::string_view text) {
    SettingsRead read;
    std::vector<std::pair<std::string_view, std::string_view>> seen;
    int sizeLine = 0;        // a line of the width or the height
    bool sizeNamed = false;  // a width or height line was wrong, and said so
    // Turns the index, which counts from 0, into a line number that counts from 1.
    auto problem = [&read](std::size_t index, const std::string& why) {
        read.problems.push_back("line " + std::to_string(index + 1) + ": " + why);
    };
    const std::vector<SettingsLine> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SettingsLine& line = lines[i];
        if (line.kind == SettingsLine::Kind::Malformed) problem(i, std::string(line.why));
        if (line.kind != SettingsLine::Kind::Entry) continue;
        if (line.section.empty()) {
            problem(i, quoted(line.name) + " before any section");
            continue;
        }
        const SettingsSection* section = nullptr;
        for (const SettingsSection& known : kSections) {
            if (known.name == line.section) section = &known;
        }
        // This comes before the duplicate check, so entries in another program's section may
        // repeat without a message.
        if (section == nullptr) continue;
        const std::pair key{line.section, line.name};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            problem(i, quoted(line.name) + " given twice");
            continue;
        }
        // Recorded before the value is read, so a first line with a bad value still claims the
        // key, and a good second line is reported as given twice. withEntry changes the first line
        // too, so a saved change mends the one that counts.
        seen.push_back(key);
        const bool sizeKey =
            line.section == "window" && (line.name == "width" || line.name == "height");
        if (const std::string why = section->read(line.name, line.value, read); !why.empty()) {
            problem(i, why);
            sizeNamed = sizeNamed || sizeKey;
        } else if (sizeKey) {
            sizeLine = static_cast<int>(i);
        }
    }
    if ((read.settings.width == 0) != (read.settings.height == 0)) {
        if (!sizeNamed) {
            problem(static_cast<std::size_t>(sizeLine),
                    "the window's width and height come together");
        }
        read.settings.width = 0;
        read.settings.height = 0;
    }
    return read;
}

// An empty text stands for a file yet to be made and starts with the header. Each entry is applied
// to the result of the one before, because an edit moves the offsets of the lines after it.
std::string changedSettings(std::string_view text, WindowSetting what, const WindowState& now) {
    std::string changed = text.empty() ? std::string(kHeader) : std::string(text);
    for (const SettingsEntry& entry : entriesOf(what, now)) {
        changed = withEntry(std::move(changed), entry.section, entry.name, entry.value);
    }
    return changed;
}

// Builds the text with the same edits a user's changes make, so both ways give the same form. A
// size of 0 leaves the width and height out.
std::string formatSettings(const WindowState& settings) {
    std::string text(kHeader);
    for (const WindowSetting what : {WindowSetting::Size, WindowSetting::Fullscreen,
                                     WindowSetting::Volume, WindowSetting::Mute}) {
        text = changedSettings(text, what, settings);
    }
    return text;
}

namespace {

// How long a change in the window waits for the lock once another program has held it for the
// lock's whole wait: the window freezes at most once for a program that keeps it.
constexpr double kLockStillHeldWaitSeconds = 0.05;

// The changes of a run that are not saved yet.
class PendingChanges {
  public:
    PendingChanges(std::string path, std::string programName)
        : path_(std::move(path)), programName_(std::move(programName)) {}
    PendingChanges(const PendingChanges&) = delete;
    PendingChanges& operator=(const PendingChanges&) = delete;
    // The program's end: what is still to save gets the lock's whole wait.
    ~PendingChanges() { save(SettingsLock::kWaitSeconds); }

    void add(WindowSetting what, const WindowState& now) {
        if (std::find(what_.begin(), what_.end(), what) == what_.end()) what_.push_back(what);
        latest_ = now;
    }

    // Saves them, waiting for the lock up to `lockWaitSeconds`. While another program holds
    // it they stay to save later, and that is said once; any other fault drops them and is
    // said once, until a save succeeds again.
    void save(double lockWaitSeconds) {
        if (what_.empty()) return;
        bool heldElsewhere = false;
        const Failure failure =
            saveSettings(path_, what_, latest_, lockWaitSeconds, &heldElsewhere);
        lockHeldElsewhere_ = heldElsewhere;
        if (!failure) {
            what_.clear();
            said_.clear();
            return;
        }
        std::string message = failure.message;
        if (heldElsewhere) {
            message += "; the change is saved at the next one or when the program ends";
        } else {
            what_.clear();
        }
        if (message != said_)
            std::fprintf(stderr, "%s: %s\n", programName_.c_str(), message.c_str());
        said_ = std::move(message);
    }

    // True when the last try found the lock held by another program all its wait.
    bool lockHeldElsewhere() const { return lockHeldElsewhere_; }

  private:
    std::string path_;
    std::string programName_;
    bool lockHeldElsewhere_ = false;
    std::vector<WindowSetting> what_;
    WindowState latest_;
    std::string said_;  // the last fault said, so none is said at every key
};

}  // namespace

SettingsLoad loadSettings(const std::string& path) {
    SettingsLoad load;
    const SmallFileRead file = readSmallFile(path, kMaxFileBytes);
    if (file.missing) {
        load.warning = "no settings in " + path + " yet; using the defaults";
        return load;
    }
    if (!file.text) {
        load.warning = "cannot read " + path + ": " + file.why +
                       "; using the defaults, and leaving the file as it is";
        return load;
    }
    const SettingsRead read = parseSettings(*file.text);
    load.settings = read.settings;
    load.keyboard = read.keyboard;
    load.language = read.language;
    load.access = read.access;
    load.autosave = read.autosave;
    if (!read.problems.empty()) {
        const std::size_t more = read.problems.size() - 1;
        const std::string others = more == 0 ? ""
                                             : " (and " + std::to_string(more) + " more line" +
                                                   (more > 1 ? "s" : "") + " that cannot be used)";
        load.warning = path + ": " + read.problems.front() + others + "; the rest is used";
        load.startMessage = "settings " + read.problems.front() +
                            (more == 0 ? "" : " (and " + std::to_string(more) + " more)");
    }
    return load;
}

Failure saveSetting(const std::string& path, WindowSetting what, const WindowState& now) {
    const WindowSetting changes[] = {what};
    return saveSettings(path, changes, now, SettingsLock::kWaitSeconds, nullptr);
}

Failure saveSettings(const std::string& path, std::span<const WindowSetting> what,
                     const WindowState& now, double lockWaitSeconds, bool* lockHeldElsewhere) {
    if (lockHeldElsewhere != nullptr) *lockHeldElsewhere = false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    if (fault) return {kExitFileOrDisplay, "cannot write " + path + ": " + fault.message()};
    const SettingsLock lock(path + ".lock", lockWaitSeconds);
    if (lock.folderRefuses()) {
        return {kExitFileOrDisplay, "cannot write " + path + ": its folder " + folder.string() +
                                        " is read-only (" + lock.why() + ")"};
    }
    if (!lock.why().empty()) {
        if (lockHeldElsewhere != nullptr) *lockHeldElsewhere = lock.heldElsewhere();
        return {kExitFileOrDisplay,
                "cannot write " + path + ": its lock " + path + ".lock: " + lock.why()};
    }
    const SmallFileRead file = readSmallFile(path, kMaxFileBytes);
    if (!file.text && !file.missing) {
        return {kExitFileOrDisplay,
                "cannot read " + path + ": " + file.why + "; the change is not saved"};
    }
    const std::string before = file.text.value_or("");
    std::string after = before;
    for (const WindowSetting setting : what) after = changedSettings(after, setting, now);
    if (after == before) return {};
    removeStaleTemporaries(path);
    if (std::string error = writeFileAtomically(path, after); !error.empty()) {
        return {kExitFileOrDisplay, std::move(error)};
    }
    return {};
}

std::optional<Language> useSettingsFile(WindowOptions& window, const CommandLine& options,
                                        const std::string& programName, AccessSettings* access) {
    if (options.noSettings || !windowKeepsSettings()) return std::nullopt;
    const std::string path = userSettingsPath();
    if (path.empty()) return std::nullopt;
    const SettingsLoad load = loadSettings(path);
    if (!load.warning.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), load.warning.c_str());
    }
    window.startMessage = load.startMessage;
    window.keyboard = load.keyboard;
    if (access != nullptr) *access = load.access;
    window.autosave = load.autosave;
    // The command line decides for this run; what the user then changes is saved.
    if (options.scale == 0) {
        window.state.width = load.settings.width;
        window.state.height = load.settings.height;
    }
    window.state.fullscreen = window.state.fullscreen || load.settings.fullscreen;
    window.state.mute = window.state.mute || load.settings.mute;
    window.state.volumePercent = load.settings.volumePercent;
    // Each change is saved at once, unless another program holds the lock: then it waits for
    // the next change, or the program's end, which tries once more.
    auto pending = std::make_shared<PendingChanges>(path, programName);
    window.onChange = [pending](WindowSetting what, const WindowState& now) {
        pending->add(what, now);
        pending->save(pending->lockHeldElsewhere() ? kLockStillHeldWaitSeconds
                                                   : SettingsLock::kWaitSeconds);
    };
    return load.language;
}
