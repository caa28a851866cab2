// The text helpers every layer reads the user's values with and quotes them back by.
#include "platform/text_values.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

TEST(TextValues, TrimmedDropsBlanksTabsAndCarriageReturnsAtBothEnds) {
    EXPECT_EQ(trimmed(" \t Left = p\r"), "Left = p");
    EXPECT_EQ(trimmed("\r\n"), "\n");  // only the ends' blanks: a line break is no blank
    EXPECT_EQ(trimmed(" \t\r "), "");
    EXPECT_EQ(trimmed("a b"), "a b");
}

TEST(TextValues, NumbersAreWholeDecimalsOfTheirTypeAndRange) {
    EXPECT_EQ(parseNumber<int>("-42"), -42);
    EXPECT_EQ(parseNumber<unsigned>("4294967295"), 4294967295u);
    for (const std::string_view bad :
         {""sv, " 1"sv, "1 "sv, "+1"sv, "0x10"sv, "1.5"sv, "2147483648"sv}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseNumber<int>(bad));
    }
    EXPECT_FALSE(parseNumber<unsigned>("-1"));
    EXPECT_EQ(parseNumber("8", 1, 8), 8);
    EXPECT_FALSE(parseNumber("9", 1, 8));
    EXPECT_FALSE(parseNumber("0", 1, 8));
}

TEST(TextValues, QuotedShowsControlBytesQuotesAndBackslashesSafely) {
    EXPECT_EQ(quoted("Rigth"), "\"Rigth\"");
    EXPECT_EQ(quoted("\x1b[2J\0a\x7f"sv), "\"\\x1B[2J\\x00a\\x7F\"");
    EXPECT_EQ(quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quoted("Ä"), "\"Ä\"");  // UTF-8 stays as it is
    // Bytes that are not UTF-8 (Latin-1, a cut character, an overlong form, a C1 control).
    EXPECT_EQ(quoted("Gr\xFC\xDF"
                     "e \xC3 \xC0\xAF \xC2\x9B"sv),
              "\"Gr\\xFC\\xDFe \\xC3 \\xC0\\xAF \\xC2\\x9B\"");
    // A long text is cut after its first characters, by characters, not bytes.
    EXPECT_EQ(quoted(std::string_view(std::string(60000, 'x'))),
              "\"" + std::string(60, 'x') + "…\"");
    std::string umlauts;
    for (int i = 0; i < 70; ++i) umlauts += "ö";
    std::string shown;
    for (int i = 0; i < 60; ++i) shown += "ö";
    EXPECT_EQ(quoted(std::string_view(umlauts)), "\"" + shown + "…\"");
}

}  // namespace
