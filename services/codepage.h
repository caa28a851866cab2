#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The CP437 code of a Unicode code point, if the code page has it.
std::optional<std::uint8_t> cp437FromCodePoint(char32_t codePoint);
// The Unicode code point of a CP437 code (0 maps to U+0000).
char32_t codePointFromCp437(std::uint8_t code);
// Decodes the UTF-8 sequence at `pos` strictly (no overlong forms, no surrogates) and moves `pos`
// past it; nothing for a malformed one, which is skipped with the continuation bytes it has.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);
// UTF-8 text as CP437 bytes, one per code point; code points outside the code page become '?'.
std::string utf8ToCp437(std::string_view utf8);
// CP437 bytes as UTF-8 text.
std::string cp437ToUtf8(std::string_view cp437);
