#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The old PC's keys that have no printable character, as the program reads them: Enter,
// Backspace, Escape and Tab are control codes; the others are "\0" and their BIOS scan code.
struct PcKey {
    std::string_view sdlName;  // SDL's name for the key ("Up", "Return")
    std::string_view domName;  // the browser's KeyboardEvent.key ("ArrowUp", "Enter"); "" when
                               // the page leaves the key to the browser
    std::string_view text;     // the key text the program reads
};

// Every such key, once; both windows read their keys from it.
std::span<const PcKey> pcKeys();

// The key text for the key SDL names `sdlName`, or for the browser's `domName`; nothing for a
// key that is not in the table.
std::optional<std::string_view> pcKeyTextOfSdlName(std::string_view sdlName);
std::optional<std::string_view> pcKeyTextOfDomName(std::string_view domName);

// SDL's name for the key the browser calls `domName` ("ArrowRight" → "Right", " " → "Space",
// "a" → "A", "Enter" → "Return"), so the page can look up keys of the user's own and the window
// keys by the names the window uses; nothing for a key of neither.
std::optional<std::string> sdlNameOfDomKey(std::string_view domName);
