#pragma once

#include <optional>
#include <string>
#include <string_view>

// The key text the program reads for a browser key press, from the event's `key` value
// ("a", "ä", "Enter", "ArrowLeft", ...): the same keys as the window gives. Nothing for keys
// the program never sees (modifiers, dead keys, characters outside code page 437).
std::optional<std::string> keyTextOfDomKey(std::string_view domKey);

// SDL's name for the window key of a browser key press, as a mapping of keys of one's own
// names it ("Right", "A", "Space", "Keypad 4"), from the event's `key` and `code` values: the
// keypad by its code, the rest by sdlNameOfDomKey.
std::string sdlKeyNameOfDomKey(std::string_view domKey, std::string_view domCode);

// True for a key that only changes others (the KeyboardEvent's key "Shift", "Control",
// "CapsLock", ...): it neither types nor ends a pause.
bool domModifierKey(std::string_view domKey);
