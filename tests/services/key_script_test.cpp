/*
 * Checks that key texts and key recordings turn into scripted keys, each tied to the poll that
 * receives it, and that scripts are written back to text without loss. Text goes through a parser
 * that gives either a script or an error message; two helpers flatten a script into lists of keys
 * and polls for comparison. A key text places its keys on successive polls from poll 1, while a
 * recording line can first let a number of polls pass without a key. The parameterised suites
 * cover key texts, and the later tests cover recordings, their language line, limits and storage.
 */
#include "services/key_script.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A failed parse gives an empty list instead of a null dereference, so it looks the same here as a
// text without keys. Tests that must tell the two apart check `script` first.
std::vector<std::string> keysOf(const KeyScriptParse& parsed) {
    std::vector<std::string> keys;
    if (parsed.script) {
        for (const ScriptedKey& key : parsed.script->keys()) keys.push_back(key.key);
    }
    return keys;
}

// Takes the script itself, so callers dereference the parse result and must have asserted
// beforehand that it holds one.
std::vector<std::int64_t> pollsOf(const KeyScript& script) {
    std::vector<std::int64_t> polls;
    for (const ScriptedKey& key : script.keys()) polls.push_back(key.poll);
    return polls;
}

// The keys are std::string because one key may be two bytes with a leading NUL. The text is a C
// string and ends at its first NUL, so a NUL inside the text needs its own test.
struct KeyTextCase {
    const char* text;
    std::vector<std::string> keys;
};

class KeyText : public testing::TestWithParam<KeyTextCase> {};

TEST_P(KeyText, GivesItsKeysOnePerPollFromPollOne) {
    const KeyScriptParse parsed = parseKeyText(GetParam().text);
    // ASSERT and not EXPECT: the script is dereferenced further down, and a failed parse must end
    // the test here.
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(keysOf(parsed), GetParam().keys);
    std::vector<std::int64_t> expectedPolls;
    for (std::size_t i = 0; i < GetParam().keys.size(); ++i) {
        // Polls count from 1, so the four keys of "pq a" are expected at polls 1, 2, 3 and 4.
        expectedPolls.push_back(static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(pollsOf(*parsed.script), expectedPolls);
}

// A doubled backslash reaches the parser as one, so these are its own escapes; a single one is
// resolved by C++ into a raw byte. The escape \n yields a carriage return, not a line feed. Text
// outside ASCII is read as UTF-8 and becomes one code page 437 byte, and two different characters,
// the Greek omega and the ohm sign, share the byte EA.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyText,
    testing::Values(KeyTextCase{"", {}}, KeyTextCase{"pq a", {"p", "q", " ", "a"}},
                    KeyTextCase{"j\\n", {"j", "\r"}},
                    KeyTextCase{"\\b\\e\\\\", {"\x08", "\x1b", "\\"}},
                    KeyTextCase{"\\x41\\x0d\\xff\\x20", {"A", "\r", "\xff", " "}},
                    KeyTextCase{"\\x00\\x48", {"\0\x48"s}},  // an arrow key: 0 and its scan code
                    KeyTextCase{"ä\xc3\x9f\xce\xa9", {"\x84", "\xe1", "\xea"}},  // ä ß Ω
                    KeyTextCase{"\xe2\x84\xa6", {"\xea"}}),
    [](const testing::TestParamInfo<KeyTextCase>& point) {
        // GoogleTest wants unique names of letters, digits and underscores, which texts full of
        // backslashes are not, so the name is derived from index and text.
        return caseName(point.index, point.param.text);
    });  // the ohm sign looks the same

struct KeyErrorCase {
    const char* text;
    const char* error;
};

class KeyTextError : public testing::TestWithParam<KeyErrorCase> {};

// Positions count characters from 1, not bytes: in "äö€" the euro sign is at position 3 although
// it starts at byte 5. An escape counts with every character written for it, and a fault in one is
// reported at its backslash.
TEST_P(KeyTextError, NamesTheCharacterPosition) {
    const KeyScriptParse parsed = parseKeyText(GetParam().text);
    EXPECT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// In "\\nä\\e\xff" the escapes take two positions each and the ä one, so the bad byte is at 6. A
// missing scan code is reported where its \x00 begins, not where the second escape was expected.
INSTANTIATE_TEST_SUITE_P(
    Errors, KeyTextError,
    testing::Values(KeyErrorCase{"ab\\q", "position 3: unknown escape \"\\q\""},
                    KeyErrorCase{"p\\", "position 2: backslash at the end"},
                    KeyErrorCase{"\\x4", "position 1: \\x needs two hex digits"},
                    KeyErrorCase{"pp\\xg1", "position 3: \\x needs two hex digits"},
                    KeyErrorCase{"\\x00p", "position 1: \\x00 needs a scan code \\xHH after it"},
                    KeyErrorCase{"äö€", "position 3: \"€\" is not in code page 437"},
                    KeyErrorCase{"\\nä\\e\xff", "position 6: invalid UTF-8"},
                    KeyErrorCase{"a\xc3", "position 2: invalid UTF-8"},      // cut short
                    KeyErrorCase{"a\xc0\x80", "position 2: invalid UTF-8"},  // overlong
                    KeyErrorCase{"\xed\xa0\x80", "position 1: invalid UTF-8"}),
    [](const testing::TestParamInfo<KeyErrorCase>& point) {
        return caseName(point.index, point.param.text);
    });  // a surrogate

TEST(KeyTextNul, NulCharacterIsNoKey) {
    // The s suffix keeps the NUL and the c after it. As a plain C string the text would end after
    // "ab" and parse without an error.
    const KeyScriptParse parsed = parseKeyText("ab\0c"s);
    EXPECT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error, "position 3: a NUL character is no key");
}

struct DescribeCase {
    std::string key;
    const char* written;
};

class DescribeKey : public testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeKey, WritesTheKeyAsAKeyText) {
    EXPECT_EQ(describeKey(GetParam().key), GetParam().written);
}

