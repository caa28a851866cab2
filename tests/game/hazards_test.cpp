// What the deadly objects do before the death sequence: room 1's and room 2's lightning, the
// cage traps, the ring traps' burst and colours, the face's strike and the ceiling crushers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/objects/crackle.h"
#include "game/objects/ring_trap.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/picture.h"

namespace {

using enum RoomId;

// A crackle: tones of 0.4 ticks at random pitches from 37 to 137 Hz that do not all agree.
void expectCrackle(const std::vector<TracedTone>& tones) {
    bool pitchesVary = false;
    for (const TracedTone& tone : tones) {
        EXPECT_EQ(tone.durationTicks, 0.4);
        EXPECT_GE(tone.frequencyHz, 37);
        EXPECT_LE(tone.frequencyHz, 137);
        pitchesVary = pitchesVary || tone.frequencyHz != tones.front().frequencyHz;
    }
    EXPECT_TRUE(pitchesVary);
}

// Over a long crackle the pitches reach both ends of their range and never leave it.
TEST(Crackle, PitchesSpanThirtySevenToOneHundredThirtySevenHertz) {
    const GameRun run = runGameCode({}, [](Game& g) { playCrackle(g.con, 2000); });
    const std::vector<TracedTone> tones = run.trace.tones();
    ASSERT_EQ(tones.size(), 2000u);
    int lowestHz = tones.front().frequencyHz;
    int highestHz = lowestHz;
    for (const TracedTone& tone : tones) {
        lowestHz = std::min(lowestHz, tone.frequencyHz);
        highestHz = std::max(highestHz, tone.frequencyHz);
    }
    EXPECT_EQ(lowestHz, 37);
    EXPECT_EQ(highestHz, 137);
    expectCrackle(tones);
}

// Walking onto column 25 or landing there from a jump both bring the strike down.
TEST(Room1Lightning, StrikeStaresCracklesAndLeavesNoBoltNorFigure) {
    for (const auto& [startCol, keys] : {std::pair{24, "p"}, std::pair{21, "q"}}) {
        SCOPED_TRACE(keys);
        const GameRun run = runRoom(Room1, startCol, {.keys = keys, .follow = true});
        EXPECT_EQ(run.next, Transfer::death());
        EXPECT_TRUE(run.trace.has("death"));

        // 25 crackles after the jump's tones.
        const std::vector<TracedTone> tones = run.roomTones();
        const std::size_t jumpTones = startCol == 21 ? 4 : 0;
        ASSERT_EQ(tones.size(), jumpTones + 25);
        expectCrackle(std::vector<TracedTone>(tones.end() - 25, tones.end()));

        const Framebuffer& screen = run.left.screen;
        // Staring: pupils centred and low; where the left-looking pupils were, black socket.
        EXPECT_EQ(screen.at(190, 68), 12);
        EXPECT_EQ(screen.at(210, 68), 12);
        EXPECT_EQ(screen.at(185, 67), 0);
        EXPECT_EQ(screen.at(205, 67), 0);
        // The open mouth: a black lower half-oval under a face-coloured upper half.
        EXPECT_EQ(screen.at(200, 81), 0);
        EXPECT_EQ(screen.at(192, 81), 0);
        EXPECT_EQ(screen.at(200, 75), 9);
        // The bolt is erased everywhere, and the figure is gone from the struck cell.
        EXPECT_EQ(countColour(screen, 14), 0);
        EXPECT_EQ(readCells(screen, 22, 25, 1), " ");
        EXPECT_EQ(countInCell(screen, 22, 25, 15), 0);
    }
}

TEST(Room1Lightning, JumpingAcrossColumn25IsSafe) {
    for (const int startCol : {22, 23, 24}) {
        const GameRun run = runRoom(Room1, startCol, {.keys = "q"});
        EXPECT_EQ(run.left.figureCol, startCol + 4);
        EXPECT_EQ(run.next, Transfer::quit()) << startCol;  // the run settled in the room
        EXPECT_EQ(countColour(run.left.screen, 14), 0);
        EXPECT_EQ(run.roomTones().size(), 4u);
    }
}

// Idle passes keep drawing the roll: the bolt comes now and then, flashes with five crackles
// and leaves a figure outside column 53 standing.
TEST(Room2Lightning, IdleRoomSeesHarmlessStrikes) {
    const GameRun run = runRoom(Room2, 30, {.settlePolls = 30000});
    EXPECT_EQ(run.next, Transfer::quit());
    const std::vector<TracedTone> tones = run.roomTones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.size() % 5, 0u);
    expectCrackle(tones);
    EXPECT_EQ(readCells(run.left.screen, 22, 30, 1), "Ω");
    EXPECT_EQ(countColour(run.left.screen, 14), 0);
}

