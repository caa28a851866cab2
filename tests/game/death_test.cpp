// The death sequence: the march, the replay prompt and its answers; the "HILFE !" fall.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/flow/screens.h"
#include "game/objects/shaft.h"
#include "services/console.h"
#include "services/melody.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

constexpr const char* kMarch = "o0l4ddl8dl4dl6fl8el7edl7dcl4d";

// Leftovers of a game in progress: every flag off its start value, the figure mid-room.
void midGame(Game& g) {
    leaveEveryFlagOffItsStart(g);
    g.figureRow = 22;
    g.figureCol = 47;
}

GameRun fromDeath(const std::string& keys) {
    GameRunSettings settings;
    settings.keys = keys;
    settings.setup = midGame;
    return runGameFrom(Transfer::death(), settings);
}

TEST(Death, MarchPlaysToItsEndThenTheBluePromptWaits) {
    const GameRun run = fromDeath("");
    ASSERT_GE(run.trace.size(), 2);
    EXPECT_EQ(run.trace.lines[0], "death");
    EXPECT_EQ(run.trace.lines[1], std::string("melody ") + kMarch);
    double marchSeconds = 0;
    for (const MelodyNote& note : parseMelody(kMarch).notes) {
        marchSeconds += note.soundSeconds + note.silentSeconds;
    }
    EXPECT_GT(marchSeconds, 3.0);
    // The clock ran through the whole march; the prompt's idle polls add well under a second.
    EXPECT_GE(run.seconds, marchSeconds);
    EXPECT_LT(run.seconds, marchSeconds + 1.0);
    EXPECT_EQ(run.end.background, 1);
    EXPECT_EQ(readCells(run.end.screen, 11, 25, 27), "Noch 'ne Runde  (j/n)  ?   ");
    EXPECT_EQ(run.end.screen.at(330, 14), 14) << "the frame's box 14";
    EXPECT_EQ(run.end.screen.at(330, 336), 14);
}

struct AnswerCase {
    const char* keys;
    bool newGame;
};

// Exactly "j" or "J" starts a new game from the start; everything else goes to the title.
TEST(Death, OnlyJOrCapitalJPlaysAnotherRound) {
    const std::array<AnswerCase, 7> cases{{
        {"j\\n", true},
        {"J\\n", true},
        {"x\\bj\\n", true},
        {"ja\\n", false},
        {"n\\n", false},
        {"N\\n", false},
        {"\\n", false},
    }};
    for (const AnswerCase& c : cases) {
        const GameRun run = fromDeath(c.keys);
        const int death = run.trace.indexOf("death");
        ASSERT_EQ(death, 0) << c.keys;
        const std::string next = c.newGame ? "room 1" : "title";
        const std::string other = c.newGame ? "title" : "room 1";
        EXPECT_GT(run.trace.indexOf(next), death) << c.keys;
        EXPECT_FALSE(run.trace.has(other)) << c.keys;
        // Both ways reset the game: a new game at once, the title while it is built.
        EXPECT_EQ(run.end.progress.room3LeverDown, 0) << c.keys;
        EXPECT_EQ(run.end.progress.room5TrapArmed, 1) << c.keys;
        EXPECT_EQ(run.end.room<Room10State>().room10ArrivalPending, 1) << c.keys;
        EXPECT_EQ(run.end.room<Room6State>().room6LeverDown, 0) << c.keys;
        EXPECT_EQ(run.end.figureCol, 2) << c.keys;
        if (c.newGame) {
            EXPECT_EQ(readCells(run.end.screen, 22, 2, 1), "Ω") << c.keys;
        }
    }
}

// Room 2's shaft with the lever up: the bubble, 64 falling tones, the impact, then the march.
TEST(Death, HilfeFallSoundsItsToneRunThenDies) {
    GameRunSettings settings;
    settings.setup = [](Game& g) { g.figureCol = 12; };
    const GameRun run = runGameFrom(Transfer::shaftDeath(), settings);

    std::vector<std::string> expected;
    for (int f = 100; f >= 37; --f) expected.push_back("tone " + std::to_string(f) + " 1");
    expected.emplace_back("tone 37 2");
    EXPECT_EQ(run.trace.starting("tone "), expected);
    const int beep = run.trace.indexOf("beep");
    const int firstTone = run.trace.indexOf("tone 100 1");
    const int impact = run.trace.indexOf("tone 37 2");
    const int death = run.trace.indexOf("death");
    EXPECT_GE(beep, 0);
    EXPECT_GT(firstTone, beep);
    EXPECT_GT(death, impact);
    EXPECT_EQ(run.trace.indexOf(std::string("melody ") + kMarch), death + 1);
}

// The bubble stands while the tones fall and is gone afterwards, with the figure's cell blank.
TEST(Death, ShaftFallBubbleShowsDuringTheFallOnly) {
    const GameRun run =
        runGameCode({.setup = [](Game& g) { g.figureCol = 12; }, .momentAt = "tone 90 1"},
                    [](Game& g) { showShaftFall(g, 80); });
    ASSERT_TRUE(run.atMoment);
    const Framebuffer& duringFall = run.atMoment->screen;
    // The bubble's outline runs through the cell of the "H".
    EXPECT_EQ(readCells(duringFall, 20, 10, 6), "ILFE !");
    EXPECT_EQ(duringFall.at(92, 309), 13) << "the tail into the shaft";
    for (int y = 294; y < 308; ++y) {
        for (int x = 88; x < 96; ++x) EXPECT_NE(duringFall.at(x, y), 15) << "the fallen figure";
    }
    EXPECT_EQ(readCells(run.end.screen, 20, 9, 7), "       ");
    EXPECT_EQ(run.end.screen.at(92, 309), 0);
    EXPECT_EQ(run.end.screen.at(92, 262), 0) << "the bubble's top";
}

}  // namespace