// Comparing with a list of exactly one key also catches a written form that fails to parse, which
// gives no keys, or one that splits into several.
TEST_P(DescribeKey, ReadsBackAsTheSameKey) {
    EXPECT_EQ(keysOf(parseKeyText(describeKey(GetParam().key))),
              std::vector<std::string>{GetParam().key});
}

// The carriage return owns the short form \n, so a line feed has to be written \x0A. Letters such
// as ä and Ω are written as themselves in UTF-8, while the bytes B3 and DB come out as hex with
// capital digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, DescribeKey,
    testing::Values(DescribeCase{"p", "p"}, DescribeCase{" ", " "}, DescribeCase{"~", "~"},
                    DescribeCase{"\r", "\\n"}, DescribeCase{"\x08", "\\b"},
                    DescribeCase{"\x1b", "\\e"}, DescribeCase{"\\", "\\\\"},
                    DescribeCase{"\t", "\\x09"}, DescribeCase{"\n", "\\x0A"},
                    DescribeCase{"\x7f", "\\x7F"}, DescribeCase{"\x84", "ä"},
                    DescribeCase{"\x9a", "Ü"}, DescribeCase{"\xe1", "ß"}, DescribeCase{"\xea", "Ω"},
                    DescribeCase{"\xb3", "\\xB3"}, DescribeCase{"\xdb", "\\xDB"},
                    DescribeCase{"\0\x48"s, "\\x00\\x48"}, DescribeCase{"\0\0"s, "\\x00\\x00"}),
    [](const testing::TestParamInfo<DescribeCase>& point) {
        return caseName(point.index, point.param.written);
    });

