// What the deadly objects of the lower cemetery do before the death sequence: the ring traps'
// burst, the face's strike, the cage's walker and the ceiling crushers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "services/screen_text.h"
#include "tests/game/lower_room_run.h"

namespace {

constexpr int kRingToneHzBefore = 37;
constexpr double kRingTicks = 0.266667;

struct RingTrapCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    RingTrapId id;
    int column;
};

std::ostream& operator<<(std::ostream& os, const RingTrapCase& c) {
    return os << c.name;
}

class RingTrapBurst : public testing::TestWithParam<RingTrapCase> {};

int fieryPixels(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
    return countInBox(screen, x1, y1, x2, y2, 4) + countInBox(screen, x1, y1, x2, y2, 12) +
           countInBox(screen, x1, y1, x2, y2, 14);
}

TEST_P(RingTrapBurst, FigureVanishesRingsRiseAndFall) {
    const RingTrapCase& c = GetParam();
    const LowerRun run =
        runLowerRoom({c.room, c.startCol, {}}, c.keys, keepScreenAt("tone 38 0.266667"));
    ASSERT_EQ(run.next, Transfer::death());

    // The figure is gone before the first ring sounds.
    ASSERT_TRUE(run.atMark);
    EXPECT_EQ(countInCell(*run.atMark, 22, c.column, 15), 0);

    std::vector<Tone> expected;
    for (int i = 1; i <= 30; ++i) expected.push_back({kRingToneHzBefore + i, kRingTicks});
    for (int i = 29; i >= 0; --i) expected.push_back({kRingToneHzBefore + i, kRingTicks});
    EXPECT_EQ(run.tones(), expected);

    // Only this trap's colour has moved on, to one of the fiery colours.
    for (std::size_t i = 0; i < run.program.ringColour.size(); ++i) {
        const int colour = run.program.ringColour[i];
        if (i == static_cast<std::size_t>(c.id)) {
            EXPECT_TRUE(colour == 4 || colour == 12 || colour == 14) << colour;
        } else {
            EXPECT_EQ(colour, 0) << "trap " << i;
        }
    }
}

