/*
 * Checks how a list of arguments becomes a CommandLine, and what the help and version texts say.
 * Each test hands its arguments to parse and gets a Result, which holds either the values or a
 * failure with a message and an exit code. Accepted lines come first, then a table of refused ones
 * with their exact messages. After that the option table is held against both the parser and the
 * help, so that an option described there but not taken is noticed. The tests share no state and
 * can run in any order.
 */
#include "runner/command_line.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

// Lets a test write its arguments as a braced list. The list leaves out the program's own name, so
// an empty one stands for a call without options.
Result<CommandLine> parse(const std::vector<std::string_view>& args) {
    return parseCommandLine(args);
}

TEST(CommandLine, NoOptionsOpensAWindowWithDefaults) {
    const Result<CommandLine> parsed = parse({});
    // This has to be ASSERT and not EXPECT: the result is dereferenced next, and a refused line
    // has no CommandLine to read. The failure's message tells why it was refused.
    ASSERT_TRUE(parsed) << parsed.failure().message;
    const CommandLine& line = *parsed;
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.headless);
    // Without --keys the value stays unset. That differs from an empty key text, which is a valid
    // value in the cases further down.
    EXPECT_FALSE(line.keys);
    EXPECT_EQ(line.settlePolls, 200);
    // Scale 0 can only mean that no --scale was given, because the parser refuses a 0 typed by the
    // user.
    EXPECT_EQ(line.scale, 0);
    EXPECT_FALSE(line.mute);
    EXPECT_FALSE(line.fullscreen);
    EXPECT_FALSE(line.noSettings);
    EXPECT_FALSE(line.language);
    EXPECT_FALSE(line.tracePath || line.recordPath || line.playPath || line.screenshot ||
                 line.framesDir);
}

TEST(CommandLine, HeadlessRunTakesAllItsValues) {
    const Result<CommandLine> parsed =
        parse({"--headless", "--keys", "--help", "--settle", "7", "--screenshot", "a.png",
               "--frames", "dir", "--trace", "t.txt"});
    ASSERT_TRUE(parsed) << parsed.failure().message;
    const CommandLine& line = *parsed;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.keys, "--help");  // a key text may look like an option
    // The argument after --keys was used up as its value, so it must not switch the help on as
    // well.
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.settlePolls, 7);
    EXPECT_EQ(line.screenshot, "a.png");
    EXPECT_EQ(line.framesDir, "dir");
    EXPECT_EQ(line.tracePath, "t.txt");
}

TEST(CommandLine, LanguageIsGermanOrEnglishWithOrWithoutAWindow) {
    // Some options need --headless and others need a window; --language is tied to neither, so it
    // has to pass in both rounds.
    for (const bool headless : {false, true}) {
        std::vector<std::string_view> args = {"--language", "en"};
        if (headless) args.emplace_back("--headless");
        const Result<CommandLine> english = parse(args);
        ASSERT_TRUE(english) << english.failure().message;
        EXPECT_EQ(english->language, Language::English);
        const Result<CommandLine> german = parse({"--language=de"});
        ASSERT_TRUE(german) << german.failure().message;
        EXPECT_EQ(german->language, Language::German);
    }
}

TEST(CommandLine, WindowRunTakesAllItsValues) {
    // None of these may come with --headless here: --scale, --fullscreen, --mute, --record and
    // --show-captions are refused with it when given without --continue.
    const Result<CommandLine> parsed =
        parse({"--scale", "8", "--fullscreen", "--mute", "--no-settings", "--record", "r.txt",
               "--trace", "t.txt", "--show-captions"});
    ASSERT_TRUE(parsed) << parsed.failure().message;
    EXPECT_EQ(parsed->scale, 8);
    EXPECT_TRUE(parsed->showCaptions);
    EXPECT_TRUE(parsed->fullscreen);
    EXPECT_TRUE(parsed->mute);
    EXPECT_TRUE(parsed->noSettings);
    EXPECT_EQ(parsed->recordPath, "r.txt");
    EXPECT_EQ(parsed->tracePath, "t.txt");
}