TEST(Recording, ReadsEmptyPollsKeysAndComments) {
    // Whatever follows the blank or tab after the keys is a remark, so "intro" and "title" add no
    // keys. A space meant as a key is therefore written \x20. The last line has no line end and
    // must still be read.
    const KeyScriptParse parsed = parseRecording(
        "# morvax key recording\n"
        "+0 xxxx      intro\n"
        "\n"
        "   # an indented comment\n"
        "+3 -\ttitle\r\n"
        "+0 p\\x20\\n\n"
        "+12 \\x00\\x4Bä");
    ASSERT_TRUE(parsed.script) << parsed.error;
    // The outer parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ(keysOf(parsed), (std::vector<std::string>{"x", "x", "x", "x", "-", "p", " ", "\r",
                                                        "\0\x4b"s, "\x84"}));
    // "+N" lets N polls pass before the line's first key, counted from the last key before it.
    // After polls 1 to 4, "+3" skips 5 to 7 and puts "-" at 8; after 11, "+12" skips 12 to 23 and
    // its two keys fall on 24 and 25.
    EXPECT_EQ(pollsOf(*parsed.script),
              (std::vector<std::int64_t>{1, 2, 3, 4, 8, 9, 10, 11, 24, 25}));
}

TEST(Recording, EmptyFileHasNoKeys) {
    for (const char* text : {"", "# morvax key recording\n", "\n\n  \n"}) {
        const KeyScriptParse parsed = parseRecording(text);
        ASSERT_TRUE(parsed.script) << text;
        // No keys is a successful parse: the script is present and empty, unlike the missing
        // script of an error.
        EXPECT_TRUE(parsed.script->empty());
    }
}

TEST(Recording, MalformedLinesNameTheLine) {
    // Comment and blank lines count towards the line number. Faults inside the keys also give a
    // position, counted from the first key character and not from the "+": in "+1 b\\q" the bad
    // escape is at position 2.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"+0 a\np\n", "line 2: expected \"+N KEYS\" or a # comment"},
        {"# c\n\n+x a\n", "line 3: missing poll count after \"+\""},
        {"+5\n", "line 1: missing keys after \"+N\""},
        {"+5   \n", "line 1: missing keys after \"+N\""},
        {"+5a\n", "line 1: expected a blank after the poll count"},
        {"+0 a\n+1 b\\q\n", "line 2: keys position 2: unknown escape \"\\q\""},
        {"+0 €\n", "line 1: keys position 1: \"€\" is not in code page 437"},
        {"+1234567890123 a\n", "line 1: poll count above 1000000000, the most one line may wait"},
    };
    for (const auto& [text, error] : cases) {
        const KeyScriptParse parsed = parseRecording(text);
        EXPECT_FALSE(parsed.script) << text;
        EXPECT_EQ(parsed.error, error) << text;
    }
}

TEST(Recording, RoundTripKeepsEveryKeyAtItsPoll) {
    KeyScript script;
    // Includes keys that also have a meaning in the format, such as the space, "#", "+" and
    // backslash, and one two-byte key with a NUL.
    const std::vector<std::string> keys = {"x",    " ",    "\\", "\r", "\x08", "\x1b",    "\x84",
                                           "\xea", "\xdb", "\t", "#",  "+",    "\0\x50"s, "\x01"};
    std::int64_t poll = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Every third key directly follows its predecessor, the others leave a gap of i * 7 polls:
        // the first keys land on polls 1, 9, 24, 25 and 54.
        poll +=
            1 + static_cast<std::int64_t>(i % 3 == 0 ? 0 : i * 7);  // runs of neighbours and gaps
        script.append(poll, keys[i]);
    }
    // A long run of neighbouring keys, longer than one line holds.
    for (int i = 0; i < 100; ++i) script.append(++poll, i % 2 == 0 ? "p" : "q");

    const std::string text = formatRecording(script);
    EXPECT_TRUE(text.starts_with("# morvax key recording\n"));
    const KeyScriptParse parsed = parseRecording(text);
    ASSERT_TRUE(parsed.script) << parsed.error << "\n" << text;
    const std::vector<ScriptedKey> read = parsed.script->keys();
    const std::vector<ScriptedKey> written = script.keys();
    // Must stop on a mismatch, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read[i].poll, written[i].poll) << i;
        EXPECT_EQ(read[i].key, written[i].key) << i;
    }
}

