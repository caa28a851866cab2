#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The values read from the user (options, settings, keys of one's own, the page's reports)
// and quoted back in messages.

// `text` without the blanks, tabs and carriage returns at either end (a line of a file
// written on Windows keeps its CR until here).
std::string_view trimmed(std::string_view text);

// A whole decimal number that `Number` holds, or nothing: no sign for an unsigned type, no
// blank, nothing after the digits.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A whole decimal number in [low, high], or nothing.
std::optional<int> parseNumber(std::string_view text, int low, int high);

// `text` in double quotes for a message, safe to print on a terminal and to show in a window's
// title: control bytes (a NUL, an escape sequence) and bytes that are not UTF-8 are shown as
// \xHH, a quote or backslash in it as \" or \\, and a text longer than
// kMostQuotedCharacters ends there with "…".
inline constexpr std::size_t kMostQuotedCharacters = 60;
std::string quoted(std::string_view text);

// Appends the code point `c` to `out` in UTF-8 (one to four bytes).
void appendUtf8(std::string& out, char32_t c);