// Every option that takes a value takes it as the next argument or after "=", the same way.
TEST(CommandLine, ValueFollowsAsNextArgumentOrAfterEquals) {
    // One command line written in both ways, which must give the same result.
    struct Case {
        std::vector<std::string_view> separate;
        std::vector<std::string_view> joined;
    };
    const std::vector<Case> cases = {
        {{"--scale", "3"}, {"--scale=3"}},
        {{"--record", "a=b.rec"}, {"--record=a=b.rec"}},  // only the first "=" splits
        {{"--play", "p.rec"}, {"--play=p.rec"}},
        {{"--trace", "t.txt"}, {"--trace=t.txt"}},
        {{"--headless", "--keys", "pq"}, {"--headless", "--keys=pq"}},
        {{"--headless", "--keys", ""}, {"--headless", "--keys="}},
        {{"--headless", "--keys", "--x=y"}, {"--headless", "--keys=--x=y"}},
        {{"--headless", "--settle", "9"}, {"--headless", "--settle=9"}},
        {{"--headless", "--screenshot", "s.png"}, {"--headless", "--screenshot=s.png"}},
        {{"--headless", "--frames", "d"}, {"--headless", "--frames=d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.joined.back()));
        const Result<CommandLine> separate = parse(c.separate);
        const Result<CommandLine> joined = parse(c.joined);
        ASSERT_TRUE(separate) << separate.failure().message;
        ASSERT_TRUE(joined) << joined.failure().message;
        const CommandLine& a = *separate;
        const CommandLine& b = *joined;
        // All eight values are compared in each case, not just the one that the case sets, so a
        // value that lands in the wrong field in one of the two forms is caught too.
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_EQ(a.recordPath, b.recordPath);
        EXPECT_EQ(a.playPath, b.playPath);
        EXPECT_EQ(a.tracePath, b.tracePath);
        EXPECT_EQ(a.keys, b.keys);
        EXPECT_EQ(a.settlePolls, b.settlePolls);
        EXPECT_EQ(a.screenshot, b.screenshot);
        EXPECT_EQ(a.framesDir, b.framesDir);
    }
    // The loop only shows that both forms agree, and they could agree on a wrong value. These
    // three are therefore checked against the text itself.
    EXPECT_EQ(parse({"--record=a=b.rec"})->recordPath, "a=b.rec");
    EXPECT_EQ(parse({"--headless", "--keys=--x=y"})->keys, "--x=y");
    EXPECT_EQ(parse({"--scale=3"})->scale, 3);
}

// "--" ends the options; a value may still be "--" itself.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    // Each entry pairs the arguments with the scale expected from them; 0 is the value left when
    // no --scale is given.
    const std::vector<std::pair<std::vector<std::string_view>, int>> cases = {
        {{"--"}, 0},
        {{"--scale", "2", "--"}, 2},
        {{"--scale", "99", "--"}, 99},  // above 8: the window fits it to the screen
    };
    for (const auto& [args, scale] : cases) {
        SCOPED_TRACE(std::string(args.front()));
        const Result<CommandLine> parsed = parse(args);
        ASSERT_TRUE(parsed) << parsed.failure().message;
        EXPECT_EQ(parsed->scale, scale);
        EXPECT_FALSE(parsed->help);
    }
    // The first "--" is the value of --keys, as an option with a value takes the next argument
    // whatever it looks like. Only the second one ends the options.
    const Result<CommandLine> keys = parse({"--headless", "--keys", "--", "--"});
    ASSERT_TRUE(keys) << keys.failure().message;
    EXPECT_EQ(keys->keys, "--");
}

TEST(CommandLine, ShortAndLongHelpAndVersion) {
    // The inner pair gives the expected help and version flags, in that order.
    const std::vector<std::pair<std::vector<std::string_view>, std::pair<bool, bool>>> cases = {
        {{"-h"}, {true, false}},
        {{"--help"}, {true, false}},
        {{"-V"}, {false, true}},
        {{"--version"}, {false, true}},
        {{"--headless", "--scale", "2", "-V"}, {false, true}},  // wins over a bad combination
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(std::string(args.back()));
        const Result<CommandLine> parsed = parse(args);
        ASSERT_TRUE(parsed) << parsed.failure().message;
        EXPECT_EQ(parsed->help, expected.first);
        EXPECT_EQ(parsed->version, expected.second);
    }
}

TEST(CommandLine, PlayWorksWithAndWithoutAWindow) {
    for (const bool headless : {false, true}) {
        std::vector<std::string_view> args = {"--play", "game.rec"};
        if (headless) args.emplace_back("--headless");
        const Result<CommandLine> parsed = parse(args);
        ASSERT_TRUE(parsed) << parsed.failure().message;
        EXPECT_EQ(parsed->playPath, "game.rec");
        EXPECT_EQ(parsed->headless, headless);
    }
}

// --continue goes on from a recording with or without a window; headless, what --keys, --play
// and --record say come after it, and the whole run is recorded.
TEST(CommandLine, ContinueTakesAPollAndTheKeysAfterIt) {
    const Result<CommandLine> window = parse({"--continue=s.save", "--at=120"});
    ASSERT_TRUE(window) << window.failure().message;
    EXPECT_EQ(window->continuePath, "s.save");
    EXPECT_EQ(window->atPoll, 120);
    // These lines would be refused without --continue. The first two record without a window, and
    // the last two join --play with --record, which otherwise exclude each other.
    const std::vector<std::vector<std::string_view>> accepted = {
        {"--headless", "--continue", "s", "--keys", "pq", "--record", "r"},
        {"--headless", "--continue", "s", "--play", "p", "--record", "r"},
        {"--continue", "s", "--play", "p", "--record", "r"},
    };
    for (const auto& args : accepted) {
        const Result<CommandLine> parsed = parse(args);
        EXPECT_TRUE(parsed) << parsed.failure().message;
    }
}

TEST(CommandLine, HelpWinsOverEverythingButUnknownOptions) {
    // Recording without a window is refused when it stands alone, so this line passes only because
    // of the --help at its end.
    const Result<CommandLine> parsed = parse({"--headless", "--record", "r", "--help"});
    ASSERT_TRUE(parsed) << parsed.failure().message;
    EXPECT_TRUE(parsed->help);
    // An unknown name is refused even when --help stands before it, so the parser must not stop
    // reading at --help.
    EXPECT_FALSE(parse({"--help", "--bogus"}));
}

// A refused command line and the whole message expected for it. The text is compared in full, so
// rewording a message in the parser means changing its cases here.
struct BadCase {
    std::vector<std::string_view> args;
    std::string error;
};

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithOneLineNamingIt) {
    const Result<CommandLine> parsed = parse(GetParam().args);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.failure().exitCode, 2);
    EXPECT_EQ(parsed.failure().message, GetParam().error);
    // The message has no line break of its own, so whoever prints it must add one.
    EXPECT_EQ(parsed.failure().message.find('\n'), std::string::npos);
}