TEST(Recording, FormatsRunsOfKeysOnOneLine) {
    // Neighbouring polls share a line, and a gap starts a new one with the number of polls
    // between: 7 - 3 - 1 = 3 and 20 - 8 - 1 = 11. The space becomes \x20 here, though describeKey
    // leaves it bare, because a bare blank would end the keys.
    KeyScript script{{{1, "x"}, {2, "x"}, {3, " "}, {7, "-"}, {8, "\r"}, {20, "\x84"}}};
    EXPECT_EQ(formatRecording(script),
              "# morvax key recording\n"
              "+0 xx\\x20\n"
              "+3 -\\n\n"
              "+11 ä\n");
    EXPECT_EQ(formatRecording(KeyScript{}), "# morvax key recording\n");
}

// A recording names its language in a comment above its first key line; one that names none
// (every recording made before there was a choice) is German.
TEST(Recording, TheLanguageLineAboveTheKeysNamesTheLanguage) {
    struct Case {
        std::string text;
        std::optional<Language> language;
    };
    // An unknown language or a differently worded comment is no error: the recording still parses
    // and just names no language.
    const std::vector<Case> cases = {
        {"# morvax key recording\n+0 xx\n", std::nullopt},
        {"# morvax key recording\n# language: en\n+0 xx\n", Language::English},
        {"# morvax key recording\n# language: de\n+0 xx\n", Language::German},
        {"\xEF\xBB\xBF#language:en\r\n+0 xx\r\n", Language::English},
        {"  #   language:   en  \r+0 xx", Language::English},
        {"# language: en", Language::English},  // the last line needs no line end
        {"# language: fr\n+0 xx\n", std::nullopt},
        {"# language: english\n+0 xx\n", std::nullopt},
        {"# the language: en\n+0 xx\n", std::nullopt},
        // Below the first key line it is a comment like any other.
        {"+0 xx\n# language: en\n", std::nullopt},
        {"+0 xx # language: en\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyScriptParse whole = parseRecording(c.text);
        ASSERT_TRUE(whole.script) << whole.error;
        EXPECT_EQ(whole.language, c.language);
        // The same, read a byte at a time as a slow pipe gives it.
        RecordingReader reader;
        // Each view covers a loop variable that is gone after the pass, so the reader has to take
        // over what it needs during the call. Single bytes also split the byte-order mark and the
        // \r\n pair across calls.
        for (const char b : c.text) reader.feed(std::string_view(&b, 1));
        EXPECT_EQ(reader.finish().language, c.language);
    }
}

TEST(Recording, AnEnglishRecordingSaysSoInItsSecondLine) {
    const KeyScript script{{{1, "x"}, {2, "-"}}};
    const std::string english = formatRecording(script, Language::English);
    EXPECT_EQ(english, "# morvax key recording\n# language: en\n+0 x-\n");
    EXPECT_EQ(parseRecording(english).language, Language::English);
    EXPECT_EQ(parseRecording(english).script->keys().size(), 2u);
    // German is written as recordings always were.
    EXPECT_EQ(formatRecording(script, Language::German), formatRecording(script));
    EXPECT_EQ(formatRecording(script), "# morvax key recording\n+0 x-\n");
}

TEST(Recording, LimitsAreRefusedOnTheirLineAndNoCountOverflows) {
    const KeyScriptLimits small{.maxKeys = 5, .maxPollsPerLine = 100, .maxTotalPolls = 250};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"+100 x\n+101 y\n", "line 2: poll count above 100, the most one line may wait"},
        // 100 + 1 + 100 + 1 = 202 polls, then 100 more would pass 250.
        {"+100 x\n+100 y\n+100 z\n",
         "line 3: the polls add up to more than 250, the most a recording may count"},
        {"+0 abc\n+0 de\n+0 f\n",
         "line 3: keys position 1: more than 5 keys, the most a script may hold"},
        // Digits without end are refused as soon as they pass the limit, never overflowing.
        {"+" + std::string(100, '9') + " x\n", "line 1: poll count above 100, *"},
    };
    for (const auto& [text, error] : cases) {
        const KeyScriptParse parsed = parseRecording(text, small);
        EXPECT_FALSE(parsed.script) << text;
        // A "*" ends the part of the message that must match.
        const std::size_t star = error.find('*');
        // With a "*" only the text before it is compared, so the rest of the message may vary;
        // without one the whole message must match.
        if (star == std::string::npos) {
            EXPECT_EQ(parsed.error, error);
        } else {
            EXPECT_TRUE(parsed.error.starts_with(error.substr(0, star))) << parsed.error;
        }
    }
    // Right at the limits everything is read.
    const KeyScriptParse full = parseRecording("+100 x\n+100 y\n+47 z\n", small);
    ASSERT_TRUE(full.script) << full.error;
    // Each key takes a poll of its own besides the gap before it: 100 + 1 + 100 + 1 + 47 + 1 =
    // 250, exactly the total allowed.
    EXPECT_EQ(full.script->lastPoll(), 250);
    EXPECT_EQ(parseKeyText("abcdef", small).error,
              "position 6: more than 5 keys, the most a script may hold");
}