// In column 53 the first strike kills: the figure is erased under the bolt, which is erased
// in turn after its five crackles.
TEST(Room2Lightning, StrikeInColumn53Kills) {
    const GameRun run = runRoom(Room2, 53, {.settlePolls = 30000, .follow = true});
    EXPECT_EQ(run.next, Transfer::death());
    EXPECT_TRUE(run.trace.has("death"));
    const std::vector<TracedTone> tones = run.roomTones();
    ASSERT_EQ(tones.size(), 5u);
    for (const TracedTone& tone : tones) EXPECT_EQ(tone.durationTicks, 0.4);
    EXPECT_EQ(countInCell(run.left.screen, 22, 53, 15), 0);
    EXPECT_EQ(countColour(run.left.screen, 14), 0);
}

// The cage's tones: the right leg rising (23 lines), the bar leftwards (R - L + 1 lines), the
// left leg falling (23 lines), the rising call 51 to 80 Hz, then a tick per cell walked.
std::vector<TracedTone> cageTones(int barLines, int cellsWalked) {
    std::vector<TracedTone> tones(23 + barLines + 23, TracedTone{37, 0.1});
    for (int f = 51; f <= 80; ++f) tones.push_back({f, 1.0});
    for (int i = 0; i < cellsWalked; ++i) tones.push_back({37, 1.0});
    return tones;
}

// With the lever down, ending a pass on column 27 springs the cage: the dead man walks from
// column 8 to the figure and stands on its cell; his path is blanked, the cage stays.
TEST(Room3CageTrap, ArmedWhileLeverDown) {
    for (const auto& [startCol, keys] :
         {std::pair{26, "p"}, std::pair{23, "q"}, std::pair{31, "a"}}) {
        SCOPED_TRACE(keys);
        const GameRun run = runRoom(Room3, startCol,
                                    {.keys = keys,
                                     .setup = [](Game& g) { g.progress.room3LeverDown = 1; },
                                     .follow = true});
        EXPECT_EQ(run.next, Transfer::death());
        EXPECT_TRUE(run.trace.has("death"));
        const std::size_t jumpTones = std::string_view(keys) == "p" ? 0 : 4;
        const std::vector<TracedTone> tones = run.roomTones();
        ASSERT_GE(tones.size(), jumpTones);
        EXPECT_EQ(
            std::vector<TracedTone>(tones.begin() + static_cast<long>(jumpTones), tones.end()),
            cageTones(220 - 32 + 1, 27 - 8));

        const Framebuffer& screen = run.left.screen;
        EXPECT_EQ(readCells(screen, 22, 27, 1), "Ω");
        EXPECT_GT(countInCell(screen, 22, 27, 10), 0);  // the dead man's colour
        EXPECT_EQ(countInCell(screen, 22, 27, 15), 0);  // the figure is gone under him
        EXPECT_EQ(readCells(screen, 22, 8, 19), std::string(19, ' '));
        // The cage: right leg, top bar, left leg, all dark grey.
        EXPECT_EQ(screen.at(220, 307), 8);
        EXPECT_EQ(screen.at(228, 285), 8);
        EXPECT_EQ(screen.at(120, 285), 8);
        EXPECT_EQ(screen.at(120, 293), 8);
        EXPECT_EQ(screen.at(24, 307), 8);
        EXPECT_EQ(screen.at(32, 290), 8);
        EXPECT_EQ(screen.at(120, 294), 0);  // below the bar, the path's row is clear
    }
}

// With the lever up the same cell is plain ground.
TEST(Room3CageTrap, HarmlessWhileLeverUp) {
    const GameRun run = runRoom(Room3, 26, {.keys = "p"});
    EXPECT_EQ(run.left.figureCol, 27);
    EXPECT_EQ(run.next, Transfer::quit());
    EXPECT_TRUE(run.roomTones().empty());
    EXPECT_EQ(readCells(run.left.screen, 22, 27, 1), "Ω");
    EXPECT_EQ(run.left.screen.at(120, 290), 0);             // no cage bar
    EXPECT_EQ(countInCell(run.left.screen, 22, 8, 10), 0);  // no dead man
}