// The cases cover unknown names, values where none belongs, missing or bad values, repeated
// options and combinations that do not go together. A missing number and a wrong one get different
// messages: "--settle" at the end just needs a number, while "--settle 0" is told the range and
// quoted. 2000000000 fits an int but is above the limit of 1000000000, so it is refused as well.
// "--bogus=3" is named without its value, but "-h=1" is named whole, as a short option is not
// split at "=". After "--" even "--help" is only an unexpected argument.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadCommandLine,
    testing::Values(
        BadCase{{"--bogus"}, "unknown option \"--bogus\""},
        BadCase{{"-x"}, "unknown option \"-x\""}, BadCase{{"-"}, "unknown option \"-\""},
        BadCase{{"--bogus=3"}, "unknown option \"--bogus\""},
        BadCase{{"-h=1"}, "unknown option \"-h=1\""},
        BadCase{{"--mute=yes"}, "--mute takes no value"},
        BadCase{{"--help="}, "--help takes no value"},
        BadCase{{"--fullscreen=1"}, "--fullscreen takes no value"},
        BadCase{{"--no-settings=yes"}, "--no-settings takes no value"},
        BadCase{{"--headless=1"}, "--headless takes no value"},
        BadCase{{"--version=2"}, "--version takes no value"},
        BadCase{{"--scale="}, "--scale needs a number of at least 1, not \"\""},
        BadCase{{"--scale=x", "2"}, "--scale needs a number of at least 1, not \"x\""},
        BadCase{{"--scale=2", "--scale", "2"}, "--scale given twice"},
        BadCase{{"--trace="}, "--trace needs a file name"},
        BadCase{{"--headless", "--settle="},
                "--settle needs a number from 1 to 1000000000, not \"\""},
        BadCase{{"game.rec"}, "unexpected argument \"game.rec\""},
        BadCase{{"--headless", "--keys"}, "--keys needs a key text"},
        BadCase{{"--headless", "--settle"}, "--settle needs a number"},
        BadCase{{"--headless", "--settle", "0"},
                "--settle needs a number from 1 to 1000000000, not \"0\""},
        BadCase{{"--headless", "--settle", "5x"},
                "--settle needs a number from 1 to 1000000000, not \"5x\""},
        BadCase{{"--headless", "--settle", "-3"},
                "--settle needs a number from 1 to 1000000000, not \"-3\""},
        BadCase{{"--headless", "--settle", "99999999999"},
                "--settle needs a number from 1 to 1000000000, not \"99999999999\""},
        BadCase{{"--headless", "--settle", "2000000000"},
                "--settle needs a number from 1 to 1000000000, not \"2000000000\""},
        // What the terminal would take as a command is shown, never sent to it.
        BadCase{{"--\x1b[2J\x07"}, "unknown option \"--\\x1B[2J\\x07\""},
        BadCase{{"a\"b\\"}, "unexpected argument \"a\\\"b\\\\\""},
        BadCase{{"--scale"}, "--scale needs a number"},
        BadCase{{"--scale", "0"}, "--scale needs a number of at least 1, not \"0\""},
        BadCase{{"--scale", "-2"}, "--scale needs a number of at least 1, not \"-2\""},
        BadCase{{"--scale", ""}, "--scale needs a number of at least 1, not \"\""},
        BadCase{{"--scale", "99999999999"},
                "--scale needs a number of at least 1, not \"99999999999\""},
        BadCase{{"--", "--help"}, "unexpected argument \"--help\""},
        BadCase{{"--mute", "--", "--"}, "unexpected argument \"--\""},
        BadCase{{"--", "game.rec"}, "unexpected argument \"game.rec\""},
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
        BadCase{{"--fullscreen", "--headless"}, "--fullscreen needs a window (not --headless)"},
        BadCase{{"--headless", "--show-captions"},
                "--show-captions needs a window (not --headless); --captions FILE.vtt writes the "
                "captions"},
        BadCase{{"--show-captions=on"}, "--show-captions takes no value"},
        BadCase{{"--headless", "--keys", "x", "--play", "p"},
                "--keys and --play exclude each other"},
        BadCase{{"--record", "r", "--play", "p"}, "--record and --play exclude each other"},
        BadCase{{"--language"}, "--language needs de or en"},
        BadCase{{"--language", "fr"}, "--language needs de or en, not \"fr\""},
        BadCase{{"--language=EN"}, "--language needs de or en, not \"EN\""},
        BadCase{{"--language", "en", "--language", "en"}, "--language given twice"},
        BadCase{{"--continue"}, "--continue needs a file name"},
        BadCase{{"--at", "5"}, "--at needs --continue"},
        BadCase{{"--continue", "s", "--at"}, "--at needs a poll number"},
        BadCase{{"--continue", "s", "--at", "-1"},
                "--at needs a poll number from 0 to " +
                    std::to_string(kKeyScriptLimits.maxTotalPolls) + ", not \"-1\""},
        BadCase{{"--continue", "s", "--at", "1", "--at", "2"}, "--at given twice"}),
    [](const testing::TestParamInfo<BadCase>& point) {
        // Error texts repeat, for example "--trace=" and "--trace" without a value give the same
        // one, and gtest wants each name to be unique. The index keeps them apart.
        return caseName(point.index, point.param.error);
    });

