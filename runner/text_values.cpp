/*
 * Parses bounded numbers and makes text fit for messages; both text functions go byte by byte and
 * share one control-byte test and one escape.
 */
#include "runner/text_values.h"

#include <charconv>
#include <cstdio>

std::optional<int> parseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that doesn't fit, so "12x" leaves `stop` short of `end`
    // and is refused; overflow sets `fault`.
    if (text.empty() || fault != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

namespace {

bool isControl(char c) {
    // Unsigned, so UTF-8 bytes from 0x80 up don't turn negative and pass as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

void appendEscaped(std::string& result, char c) {
    // Four characters and the closing NUL: byte 0x1B becomes \x1B.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    result += escaped;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        if (isControl(c)) {
            appendEscaped(result, c);
        } else {
            if (c == '"' || c == '\\') result += '\\';
            result += c;
        }
    }
    return result + "\"";
}

std::string printable(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (isControl(c)) {
            appendEscaped(result, c);
        } else {
            result += c;
        }
    }
    return result;
}