TEST(Recording, ByteOrderMarkAndBareCarriageReturnsAreReadAsText) {
    const std::string plain = "# keys\n+0 ab\n\n+3 c  comment\n";
    const std::vector<std::string> sameRecording = {
        "\xEF\xBB\xBF" + plain,
        "# keys\r+0 ab\r\r+3 c  comment\r",
        "# keys\r\n+0 ab\r\n\r\n+3 c  comment",
    };
    const KeyScriptParse expected = parseRecording(plain);
    ASSERT_TRUE(expected.script) << expected.error;
    for (const std::string& text : sameRecording) {
        const KeyScriptParse parsed = parseRecording(text);
        ASSERT_TRUE(parsed.script) << parsed.error;
        EXPECT_EQ(keysOf(parsed), keysOf(expected));
        EXPECT_EQ(pollsOf(*parsed.script), pollsOf(*expected.script));
    }
    // Lines are counted the same way too.
    EXPECT_EQ(parseRecording("+0 a\r\rbad\r").error, "line 3: expected \"+N KEYS\" or a # comment");
    EXPECT_EQ(parseRecording("\xEF\xBB\xBF+0 a\r\n+x\n").error,
              "line 2: missing poll count after \"+\"");
    // A byte-order mark anywhere else is no key of code page 437.
    EXPECT_FALSE(parseRecording("+0 a\n\xEF\xBB\xBF+0 b\n").script);
}

// A recording takes a few bytes a key, whatever the length of its lines.
TEST(Recording, KeysTakeAFewBytesEach) {
    std::string line = "+0 ";
    // Every seventh key is an arrow key, eight characters of text for a single two-byte key, so
    // the line holds 100000 keys but far more characters.
    for (int i = 0; i < 100000; ++i) line += i % 7 == 0 ? "\\x00\\x48" : "p";
    std::string text = line + "\n";
    for (int i = 0; i < 1000; ++i) text += "+300 q\n";  // gaps that need two bytes
    const KeyScriptParse parsed = parseRecording(text);
    ASSERT_TRUE(parsed.script) << parsed.error;
    ASSERT_EQ(parsed.script->size(), 101000u);
    // The bound is an average of four bytes over all keys, 404000 in total, covering the key bytes
    // and the gaps together. Storing a ScriptedKey with its 64-bit poll for each key would exceed
    // it.
    EXPECT_LE(parsed.script->storedBytes(), 4 * parsed.script->size());
}

}  // namespace
