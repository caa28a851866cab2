/*
 * Converts between code page 437 bytes and Unicode in both directions, first single characters and
 * then UTF-8 texts. A table of known pairs fixes individual values, and a sweep over all 256 codes
 * shows that no two share a code point. The later tests cover characters that convert one way only
 * and input that has no code. The tests share no state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "services/codepage.h"

namespace {

struct CodeCase {
    char32_t codePoint;
    int code;
};

TEST(Codepage, KnownCharactersMapBothWays) {
    const CodeCase cases[] = {
        {0x0000, 0x00}, {0x263A, 0x01}, {0x266A, 0x0D}, {0x25BC, 0x1F}, {U' ', 0x20}, {U'A', 0x41},
        {U'~', 0x7E},   {0x2302, 0x7F}, {U'Ç', 0x80},   {U'ü', 0x81},   {U'ä', 0x84}, {U'Ä', 0x8E},
        {U'ö', 0x94},   {U'Ö', 0x99},   {U'Ü', 0x9A},   {U'ƒ', 0x9F},   {U'░', 0xB0}, {U'│', 0xB3},
        {U'╬', 0xCE},   {U'█', 0xDB},   {U'ß', 0xE1},   {U'Ω', 0xEA},   {U'∩', 0xEF}, {U'≡', 0xF0},
        {U'■', 0xFE},   {0x00A0, 0xFF},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(codePointFromCp437(static_cast<std::uint8_t>(c.code)), c.codePoint) << c.code;
        EXPECT_EQ(cp437FromCodePoint(c.codePoint), static_cast<std::uint8_t>(c.code)) << c.code;
    }
}

TEST(Codepage, EveryCodeRoundTripsThroughItsOwnCodePoint) {
    std::set<char32_t> seen;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
        const char32_t codePoint = codePointFromCp437(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(codePoint).second) << "code point used twice, code " << code;
        EXPECT_EQ(cp437FromCodePoint(codePoint), static_cast<std::uint8_t>(code)) << code;
    }
}

TEST(Codepage, ControlCharactersAndLookAlikesStandForTheirCode) {
    // One way only: code 0x0D converts back to the note U+266A, not to a carriage return.
    EXPECT_EQ(cp437FromCodePoint(U'\r'), 0x0D);
    EXPECT_EQ(cp437FromCodePoint(U'\b'), 0x08);
    EXPECT_EQ(cp437FromCodePoint(0x2126), 0xEA);  // ohm sign as Omega
    EXPECT_EQ(cp437FromCodePoint(0x03B2), 0xE1);  // Greek beta as sharp s
}

TEST(Codepage, TextsConvertWithUnknownAndMalformedAsQuestionMark) {
    // The literal is split because a hex escape takes in every hex digit after it, and the "e"
    // would become part of \xE1.
    EXPECT_EQ(utf8ToCp437("Grüße Ω"),
              "Gr\x81\xE1"
              "e \xEA");
    EXPECT_EQ(utf8ToCp437("€ab☃"), "?ab?");
    EXPECT_EQ(utf8ToCp437("a\xC3"), "a?");  // cut-off sequence
    EXPECT_EQ(utf8ToCp437("\xFF"
                          "b"),
              "?b");  // no lead byte
    EXPECT_EQ(utf8ToCp437("\xE2\x88"
                          "x"),
              "?x");  // broken continuation keeps the next letter
    EXPECT_EQ(cp437ToUtf8("\x84\x94\x81\xE1 \xEF"), "äöüß ∩");
    // The length is given because a string made from the bare literal would end at the zero byte.
    EXPECT_EQ(cp437ToUtf8(std::string("\0A", 2)), std::string("\0A", 2));
}

}  // namespace