TEST(CommandLine, HelpListsEveryOptionTheProgramsKeysAndTheWindowsKeys) {
    // A program hands in its own keys, while the window's keys come from windowKeysHelp. The loop
    // at the end of this test looks for both kinds.
    constexpr std::array<KeyHelp, 2> kKeys{{{"p  o", "walk right, left"}, {"0", "win screen"}}};
    const std::string help =
        helpText({.name = "lesen", .title = "Lesen", .summary = "a summary line", .keys = kKeys});
    EXPECT_TRUE(help.starts_with("usage: lesen [options]\na summary line\n")) << help;
    // Options are looked for together with the name of their value, such as "--settle N", so a
    // help line that loses the value's name fails too.
    for (const char* option : {"-h, --help",
                               "-V, --version",
                               "--headless",
                               "--keys STRING",
                               "--settle N",
                               "--screenshot FILE.png",
                               "--frames DIR",
                               "--trace FILE",
                               "--record FILE",
                               "--play FILE",
                               "--scale N",
                               "--fullscreen",
                               "--mute",
                               "--no-settings",
                               "--option=VALUE",
                               "-- ends",
                               "settings.ini",
                               "--language de|en",
                               "[game] language = en",
                               "--continue FILE",
                               "--at POLL"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Each key with its meaning on one line, the columns lined up.
    std::vector<KeyHelp> keys(kKeys.begin(), kKeys.end());
    const std::span<const KeyHelp> windowKeys = windowKeysHelp();
    // With an empty list the loop below would check only the two keys from above and say nothing
    // about the window's.
    ASSERT_FALSE(windowKeys.empty());
    keys.insert(keys.end(), windowKeys.begin(), windowKeys.end());
    // The save keys are the game's only: the notice keeps no saves.
    const std::string game = helpText({.name = "morvax", .keys = kKeys, .saves = true});
    int saveKeys = 0;
    for (const KeyHelp& key : keys) {
        // Each key is looked up in the text that should hold it: a save key in the game's help,
        // any other in the help of lesen.
        const bool saves = savesKeyHelp(key);
        saveKeys += saves ? 1 : 0;
        const std::string& text = saves ? game : help;
        // A key's line begins with two blanks. The blank after the keys stops a short name from
        // matching the start of a longer one.
        const std::size_t at = text.find("\n  " + std::string(key.keys) + " ");
        ASSERT_NE(at, std::string::npos) << key.keys;
        // Here at is the line break before the key's line. With at = 100 and the next break at
        // 160, the line starts at 101 and is 160 - 100 - 1 = 59 characters long.
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        // The meanings start at offset 25 of the line. For "p  o" that is two blanks, the keys at
        // offsets 2 to 5 and then 19 blanks up to offset 24.
        EXPECT_EQ(line.find(key.meaning), 25u) << line;
        if (saves) {
            EXPECT_EQ(help.find(key.meaning), std::string::npos) << key.keys;
        }
    }
    // If the list lost its save keys, the loop would have nothing to look up and would still pass,
    // so they are counted. Adding or removing a save key means changing this number.
    EXPECT_EQ(saveKeys, 3);
}

// The table the help and the manuals are made from is the parser's: every name in it is an
// option the parser takes, and the help lists each with its value's name.
TEST(CommandLine, EveryOptionOfTheTableIsTakenAndInTheHelp) {
    const std::string help = helpText({.name = "morvax"});
    for (const OptionHelp& option : optionsHelp()) {
        std::string_view names = option.names;
        while (!names.empty()) {
            // Names are cut off one by one at ", ". For "-h, --help" the comma is at 2, so "-h" is
            // taken and the rest starts at 4; the second pass finds no comma, takes "--help" whole
            // and leaves names empty, which ends the loop.
            const std::size_t comma = names.find(", ");
            const std::string name(names.substr(0, comma));
            names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
            SCOPED_TRACE(name);
            // The list holds a view of name and not a copy, so name has to live until parse has
            // returned.
            std::vector<std::string_view> args{name};
            // A value the option takes: a number, a file's name, or the first of its choices.
            const std::string_view value = option.value.substr(0, option.value.find('|'));
            // A value such as "de|en" is cut to "de", which differs from the whole and is passed
            // as it is. One without a bar, such as "N" or "FILE", equals its cut form and is
            // replaced by "1", which works as a number and as a file name.
            if (!option.value.empty()) args.push_back(value == option.value ? "1" : value);
            // Options that belong to a run without a window get --headless added. The option
            // itself is left out of this, so that it is not given twice.
            if (option.place == OptionPlace::Headless && name != "--headless") {
                args.emplace_back("--headless");
            }
            // Taken: at most a fault of its combination ("--at needs --continue").
            const Result<CommandLine> parsed = parse(args);
            // An accepted line gives an empty text, which begins with neither of the two phrases
            // looked for below.
            const std::string fault = parsed ? std::string() : parsed.failure().message;
            EXPECT_FALSE(fault.starts_with("unknown option") ||
                         fault.starts_with("unexpected argument"))
                << fault;
        }
        if (option.help.empty()) continue;  // "--": the help's last line tells it
        // Rebuilds the left column of the option's help line, for example "--keys STRING". An
        // option without a value keeps just its names.
        std::string left(option.names);
        if (!option.value.empty()) left += " " + std::string(option.value);
        EXPECT_NE(help.find("\n  " + left + " "), std::string::npos) << left;
        EXPECT_FALSE(option.about.empty()) << left;
    }
    // The loop would pass for any name if the parser worded this refusal differently. This line
    // pins the wording that the loop relies on.
    EXPECT_EQ(parse({"--bogus"}).failure().message, "unknown option \"--bogus\"");
}

TEST(CommandLine, VersionNamesTheProgramAndThePackage) {
    // The program that shares the package's name gives it once, while lesen puts the package in
    // brackets after its own name. Both texts end with a line break, unlike the error messages.
    EXPECT_EQ(versionText({.name = "morvax"}), std::string("morvax ") + MORVAX_VERSION + "\n");
    EXPECT_EQ(versionText({.name = "lesen"}),
              std::string("lesen (morvax) ") + MORVAX_VERSION + "\n");
}

}  // namespace
