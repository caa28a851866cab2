#include "backends/window/key_map.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "backends/window/pc_keys.h"
#include "backends/window/window_controls.h"
#include "platform/text_values.h"
#include "services/codepage.h"

namespace {

// Named window keys beyond the old PC's key table, as SDL spells them (F11, F12 and Pause only
// to be refused as the window's own).
constexpr std::array<std::string_view, 19> kMoreKeyNames{
    "F11",      "F12",      "Pause",    "Space",    "Keypad 0", "Keypad 1", "Keypad 2",
    "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9",
    "Keypad .", "Keypad +", "Keypad -", "Keypad *", "Keypad /",
};

// The keys the game reads, by SDL's names: a mapping never takes them, so they always work.
constexpr std::array<std::string_view, 14> kGamesOwnKeys{
    "P",         "O", "Q", "A", "J", "N", "0", "Space", ".", ",", "-", "Return", "Keypad Enter",
    "Backspace",
};

// Game keys by name: the control keys, and the old PC's keys without a character.
struct GameKeyName {
    std::string_view name;
    std::string_view text;
};
constexpr std::array<GameKeyName, 5> kGameKeyNames{{
    {"Enter", "\r"},
    {"Space", " "},
    {"Backspace", "\x08"},
    {"Escape", "\x1b"},
    {"Tab", "\t"},
}};

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameWords(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiUpper(x) == asciiUpper(y);
           });
}

// The small letter of a capital one (Latin, Greek, Cyrillic), else `c` itself: SDL names a
// key of the layout by the small letter it types, but writes only a-z as capitals.
char32_t smallLetterOf(char32_t c) {
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    // Latin Extended-A pairs each capital with the small letter after it.
    const bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1)) return c + 1;
    if (c == 0x178) return 0xFF;  // Ÿ
    return c;
}

// One UTF-8 character, if `text` is exactly one.
std::optional<char32_t> oneCharacter(std::string_view text) {
    std::size_t pos = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(text, pos);
    if (!codePoint || pos != text.size()) return std::nullopt;
    return codePoint;
}

// SDL's spelling of a window key named `name` in any case; nothing when SDL has no such key
// we map. SDL names a character key by its character, a letter in upper case.
std::optional<std::string> windowKeyName(std::string_view name) {
    for (const PcKey& key : pcKeys()) {
        if (sameWords(key.sdlName, name)) return std::string(key.sdlName);
    }
    for (const std::string_view known : kMoreKeyNames) {
        if (sameWords(known, name)) return std::string(known);
    }
    const std::optional<char32_t> codePoint = oneCharacter(name);
    if (!codePoint || *codePoint <= 0x20 || *codePoint == 0x7F) return std::nullopt;
    if (name.size() == 1) return std::string(1, asciiUpper(name[0]));
    std::string small;
    appendUtf8(small, smallLetterOf(*codePoint));
    return small;
}

std::optional<std::string> gameKeyText(std::string_view name) {
    for (const GameKeyName& key : kGameKeyNames) {
        if (sameWords(key.name, name)) return std::string(key.text);
    }
    for (const PcKey& key : pcKeys()) {
        if (sameWords(key.sdlName, name)) return std::string(key.text);
    }
    const std::optional<char32_t> codePoint = oneCharacter(name);
    if (!codePoint || *codePoint < 0x20 || *codePoint == 0x7F) return std::nullopt;
    const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint);
    if (!code) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

// What is wrong with a mapping, around the quoted key it names.
struct KeyMapMessages {
    std::string_view unknownKey;      // before the key
    std::string_view windowsOwnKey;   // after it
    std::string_view gamesOwnKey;     // after it
    std::string_view unknownGameKey;  // before it
    std::string_view noColon;         // after the entry
};

constexpr KeyMapMessages kEnglishMessages{
    "unknown key ",
    " is one of the window's own keys",
    " is one of the game's own keys, which keep theirs",
    "unknown game key ",
    ": expected \"key:game key\"",
};
// For the German page: its ?keys= entries that cannot be used.
constexpr KeyMapMessages kGermanMessages{
    "unbekannte Taste ",
    " ist eine Taste des Fensters selbst",
    " ist eine Taste des Spiels, die ihre Bedeutung behält",
    "unbekannte Spieltaste ",
    ": erwartet wird \"Taste:Spieltaste\"",
};

const KeyMapMessages& messagesIn(Language language) {
    return language == Language::German ? kGermanMessages : kEnglishMessages;
}

}  // namespace

KeyMappingParse parseKeyMapping(std::string_view windowKey, std::string_view gameKey,
                                Language language) {
    const KeyMapMessages& say = messagesIn(language);
    windowKey = trimmed(windowKey);
    gameKey = trimmed(gameKey);
    const std::optional<std::string> name = windowKeyName(windowKey);
    if (!name) return {std::nullopt, std::string(say.unknownKey) + quoted(windowKey)};
    if (windowActionOfKey(*name, false)) {
        return {std::nullopt, quoted(*name) + std::string(say.windowsOwnKey)};
    }
    if (std::find(kGamesOwnKeys.begin(), kGamesOwnKeys.end(), *name) != kGamesOwnKeys.end()) {
        return {std::nullopt, quoted(*name) + std::string(say.gamesOwnKey)};
    }
    std::optional<std::string> text = gameKeyText(gameKey);
    if (!text) return {std::nullopt, std::string(say.unknownGameKey) + quoted(gameKey)};
    return {KeyMapping{*name, std::move(*text)}, {}};
}

KeyMapListParse parseKeyMapList(std::string_view list, Language language) {
    KeyMapListParse result;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (entry.empty()) continue;
        // The game key may itself be ":" ("Right::"), so the first colon parts the two.
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            result.errors.push_back(quoted(entry) + std::string(messagesIn(language).noColon));
            continue;
        }
        KeyMappingParse parsed =
            parseKeyMapping(entry.substr(0, colon), entry.substr(colon + 1), language);
        if (parsed.mapping) {
            result.mappings.push_back(std::move(*parsed.mapping));
            if (!result.usable.empty()) result.usable += ',';
            result.usable += entry;
        } else {
            result.errors.push_back(quoted(entry) + ": " + parsed.error);
        }
    }
    return result;
}

std::optional<std::string_view> mappedGameKey(const std::vector<KeyMapping>& mappings,
                                              std::string_view windowKey) {
    for (const KeyMapping& mapping : mappings) {
        if (mapping.windowKey == windowKey) return mapping.gameKey;
    }
    return std::nullopt;
}

std::vector<std::string_view> mappableKeyNames() {
    std::vector<std::string_view> names;
    for (const PcKey& key : pcKeys()) {
        if (!windowActionOfKey(key.sdlName, false) &&
            std::find(kGamesOwnKeys.begin(), kGamesOwnKeys.end(), key.sdlName) ==
                kGamesOwnKeys.end()) {
            names.push_back(key.sdlName);
        }
    }
    for (const std::string_view name : kMoreKeyNames) {
        if (!windowActionOfKey(name, false) &&
            std::find(kGamesOwnKeys.begin(), kGamesOwnKeys.end(), name) == kGamesOwnKeys.end()) {
            names.push_back(name);
        }
    }
    return names;
}
