// Out of the cemetery: the outdoor picture waits for any key, the win screen types its message
// and goes on to the title only on "0".
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

GameRun runWin(const std::string& keys) {
    GameRunSettings settings;
    settings.keys = keys;
    settings.setup = [](Game& g) { newGameReset(g); };
    return runGameFrom(Transfer::win(), settings);
}

// Without a key the outdoor picture stays: blue sky, sun, the figure, the tree, the clouds.
TEST(OutdoorScene, WaitsUnderABlueSky) {
    const GameRun run = runWin("");
    EXPECT_TRUE(run.trace.has("win"));
    EXPECT_EQ(run.end.background, 1);
    const Framebuffer& s = run.end.screen;
    EXPECT_EQ(s.at(325, 50), 14);   // the sun, right of the first cloud
    EXPECT_EQ(s.at(300, 50), 15);   // the first cloud over the sun
    EXPECT_EQ(s.at(100, 275), 10);  // the tree's crown
    EXPECT_EQ(s.at(100, 300), 6);   // its trunk
    EXPECT_EQ(s.at(5, 308), 10);    // the grass line
    EXPECT_EQ(s.at(320, 340), 6);   // the soil
    EXPECT_EQ(s.at(600, 250), 1);   // the sky, painted blue
    EXPECT_EQ(readCells(s, 22, 2, 1), "Ω");
    EXPECT_TRUE(run.trace.starting("tone ").empty());
}

struct TypedLine {
    int row;
    int col;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const TypedLine& l) {
    return os << l.text;
}

class WinScreenText : public testing::TestWithParam<TypedLine> {};

// The number of cells a UTF-8 text fills: one per character.
int cellsOf(std::string_view text) {
    int n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

// After any key the win screen shows its headline, the underline and the three typed lines,
// and keeps waiting while no "0" comes.
TEST_P(WinScreenText, ShownInPlace) {
    const TypedLine& line = GetParam();
    const GameRun run = runWin("x1p ");
    EXPECT_FALSE(run.trace.has("title"));
    EXPECT_EQ(run.end.background, 1);
    EXPECT_EQ(readCells(run.end.screen, line.row, line.col, cellsOf(line.text)), line.text);
    // Nothing else on the row, left or right of the text.
    const int after = line.col + cellsOf(line.text);
    EXPECT_EQ(readCells(run.end.screen, line.row, 3, line.col - 3), std::string(line.col - 3, ' '));
    EXPECT_EQ(readCells(run.end.screen, line.row, after, 77 - after), std::string(77 - after, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WinScreenText,
    testing::Values(
        TypedLine{3, 25, "Du hast es geschafft !!!"}, TypedLine{4, 25, "────────────────────────"},
        TypedLine{5, 6, "Du bist der erste Mensch, der diesen Friedhof lebendig verlassen"},
        TypedLine{6, 6, "hat ..."}, TypedLine{13, 20, "( Drück' die 0, um fortzufahren ... )"}),
    [](const testing::TestParamInfo<TypedLine>& point) {
        return "row" + std::to_string(point.param.row);
    });

// Every one of the 108 typed letters sounds 50 Hz for half a tick; nothing else sounds.
TEST(WinScreen, OneToneAPrintedLetter) {
    const GameRun run = runWin("x");
    const std::vector<std::string> tones = run.trace.starting("tone ");
    EXPECT_EQ(tones, std::vector<std::string>(108, "tone 50 0.5"));
}

struct ContinueCase {
    const char* name;
    const char* keys;
    bool continues;
};

std::ostream& operator<<(std::ostream& os, const ContinueCase& c) {
    return os << c.name;
}

class WinScreenContinue : public testing::TestWithParam<ContinueCase> {};

// Only "0" leads on to the title; other keys are read and dropped. A "0" that waits from the
// typing is read by the first poll after it, never before the last letter.
TEST_P(WinScreenContinue, OnlyZero) {
    const ContinueCase& c = GetParam();
    const GameRun run = runWin(c.keys);
    const int win = run.trace.indexOf("win");
    ASSERT_GE(win, 0);
    const int title = run.trace.indexOf("title", win);
    EXPECT_EQ(title >= 0, c.continues);
    if (c.continues) {
        const int zero = run.trace.indexOf("key 0", win);
        EXPECT_GT(zero, run.trace.lastIndexOf("tone 50 0.5"));
        EXPECT_GT(title, zero);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WinScreenContinue,
    testing::Values(ContinueCase{"zero_right_after_the_outdoor_key", "x0", true},
                    ContinueCase{"zero_after_other_keys", "xp1O )0", true},
                    ContinueCase{"a_zero_ends_the_outdoor_picture_only", "0", false},
                    ContinueCase{"other_keys_only", "xpq1\n", false}),
    [](const testing::TestParamInfo<ContinueCase>& point) { return point.param.name; });

}  // namespace