class Room8CageWalker : public testing::TestWithParam<int> {};

// The dead man starts at 23 and stops on the figure's column, a tick per cell.
TEST_P(Room8CageWalker, StopsOnTheFiguresColumn) {
    const int column = GetParam();
    const GameRun run = runRoom(Room8, column - 1, {.keys = "p"});
    ASSERT_EQ(run.next, Transfer::death());
    EXPECT_GT(countInCell(run.left.screen, 22, column, 10), 0);
    EXPECT_EQ(readCells(run.left.screen, 22, column, 1), "Ω");
    EXPECT_EQ(countInCell(run.left.screen, 22, column - 1, 10), 0);
    EXPECT_EQ(run.trace.count("tone 37 1"), column - 23);
}

INSTANTIATE_TEST_SUITE_P(TriggerCells, Room8CageWalker, testing::Values(40, 41, 42),
                         [](const testing::TestParamInfo<int>& point) {
                             return "column" + std::to_string(point.param);
                         });

constexpr int kRingToneHzBefore = 37;
constexpr double kRingTicks = 0.266667;

struct RingTrapCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    std::size_t trap;  // in ringColours' order
    int column;
};

// The colour of every ring trap: room 4's at columns 14, 3 and 50, then room 5's.
std::array<int, 4> ringColours(const GameMoment& moment) {
    const auto room4 = moment.room<Room4RingColours>();
    return {room4.ringColour[0], room4.ringColour[1], room4.ringColour[2],
            moment.room<Room5RingColour>().ringColour};
}

class RingTrapBurst : public testing::TestWithParam<RingTrapCase> {};

int fieryPixels(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
    return countInBox(screen, x1, y1, x2, y2, 4) + countInBox(screen, x1, y1, x2, y2, 12) +
           countInBox(screen, x1, y1, x2, y2, 14);
}

TEST_P(RingTrapBurst, FigureVanishesRingsRiseAndFall) {
    const RingTrapCase& c = GetParam();
    const GameRun run =
        runRoom(c.room, c.startCol, {.keys = c.keys, .momentAt = "tone 38 0.266667"});
    ASSERT_EQ(run.next, Transfer::death());

    // The figure is gone before the first ring sounds.
    ASSERT_TRUE(run.atMoment);
    EXPECT_EQ(countInCell(run.atMoment->screen, 22, c.column, 15), 0);

    std::vector<TracedTone> expected;
    for (int i = 1; i <= 30; ++i) expected.push_back({kRingToneHzBefore + i, kRingTicks});
    for (int i = 29; i >= 0; --i) expected.push_back({kRingToneHzBefore + i, kRingTicks});
    EXPECT_EQ(run.trace.tones(), expected);

    // Only this trap's colour has moved on, to one of the fiery colours.
    const std::array<int, 4> colours = ringColours(run.end);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int colour = colours[i];
        if (i == c.trap) {
            EXPECT_TRUE(colour == 4 || colour == 12 || colour == 14) << colour;
        } else {
            EXPECT_EQ(colour, 0) << "trap " << i;
        }
    }
}