// With all thirty rings drawn, the fiery pixels lie around the trap's own centre only.
TEST_P(RingTrapBurst, RingsCentreOnTheTrapCell) {
    const RingTrapCase& c = GetParam();
    const LowerRun run =
        runLowerRoom({c.room, c.startCol, {}}, c.keys, keepScreenAt("tone 67 0.266667"));
    ASSERT_TRUE(run.atMark);
    const int centreX = 8 * (c.column - 1) + 4;
    const int x1 = std::max(centreX - 31, 0);
    const int inside = fieryPixels(*run.atMark, x1, 303 - 25, centreX + 31, 303 + 25);
    const int all = fieryPixels(*run.atMark, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(all, inside);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, RingTrapBurst,
    testing::Values(
        RingTrapCase{"room4_column14", RoomId::Room4, 13, "p", RingTrapId::Room4Column14, 14},
        RingTrapCase{"room4_column3", RoomId::Room4, 2, "p", RingTrapId::Room4Column3, 3},
        RingTrapCase{"room4_column50", RoomId::Room4, 49, "p", RingTrapId::Room4Column50, 50},
        RingTrapCase{"room5_column70", RoomId::Room5, 71, "o", RingTrapId::Room5Column70, 70}));

// A trap's colour outlives a game: a ring that keeps the previous colour starts from it.
TEST(RingTrapColour, KeptFromTheInstancesLastBurst) {
    const LowerRun first = runLowerRoom({RoomId::Room4, 13, {}}, "p");
    const LowerRun again =
        runLowerRoom({RoomId::Room4, 13, [&](Game& g) { g.program = first.program; }}, "p");
    ASSERT_EQ(again.next, Transfer::death());
    EXPECT_NE(again.program.ringColour[0], 0);
}

struct StrikeCase {
    const char* name;
    int startCol;
    const char* keys;
    int column;
    int pupilX1, pupilX2;  // the staring pupils, at y 102
    int boltX1, boltX2;    // the bolt's area
};

std::ostream& operator<<(std::ostream& os, const StrikeCase& c) {
    return os << c.name;
}

class FaceStrike : public testing::TestWithParam<StrikeCase> {};

TEST_P(FaceStrike, StaresStrikesCracklesAndLeavesTheOpenMouth) {
    const StrikeCase& c = GetParam();
    const LowerRun untouched = runLowerRoom({RoomId::Room6, c.startCol, {}}, "", entryOnly());
    const LowerRun run = runLowerRoom({RoomId::Room6, c.startCol, {}}, c.keys);
    ASSERT_EQ(run.next, Transfer::death());
    EXPECT_EQ(run.figureCol, c.column);

    const std::vector<Tone> tones = run.tones();
    ASSERT_EQ(tones.size(), 25u);
    for (const Tone& t : tones) {
        EXPECT_GE(t.frequencyHz, 37);
        EXPECT_LE(t.frequencyHz, 137);
        EXPECT_EQ(t.durationTicks, 0.4);
    }
    // Mouth open, pupils staring, the figure's cell blank, the bolt gone again.
    EXPECT_EQ(untouched.picture.at(85, 119), 9);
    EXPECT_EQ(run.picture.at(85, 119), 0);
    EXPECT_EQ(run.picture.at(c.pupilX1, 102), 12);
    EXPECT_EQ(run.picture.at(c.pupilX2, 102), 12);
    EXPECT_EQ(countInCell(run.picture, 22, c.column, 15), 0);
    EXPECT_EQ(countInBox(run.picture, c.boltX1, 131, c.boltX2, 307, 14), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, FaceStrike,
                         testing::Values(StrikeCase{"left", 2, "p", 3, 70, 100, 20, 70},
                                         StrikeCase{"right", 21, "p", 22, 102, 72, 105, 172}));

// The bolt is drawn while it crackles: yellow from the face down to the struck cell.
TEST(FaceStrike, BoltReachesTheStruckCellWhileItCrackles) {
    for (const auto& [startCol, bottomX] : {std::pair{2, 20}, std::pair{21, 172}}) {
        const LowerRun untouched = runLowerRoom({RoomId::Room6, startCol, {}}, "", entryOnly());
        // The first crackle tone is the first tone of the strike.
        LowerRun run = runLowerRoom({RoomId::Room6, startCol, {}}, "p");
        ASSERT_FALSE(run.tones().empty());
        const std::string firstTone = "tone " + std::to_string(run.tones()[0].frequencyHz) + " 0.4";
        run = runLowerRoom({RoomId::Room6, startCol, {}}, "p", keepScreenAt(firstTone));
        ASSERT_TRUE(run.atMark);
        EXPECT_EQ(run.atMark->at(bottomX, 307), 14) << startCol;
        EXPECT_NE(untouched.picture.at(bottomX, 307), 14);
    }
}

class CageWalker : public testing::TestWithParam<int> {};

// The dead man starts at 23 and stops on the figure's column, a tick per cell.
TEST_P(CageWalker, StopsOnTheFiguresColumn) {
    const int column = GetParam();
    const LowerRun run = runLowerRoom({RoomId::Room8, column - 1, {}}, "p");
    ASSERT_EQ(run.next, Transfer::death());
    EXPECT_GT(countInCell(run.picture, 22, column, 10), 0);
    EXPECT_EQ(readCells(run.picture, 22, column, 1), "Ω");
    EXPECT_EQ(countInCell(run.picture, 22, column - 1, 10), 0);
    EXPECT_EQ(run.count("tone 37 1"), column - 23);
}

INSTANTIATE_TEST_SUITE_P(TriggerCells, CageWalker, testing::Values(40, 41, 42));

struct CrusherCase {
    int column;
    int crusherX;
};

std::ostream& operator<<(std::ostream& os, const CrusherCase& c) {
    return os << c.column;
}

class CeilingCrusher : public testing::TestWithParam<CrusherCase> {};

TEST_P(CeilingCrusher, DropsOverTheFigureCrashesAndLeavesTheColumnBlack) {
    const CrusherCase& c = GetParam();
    const LowerStart placed{RoomId::Room10, c.column - 1,
                            [](Game& g) { g.progress.room10ArrivalPending = 0; }};
    const LowerRun dropping = runLowerRoom(placed, "p", keepScreenAt("tone 37 0.05"));
    const LowerRun lifting = runLowerRoom(placed, "p", keepScreenAt("tone 100 0.05"));
    ASSERT_EQ(dropping.next, Transfer::death());

    // The figure is not erased first: the block's first line comes down over it.
    ASSERT_TRUE(dropping.atMark);
    EXPECT_GT(countInCell(*dropping.atMark, 22, c.column, 15), 0);
    // Fully down, and its bottom line already erased, when the lifting tones start.
    ASSERT_TRUE(lifting.atMark);
    EXPECT_EQ(countInBox(*lifting.atMark, c.crusherX, 11, c.crusherX + 7, 306, 8), 8 * 296);
    EXPECT_EQ(countInBox(dropping.picture, c.crusherX, 11, c.crusherX + 7, 307, 0), 8 * 297);

    const std::vector<Tone> tones = dropping.tones();
    ASSERT_EQ(tones.size(), 297u + 25u + 297u);
    for (std::size_t i = 0; i < 297; ++i) EXPECT_EQ(tones[i], (Tone{37, 0.05}));
    for (std::size_t i = 297; i < 322; ++i) EXPECT_EQ(tones[i].durationTicks, 0.4);
    for (std::size_t i = 322; i < tones.size(); ++i) EXPECT_EQ(tones[i], (Tone{100, 0.05}));
}

INSTANTIATE_TEST_SUITE_P(Room10, CeilingCrusher,
                         testing::Values(CrusherCase{35, 272}, CrusherCase{42, 328},
                                         CrusherCase{45, 352}, CrusherCase{78, 616}));

// Down room 2's shaft the figure drops a row a tone to (22, 12); from elsewhere it just stands.
TEST(Room4Fall, OnlyAfterTheShaft) {
    const LowerRun fall =
        runLowerRoom({RoomId::Room4, 12, [](Game& g) { g.progress.shaftFallPending = 1; }}, "");
    std::vector<Tone> expected;
    for (int f = 79; f >= 59; --f) expected.push_back({f, 1});
    expected.push_back({37, 0.5});
    EXPECT_EQ(fall.tones(), expected);
    EXPECT_EQ(fall.progress.shaftFallPending, 0);
    EXPECT_EQ(readCells(fall.picture, 22, 12, 1), "Ω");
    for (int row = 2; row <= 21; ++row) EXPECT_EQ(countInCell(fall.picture, row, 12, 15), 0);

    const LowerRun walkIn = runLowerRoom({RoomId::Room4, 79, {}}, "");
    EXPECT_TRUE(walkIn.tones().empty());
    EXPECT_EQ(readCells(walkIn.picture, 22, 79, 1), "Ω");
}

}  // namespace
