#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/key_repeat.h"
#include "services/language.h"

// Keys of the user's own choosing: a window key, by SDL's name for it ("Right", "W",
// "Keypad 4"), types a key of the game. The game's own keys always keep theirs.
struct KeyMapping {
    std::string windowKey;  // SDL's name, as SDL spells it ("Right", "A", "Keypad 4")
    std::string gameKey;    // the key text the program reads ("p", "\r", "\0\x4D")
    friend bool operator==(const KeyMapping&, const KeyMapping&) = default;
};

// One mapping, `windowKey = gameKey` as the settings file writes it: the window key by SDL's
// name (any case), the game key a character or a name ("Enter", "Space", "Backspace",
// "Escape", "Left", ...). An error names what is wrong ("unknown key \"Rigth\""), in English
// as every message of the settings file, or in the page's `language`.
struct KeyMappingParse {
    std::optional<KeyMapping> mapping;
    std::string error;
};
KeyMappingParse parseKeyMapping(std::string_view windowKey, std::string_view gameKey,
                                Language language = Language::English);

// The page's list "Right:p,Left:o" (blanks around the parts are ignored): every good entry,
// and one error for each bad one, naming the entry, in the page's `language`; `usable` is the
// list of the good entries alone, as written, for the page to keep.
struct KeyMapListParse {
    std::vector<KeyMapping> mappings;
    std::vector<std::string> errors;
    std::string usable;
};
KeyMapListParse parseKeyMapList(std::string_view list, Language language = Language::English);

// What the user writes for the keyboard; the window never changes it.
struct KeyboardSettings {
    KeyRepeatSettings repeat;
    std::vector<KeyMapping> keys;
    friend bool operator==(const KeyboardSettings&, const KeyboardSettings&) = default;
};

// The game key that `mappings` give the window key SDL names `windowKey`; nothing when none.
std::optional<std::string_view> mappedGameKey(const std::vector<KeyMapping>& mappings,
                                              std::string_view windowKey);

// The window keys a mapping may name, as SDL spells them (the named ones; single characters
// are names too).
std::vector<std::string_view> mappableKeyNames();
