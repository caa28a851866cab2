/*
 * Reads values out of user text and prepares such text for messages, working on bytes and checking
 * UTF-8 by hand. quoted walks its input one character at a time and lets utf8Length decide whether
 * the bytes there are kept or escaped; appendUtf8 goes the other way, from a code point to bytes.
 * No function keeps state, and trimmed returns a view into its argument, so that text must outlive
 * the result.
 */
#include "platform/text_values.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The length of the well-formed UTF-8 character at the start of `text`, or 0 (no overlong
// forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The bounds of the second byte carry the special cases: E0 80 would begin an overlong form,
    // ED A0 a surrogate, F0 80 an overlong form and F4 90 a value above U+10FFFF. Later bytes are
    // plain 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is compared first, so a character cut off at the end of the text is never read past
    // it.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> parseNumber(std::string_view text, int low, int high) {
    const std::optional<int> value = parseNumber<int>(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) {
    std::string result = "\"";
    auto escape = [&result](char c) {
        // Room for a backslash, x, two digits and the closing NUL.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        result += escaped;
    };
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        // Checked only while text remains, so exactly 60 characters end without the ellipsis.
        if (characters == kMostQuotedCharacters) {
            result += "…";
            break;
        }
        const char c = text[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (isControl(c)) {
                escape(c);
            } else {
                if (c == '"' || c == '\\') result += '\\';
                result += c;
            }
            ++at;
            continue;
        }
        // A character of UTF-8 stays as it is; a byte that starts none, or a control
        // character of its own (U+0080 to U+009F), is shown as its bytes.
        const std::size_t length = utf8Length(text.substr(at));
        const bool control = length == 2 && static_cast<unsigned char>(c) == 0xC2 &&
                             static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || control) {
            // A stray byte has length 0 but must still advance by one, or the loop would not end.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) escape(text[at + i]);
            at += std::max<std::size_t>(length, 1);
        } else {
            result.append(text.substr(at, length));
            at += length;
        }
    }
    return result + "\"";
}

void appendUtf8(std::string& out, char32_t c) {
    // U+00E4 takes the second branch: C0 | 3 is C3, 80 | 24 is A4.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
