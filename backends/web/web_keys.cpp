/*
 * Turns a browser key event's `key` and `code` strings into three separate answers: the CP437 text
 * to read, the SDL name that a key mapping uses, and whether the key is a mere modifier. Both
 * translations try tables first and fall back on the `key` value itself. No state is kept, so the
 * calls may come in any order.
 */
#include "backends/web/web_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "backends/window/pc_keys.h"
#include "services/codepage.h"

std::optional<std::string> keyTextOfDomKey(std::string_view domKey) {
    if (const std::optional<std::string_view> named = pcKeyTextOfDomName(domKey)) {
        return std::string(*named);
    }
    // A typed character is one code point; named keys ("Shift", "Dead", ...) are longer words.
    std::size_t pos = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(domKey, pos);
    // "Shift" decodes its S and stops at 1 of 5 bytes, so it is refused here; control characters
    // are refused too.
    if (!codePoint || pos != domKey.size() || *codePoint < 0x20 || *codePoint == 0x7F) {
        return std::nullopt;
    }
    const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint);
    if (!code) return std::nullopt;
    // One CP437 byte whatever the UTF-8 length: "ä" comes in as two bytes and leaves as 0x84.
    return std::string(1, static_cast<char>(*code));
}

namespace {

// The keypad's keys by the place the browser names (KeyboardEvent.code), as SDL names them.
struct KeypadKey {
    std::string_view domCode;
    std::string_view sdlName;
};
// These spellings must match key_map.cpp's exactly, as mappedGameKey compares names with ==.
constexpr std::array kKeypadKeys{
    KeypadKey{"Numpad0", "Keypad 0"},        KeypadKey{"Numpad1", "Keypad 1"},
    KeypadKey{"Numpad2", "Keypad 2"},        KeypadKey{"Numpad3", "Keypad 3"},
    KeypadKey{"Numpad4", "Keypad 4"},        KeypadKey{"Numpad5", "Keypad 5"},
    KeypadKey{"Numpad6", "Keypad 6"},        KeypadKey{"Numpad7", "Keypad 7"},
    KeypadKey{"Numpad8", "Keypad 8"},        KeypadKey{"Numpad9", "Keypad 9"},
    KeypadKey{"NumpadDecimal", "Keypad ."},  KeypadKey{"NumpadAdd", "Keypad +"},
    KeypadKey{"NumpadSubtract", "Keypad -"}, KeypadKey{"NumpadMultiply", "Keypad *"},
    KeypadKey{"NumpadDivide", "Keypad /"},   KeypadKey{"NumpadEnter", "Keypad Enter"},
};

}  // namespace

std::string sdlKeyNameOfDomKey(std::string_view domKey, std::string_view domCode) {
    // The keypad's keys by their place; the others as the window's table names them.
    for (const KeypadKey& key : kKeypadKeys) {
        // Tested before `key`, which changes with NumLock: Numpad4 stays "Keypad 4" whether it
        // types "4" or "ArrowLeft".
        if (key.domCode == domCode) return std::string(key.sdlName);
    }
    return sdlNameOfDomKey(domKey).value_or(std::string(domKey));
}

bool domModifierKey(std::string_view domKey) {
    // The size must equal the number of names: a spare entry would be empty and match an empty
    // key.
    constexpr std::array<std::string_view, 14> kModifiers{
        "Alt",  "AltGraph", "CapsLock", "Control",    "Fn",    "FnLock", "Hyper",
        "Meta", "NumLock",  "OS",       "ScrollLock", "Shift", "Super",  "Symbol"};
    return std::find(kModifiers.begin(), kModifiers.end(), domKey) != kModifiers.end();
}
