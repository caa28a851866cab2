/*
 * Turns argument lists, given without the program's name, into either a filled CommandLine or one
 * line of error text, and checks which of the two comes back. Accepted lists are compared field by
 * field. Refused ones run through a table that pairs the arguments with the exact message. The
 * last test holds the usage text against a list of options. Each test parses its own arguments, so
 * the order of the tests does not matter.
 */
#include "runner/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lets a test write its arguments as a braced list. The views point at string literals, so they
// stay valid after the vector is gone.
CommandLineParse parse(const std::vector<std::string_view>& args) {
    return parseCommandLine(args);
}

TEST(CommandLine, NoOptionsOpensAWindowWithDefaults) {
    const CommandLineParse parsed = parse({});
    // An ASSERT, because the next line dereferences the result, which is empty after a refused
    // parse; the message then shows why.
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    const CommandLine& line = *parsed.commandLine;
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.headless);
    EXPECT_FALSE(line.keys);
    EXPECT_EQ(line.settlePolls, 200);
    // 0 means that no scale was given. It cannot come from the option itself, which accepts only 1
    // to 8.
    EXPECT_EQ(line.scale, 0);
    EXPECT_FALSE(line.mute);
    EXPECT_FALSE(line.tracePath || line.recordPath || line.playPath || line.screenshot ||
                 line.framesDir);
}

TEST(CommandLine, HeadlessRunTakesAllItsValues) {
    const CommandLineParse parsed =
        parse({"--headless", "--keys", "--help", "--settle", "7", "--screenshot", "a.png",
               "--frames", "dir", "--trace", "t.txt"});
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    const CommandLine& line = *parsed.commandLine;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.keys, "--help");  // a key text may look like an option
    // --help was used up as the value of --keys and must not count a second time as an option.
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.settlePolls, 7);
    EXPECT_EQ(line.screenshot, "a.png");
    EXPECT_EQ(line.framesDir, "dir");
    EXPECT_EQ(line.tracePath, "t.txt");
}

TEST(CommandLine, WindowRunTakesAllItsValues) {
    // 8 is the largest scale accepted; the table of errors below has 9 refused.
    const CommandLineParse parsed =
        parse({"--scale", "8", "--mute", "--record", "r.txt", "--trace", "t.txt"});
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_EQ(parsed.commandLine->scale, 8);
    EXPECT_TRUE(parsed.commandLine->mute);
    EXPECT_EQ(parsed.commandLine->recordPath, "r.txt");
    EXPECT_EQ(parsed.commandLine->tracePath, "t.txt");
}

TEST(CommandLine, PlayWorksWithAndWithoutAWindow) {
    for (const bool headless : {false, true}) {
        std::vector<std::string_view> args = {"--play", "game.rec"};
        // The mode comes after the option that is used with it, so the parser cannot rely on
        // having seen --headless first.
        if (headless) args.push_back("--headless");
        const CommandLineParse parsed = parse(args);
        ASSERT_TRUE(parsed.commandLine) << parsed.error;
        EXPECT_EQ(parsed.commandLine->playPath, "game.rec");
        EXPECT_EQ(parsed.commandLine->headless, headless);
    }
}

TEST(CommandLine, HelpWinsOverEverythingButUnknownOptions) {
    // --headless with --record is refused on its own, as the table below shows; --help lifts that
    // check.
    const CommandLineParse parsed = parse({"--headless", "--record", "r", "--help"});
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_TRUE(parsed.commandLine->help);
    // Parsing goes on after --help, so an unknown option behind it is still found.
    EXPECT_FALSE(parse({"--help", "--bogus"}).commandLine);
}

// The error is the whole expected text, without the program's name in front or a newline at the
// end.
struct BadCase {
    std::vector<std::string_view> args;
    const char* error;
};

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithOneLineNamingIt) {
    const CommandLineParse parsed = parse(GetParam().args);
    EXPECT_FALSE(parsed.commandLine);
    EXPECT_EQ(parsed.error, GetParam().error);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// An option that takes a value takes the next argument whatever it looks like, so "-3" is reported
// as a bad number and not as an unknown option. Numbers must be valid as a whole: "5x" is not read
// as 5, and 99999999999, too large for a 32-bit int, is refused rather than cut down. An empty
// file name gets the same message as a missing one, while an empty scale counts as a value out of
// range. Conflicts are found in either order, as with --mute before --headless.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadCommandLine,
    testing::Values(
        BadCase{{"--bogus"}, "unknown option \"--bogus\""},
        BadCase{{"-h"}, "unknown option \"-h\""},
        BadCase{{"game.rec"}, "unexpected argument \"game.rec\""},
        BadCase{{"--headless", "--keys"}, "--keys needs a key text"},
        BadCase{{"--headless", "--settle"}, "--settle needs a number"},
        BadCase{{"--headless", "--settle", "0"},
                "--settle needs a number of at least 1, not \"0\""},
        BadCase{{"--headless", "--settle", "5x"},
                "--settle needs a number of at least 1, not \"5x\""},
        BadCase{{"--headless", "--settle", "-3"},
                "--settle needs a number of at least 1, not \"-3\""},
        BadCase{{"--headless", "--settle", "99999999999"},
                "--settle needs a number of at least 1, not \"99999999999\""},
        BadCase{{"--scale"}, "--scale needs a number"},
        BadCase{{"--scale", "0"}, "--scale needs a number from 1 to 8, not \"0\""},
        BadCase{{"--scale", "9"}, "--scale needs a number from 1 to 8, not \"9\""},
        BadCase{{"--scale", ""}, "--scale needs a number from 1 to 8, not \"\""},
        BadCase{{"--headless", "--screenshot"}, "--screenshot needs a file name"},
        BadCase{{"--headless", "--frames", ""}, "--frames needs a file name"},
        BadCase{{"--trace"}, "--trace needs a file name"},
        BadCase{{"--record"}, "--record needs a file name"},
        BadCase{{"--play"}, "--play needs a file name"},
        BadCase{{"--trace", "a", "--trace", "b"}, "--trace given twice"},
        BadCase{{"--headless", "--keys", "a", "--keys", "b"}, "--keys given twice"},
        BadCase{{"--keys", "pq"}, "--keys needs --headless"},
        BadCase{{"--settle", "5"}, "--settle needs --headless"},
        BadCase{{"--screenshot", "a.png"}, "--screenshot needs --headless"},
        BadCase{{"--frames", "d"}, "--frames needs --headless"},
        BadCase{{"--headless", "--record", "r"}, "--record needs a window (not --headless)"},
        BadCase{{"--headless", "--scale", "2"}, "--scale needs a window (not --headless)"},
        BadCase{{"--mute", "--headless"}, "--mute needs a window (not --headless)"},
        BadCase{{"--headless", "--keys", "x", "--play", "p"},
                "--keys and --play exclude each other"},
        BadCase{{"--record", "r", "--play", "p"}, "--record and --play exclude each other"}));

TEST(CommandLine, UsageNamesTheProgramAndEveryOption) {
    const std::string usage = usageText("lesen");
    EXPECT_TRUE(usage.starts_with("usage: lesen ")) << usage;
    // The placeholders are part of the search, so the usage must also show what each option takes.
    // The list is kept by hand: a new option is checked only once it is added here.
    for (const char* option :
         {"--help", "--headless", "--keys STRING", "--settle N", "--screenshot FILE.png",
          "--frames DIR", "--trace FILE", "--record FILE", "--play FILE", "--scale N", "--mute"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
