// The intro: three pictures, four keys, and the title after the last one.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

GameRun wholeGame(const std::string& keys) {
    GameRunSettings settings;
    settings.keys = keys;
    return runWholeGame(settings);
}

// Each picture waits for one key; typed-ahead keys are taken one per wait.
TEST(Intro, EachPictureWaitsForAKeyAndTheFourthLeadsToTheTitle) {
    struct Stage {
        const char* keys;
        int row;
        int col;
        int cells;
        const char* text;
    };
    const std::array<Stage, 4> stages{{
        {"", 8, 33, 13, "M O O N V E X"},
        {"a", 14, 35, 11, "präsentiert"},
        {"ab", 14, 34, 19, "ein Spiel von      "},
        {"abc", 4, 30, 16, "OSKAR NEBELSTEIN"},
    }};
    for (const Stage& s : stages) {
        const GameRun run = wholeGame(s.keys);
        EXPECT_EQ(run.trace.lines.front(), "intro");
        EXPECT_FALSE(run.trace.has("title")) << "after \"" << s.keys << "\"";
        EXPECT_EQ(readCells(run.end.screen, s.row, s.col, s.cells), s.text) << s.keys;
        EXPECT_EQ(run.end.background, 1);
    }
    const GameRun done = wholeGame("abcd.");
    const int title = done.trace.indexOf("title");
    ASSERT_GT(title, 0);
    EXPECT_EQ(done.trace.indexOf("key d"), title - 1);
    // The fifth key already reaches the menu.
    EXPECT_GT(done.trace.indexOf("key ."), title);
    EXPECT_EQ(done.trace.starting("tone "), std::vector<std::string>{"tone 50 1"});
}

TEST(Intro, PicturesHaveTheirPlanetsBoxesAndLandscape) {
    const GameRun planets = wholeGame("");
    const Framebuffer& p = planets.end.screen;
    const std::array<std::array<int, 3>, 5> centres{
        {{75, 50, 10}, {555, 50, 13}, {75, 300, 11}, {555, 300, 14}, {315, 175, 12}}};
    for (const auto& [x, y, colour] : centres) {
        EXPECT_EQ(p.at(x, y), colour) << "planet at " << x << "," << y;
        // The ring reaches out beyond the filled body, on the planet's own row.
        EXPECT_EQ(p.at(x - 20, y), colour);
    }
    EXPECT_EQ(p.at(315, 175 - 80), 0) << "above the centre planet's body";

    // Sixteen boxes, one pixel apart, colours 1 to 15 and then 1 again.
    const GameRun boxes = wholeGame("a");
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(boxes.end.screen.at(150 + k, 175), k == 16 ? 1 : k) << "box " << k;
    }

    const GameRun land = wholeGame("abc");
    const Framebuffer& l = land.end.screen;
    EXPECT_EQ(l.at(0, 300), 6) << "the ground below the horizon";
    EXPECT_EQ(l.at(320, 349), 6);
    EXPECT_EQ(l.at(320, 60), 0) << "the sky";
    EXPECT_EQ(l.at(150, 300), 14) << "the large pyramid";
    EXPECT_EQ(l.at(280, 295), 14) << "its right face, filled from the same point";
    EXPECT_EQ(l.at(250, 265), 8) << "its ridge";
    EXPECT_EQ(l.at(595, 130), 14) << "the small pyramid's front";
    EXPECT_EQ(l.at(620, 145), 14) << "its side";
    // The horizon crosses the width between y 120 and 131, up to the small pyramid's fill.
    for (int x = 0; x < 560; x += 7) {
        bool line = false;
        for (int y = 120; y <= 131; ++y) line = line || l.at(x, y) == 12;
        EXPECT_TRUE(line) << "x " << x;
    }
}

}  // namespace
