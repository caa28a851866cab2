#pragma once

#include <optional>
#include <string>
#include <string_view>

// The values the runner reads from the user (options, settings) and quotes back in messages.

// A whole decimal number in [low, high], or nothing.
std::optional<int> parseNumber(std::string_view text, int low, int high);

// `text` in double quotes for a message, safe to print on a terminal: control bytes (a NUL,
// an escape sequence) are shown as \xHH, and a quote or backslash in it as \" or \\.
std::string quoted(std::string_view text);

// `text` as it is, but for its control bytes, shown as \xHH: a message made elsewhere that may
// hold what a file said.
std::string printable(std::string_view text);
