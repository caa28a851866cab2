#pragma once

#include <string_view>

// A key, or keys, and what they do, as a program's help lists them; `about` says it at length
// for the manuals (`code` in backticks), where packaging/make_docs.cpp makes the table theirs.
struct KeyHelp {
    std::string_view keys;        // "F11, Alt+Enter"; keys apart by two blanks: "p  o"
    std::string_view meaning;     // "fullscreen on and off"
    std::string_view about = {};  // "fullscreen on and off (the mouse pointer is hidden ...)"
};