// With all thirty rings drawn, the fiery pixels lie around the trap's own centre only.
TEST_P(RingTrapBurst, RingsCentreOnTheTrapCell) {
    const RingTrapCase& c = GetParam();
    const GameRun run =
        runRoom(c.room, c.startCol, {.keys = c.keys, .momentAt = "tone 67 0.266667"});
    ASSERT_TRUE(run.atMoment);
    const Framebuffer& screen = run.atMoment->screen;
    const int centreX = 8 * (c.column - 1) + 4;
    const int x1 = std::max(centreX - 31, 0);
    const int inside = fieryPixels(screen, x1, 303 - 25, centreX + 31, 303 + 25);
    const int all = fieryPixels(screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(all, inside);
}

INSTANTIATE_TEST_SUITE_P(Traps, RingTrapBurst,
                         testing::Values(RingTrapCase{"room4_column14", Room4, 13, "p", 0, 14},
                                         RingTrapCase{"room4_column3", Room4, 2, "p", 1, 3},
                                         RingTrapCase{"room4_column50", Room4, 49, "p", 2, 50},
                                         RingTrapCase{"room5_column70", Room5, 71, "o", 3, 70}),
                         [](const testing::TestParamInfo<RingTrapCase>& point) {
                             return point.param.name;
                         });

// A trap's colour outlives a game: a ring that keeps the previous colour starts from it.
TEST(RingTrapColour, KeptFromTheInstancesLastBurst) {
    const GameRun first = runRoom(Room4, 13, {.keys = "p"});
    const GameRun again = runRoom(Room4, 13, {.keys = "p", .setup = [&](Game& g) {
                                                  g.rooms.ofProgram = first.end.rooms.ofProgram;
                                              }});
    ASSERT_EQ(again.next, Transfer::death());
    EXPECT_NE(again.end.room<Room4RingColours>().ringColour[0], 0);
}

// Colour 13 is one no roll gives, so a ring in it can only be the colour kept from before.
constexpr int kKeptColour = 13;
constexpr int kRings = 30;
// Room 4's trap at column 14.
constexpr RingTrap kTrap14{14};

// Each ring's colour by the rule, from the same random sequence the console draws: 0 light red,
// 2 yellow, 3 red, and 1 the previous ring's colour.
std::vector<int> expectedRingColours(int previousColour, bool& someRingKeptItsColour) {
    HeadlessBackend backend;
    Console con(backend);
    std::vector<int> colours;
    someRingKeptItsColour = false;
    for (int i = 0; i < kRings; ++i) {
        const int roll = Console::roundToInt(con.random() * 3);
        if (roll == 1) someRingKeptItsColour = true;
        if (roll == 0) previousColour = 12;
        if (roll == 2) previousColour = 14;
        if (roll == 3) previousColour = 4;
        colours.push_back(previousColour);
    }
    return colours;
}

TEST(RingTrapColour, EachRingFollowsItsRollAndARollOfOneKeepsThePreviousColour) {
    bool someRingKeptItsColour = false;
    const std::vector<int> colours = expectedRingColours(kKeptColour, someRingKeptItsColour);
    ASSERT_TRUE(someRingKeptItsColour) << "the random sequence must exercise the kept colour";

    // The burst on a fresh console, with the picture taken when the thirtieth ring is shown.
    const std::string thirtiethRing = "tone 67 0.266667";
    int ringColour = kKeptColour;
    const GameRun run = runGameCode(
        {.setup = [](Game& g) { g.figureCol = kTrap14.column; }, .momentAt = thirtiethRing},
        [&ringColour](Game& g) { burstRingTrap(g, kTrap14, ringColour); });
    ASSERT_TRUE(run.atMoment) << thirtiethRing;

    // The same thirty rings drawn by hand in the expected colours.
    HeadlessBackend drawnBackend;
    Console drawn(drawnBackend);
    for (int r = 1; r <= kRings; ++r) drawn.drawEllipse(108, 303, r, colours[r - 1]);
    EXPECT_TRUE(run.atMoment->screen.pixels == drawn.screen().pixels);
    EXPECT_EQ(ringColour, colours.back());
}

struct StrikeCase {
    const char* name;
    int startCol;
    int column;
    int pupilX1, pupilX2;  // the staring pupils, at y 102
    int boltX1, boltX2;    // the bolt's area
    int boltBottomX;       // where the bolt meets the ground row's bottom line
};

class Room6FaceStrike : public testing::TestWithParam<StrikeCase> {};

TEST_P(Room6FaceStrike, StaresStrikesCracklesAndLeavesTheOpenMouth) {
    const StrikeCase& c = GetParam();
    const GameRun untouched = runRoom(Room6, c.startCol, {.settlePolls = 1});
    const GameRun run = runRoom(Room6, c.startCol, {.keys = "p"});
    ASSERT_EQ(run.next, Transfer::death());
    EXPECT_EQ(run.left.figureCol, c.column);

    const std::vector<TracedTone> tones = run.trace.tones();
    ASSERT_EQ(tones.size(), 25u);
    expectCrackle(tones);
    // Mouth open, pupils staring, the figure's cell blank, the bolt gone again.
    const Framebuffer& screen = run.left.screen;
    EXPECT_EQ(untouched.left.screen.at(85, 119), 9);
    EXPECT_EQ(screen.at(85, 119), 0);
    EXPECT_EQ(screen.at(c.pupilX1, 102), 12);
    EXPECT_EQ(screen.at(c.pupilX2, 102), 12);
    EXPECT_EQ(countInCell(screen, 22, c.column, 15), 0);
    EXPECT_EQ(countInBox(screen, c.boltX1, 131, c.boltX2, 307, 14), 0);
}

// The bolt is drawn while it crackles: yellow from the face down to the struck cell.
TEST_P(Room6FaceStrike, BoltReachesTheStruckCellWhileItCrackles) {
    const StrikeCase& c = GetParam();
    const GameRun untouched = runRoom(Room6, c.startCol, {.settlePolls = 1});
    // The first crackle tone is the first tone of the strike.
    const GameRun first = runRoom(Room6, c.startCol, {.keys = "p"});
    ASSERT_FALSE(first.trace.tones().empty());
    const std::string firstTone =
        "tone " + std::to_string(first.trace.tones()[0].frequencyHz) + " 0.4";
    const GameRun run = runRoom(Room6, c.startCol, {.keys = "p", .momentAt = firstTone});
    ASSERT_TRUE(run.atMoment);
    EXPECT_EQ(run.atMoment->screen.at(c.boltBottomX, 307), 14);
    EXPECT_NE(untouched.left.screen.at(c.boltBottomX, 307), 14);
}

INSTANTIATE_TEST_SUITE_P(Sides, Room6FaceStrike,
                         testing::Values(StrikeCase{"left", 2, 3, 70, 100, 20, 70, 20},
                                         StrikeCase{"right", 21, 22, 102, 72, 105, 172, 172}),
                         [](const testing::TestParamInfo<StrikeCase>& point) {
                             return point.param.name;
                         });

struct CrusherCase {
    int column;
    int crusherX;
};

class Room10Crusher : public testing::TestWithParam<CrusherCase> {};

TEST_P(Room10Crusher, DropsOverTheFigureCrashesAndLeavesTheColumnBlack) {
    const CrusherCase& c = GetParam();
    const auto noFlash = [](Game& g) { roomState<Room10State>(g).room10ArrivalPending = 0; };
    const GameRun dropping =
        runRoom(Room10, c.column - 1, {.keys = "p", .setup = noFlash, .momentAt = "tone 37 0.05"});
    const GameRun lifting =
        runRoom(Room10, c.column - 1, {.keys = "p", .setup = noFlash, .momentAt = "tone 100 0.05"});
    ASSERT_EQ(dropping.next, Transfer::death());

    // The figure is not erased first: the block's first line comes down over it.
    ASSERT_TRUE(dropping.atMoment);
    EXPECT_GT(countInCell(dropping.atMoment->screen, 22, c.column, 15), 0);
    // Fully down, and its bottom line already erased, when the lifting tones start.
    ASSERT_TRUE(lifting.atMoment);
    EXPECT_EQ(countInBox(lifting.atMoment->screen, c.crusherX, 11, c.crusherX + 7, 306, 8),
              8 * 296);
    EXPECT_EQ(countInBox(dropping.left.screen, c.crusherX, 11, c.crusherX + 7, 307, 0), 8 * 297);

    const std::vector<TracedTone> tones = dropping.trace.tones();
    ASSERT_EQ(tones.size(), 297u + 25u + 297u);
    for (std::size_t i = 0; i < 297; ++i) EXPECT_EQ(tones[i], (TracedTone{37, 0.05}));
    expectCrackle(std::vector<TracedTone>(tones.begin() + 297, tones.begin() + 322));
    for (std::size_t i = 322; i < tones.size(); ++i) EXPECT_EQ(tones[i], (TracedTone{100, 0.05}));
}

INSTANTIATE_TEST_SUITE_P(Cells, Room10Crusher,
                         testing::Values(CrusherCase{35, 272}, CrusherCase{42, 328},
                                         CrusherCase{45, 352}, CrusherCase{78, 616}),
                         [](const testing::TestParamInfo<CrusherCase>& point) {
                             return "column" + std::to_string(point.param.column);
                         });

}  // namespace
