// One pass of a room's loop: the key order, the column limits, exits and end-of-pass tests.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "game/engine/room_framework.h"
#include "game/rooms/rooms.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/case_name.h"

namespace {

// Stand-ins for a room's tests, lever and event: each leaves its mark in the trace.
std::optional<Transfer> decline(Game& g) {
    g.con.trace("declined");
    return std::nullopt;
}
std::optional<Transfer> kill(Game& g) {
    g.con.trace("killed");
    return Transfer::death();
}
std::optional<Transfer> unreached(Game& g) {
    g.con.trace("unreached");
    return Transfer::title();
}
std::optional<Transfer> markEvent(Game& g) {
    g.con.trace("event");
    return std::nullopt;
}
void markFlip(Game& g) {
    g.con.trace("flip");
}

struct PassOutcome {
    GameRun run;
    std::optional<Transfer> next;
    int tones = 0;
};

// The figure printed at (22, startCol), then exactly one pass with `keys` waiting.
PassOutcome onePass(const RoomRules& rules, int startCol, const std::string& keys) {
    PassOutcome out;
    GameRunSettings settings;
    settings.keys = keys;
    settings.setup = [startCol](Game& g) {
        g.figureCol = startCol;
        printFigure(g);
    };
    out.run = runGameCode(settings, [&](Game& g) { out.next = roomPass(g, rules); });
    out.tones = static_cast<int>(out.run.trace.starting("tone ").size());
    return out;
}

struct LimitCase {
    RoomId room;
    int startCol;
    const char* key;
    int endCol;
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) {
    return os << "room " << static_cast<int>(c.room) << " column " << c.startCol << " key \""
              << c.key << "\"";
}

class ColumnLimits : public testing::TestWithParam<LimitCase> {};

// A refused key moves nothing and sounds nothing; an honoured walk is silent, a jump four tones.
TEST_P(ColumnLimits, KeyActsOnlyWhereTheRoomAllowsIt) {
    const LimitCase& c = GetParam();
    const RoomRules rules{c.room, roomOf(c.room).rules.moves, std::nullopt, {}, nullptr};
    const PassOutcome out = onePass(rules, c.startCol, c.key);
    EXPECT_EQ(out.run.end.figureCol, c.endCol);
    EXPECT_EQ(out.run.end.figureRow, 22);
    const int distance = c.endCol - c.startCol;
    EXPECT_EQ(out.tones, distance == 4 || distance == -4 ? 4 : 0);
    EXPECT_EQ(readCells(out.run.end.screen, 22, c.endCol, 1), "Ω");
    EXPECT_FALSE(out.next.has_value());
}

using enum RoomId;
INSTANTIATE_TEST_SUITE_P(
    Rooms, ColumnLimits,
    testing::Values(
        // room 1: never left of column 2
        LimitCase{Room1, 2, "o", 2}, LimitCase{Room1, 3, "o", 2}, LimitCase{Room1, 5, "a", 5},
        LimitCase{Room1, 2, "a", 2}, LimitCase{Room1, 6, "a", 2}, LimitCase{Room1, 40, "q", 44},
        // rooms 3 and 6: never past the lever's column 38
        LimitCase{Room3, 38, "p", 38}, LimitCase{Room3, 37, "p", 38}, LimitCase{Room3, 35, "q", 35},
        LimitCase{Room3, 34, "q", 38}, LimitCase{Room6, 38, "p", 38}, LimitCase{Room6, 35, "q", 35},
        LimitCase{Room6, 20, "a", 16},
        // room 5: no jumps, walking left stops on the teleporter
        LimitCase{Room5, 42, "o", 42}, LimitCase{Room5, 43, "o", 42}, LimitCase{Room5, 50, "a", 50},
        LimitCase{Room5, 50, "q", 50}, LimitCase{Room5, 50, "p", 51},
        // rooms 7 and 10: walking left stops at 32, the right jump starts at 34
        LimitCase{Room7, 32, "o", 32}, LimitCase{Room7, 33, "q", 33}, LimitCase{Room7, 32, "q", 32},
        LimitCase{Room7, 34, "q", 38}, LimitCase{Room7, 37, "a", 37}, LimitCase{Room7, 38, "a", 34},
        LimitCase{Room10, 33, "q", 33}, LimitCase{Room10, 34, "q", 38},
        LimitCase{Room10, 32, "o", 32},
        // room 9: the teleporter at 42 bounds walking and both jumps
        LimitCase{Room9, 42, "p", 42}, LimitCase{Room9, 41, "p", 42}, LimitCase{Room9, 38, "q", 38},
        LimitCase{Room9, 37, "q", 41}, LimitCase{Room9, 42, "a", 42}, LimitCase{Room9, 41, "a", 37},
        // the final room: walking only
        LimitCase{Final, 40, "a", 40}, LimitCase{Final, 40, "q", 40}, LimitCase{Final, 40, "o", 39},
        // only the exact lower-case keys move the figure
        LimitCase{Room2, 40, "P", 40}, LimitCase{Room2, 40, "O", 40}, LimitCase{Room2, 40, "A", 40},
        LimitCase{Room2, 40, "Q", 40}, LimitCase{Room2, 40, "\\x00\\x48", 40},
        LimitCase{Room2, 40, "\\x00\\x4B", 40}, LimitCase{Room2, 40, "x", 40}),
    [](const testing::TestParamInfo<LimitCase>& point) {
        return caseName(point.index, "room" + std::to_string(static_cast<int>(point.param.room)) +
                                         " col" + std::to_string(point.param.startCol) + " " +
                                         point.param.key);
    });

constexpr std::array<EndOfPassTest, 4> kOrderTests{{
    cellTest(20, decline),
    cellTest(20, kill),
    cellTest(20, unreached),
    rightEdgeTest(),
}};

// The tests run in the room's order; one that declines lets the next run, the first that
// transfers ends the pass before the event.
TEST(EndOfPass, TestsRunInOrderUntilOneTransfers) {
    const RoomRules rules{Room2, kRoom2.rules.moves, std::nullopt, kOrderTests, markEvent};
    const PassOutcome out = onePass(rules, 19, "p");
    EXPECT_EQ(out.next, Transfer::death());
    const int declined = out.run.trace.indexOf("declined");
    EXPECT_GE(declined, 0);
    EXPECT_GT(out.run.trace.indexOf("killed", declined), declined);
    EXPECT_FALSE(out.run.trace.has("unreached"));
    EXPECT_FALSE(out.run.trace.has("event"));
}

// Without a key the tests still run and the event follows them.
TEST(EndOfPass, PassWithoutAKeyStillTestsAndDrawsTheEvent) {
    const RoomRules rules{Room2, kRoom2.rules.moves, std::nullopt, kOrderTests, markEvent};
    const PassOutcome onHazard = onePass(rules, 20, "");
    EXPECT_EQ(onHazard.next, Transfer::death());
    const PassOutcome elsewhere = onePass(rules, 30, "");
    EXPECT_FALSE(elsewhere.next.has_value());
    EXPECT_TRUE(elsewhere.run.trace.has("event"));
    EXPECT_EQ(elsewhere.run.end.figureCol, 30);
}

constexpr std::array<EndOfPassTest, 4> kEdgeTests{{
    cellTest(80, decline),
    cellTest(2, unreached),  // where the figure stands in the next room
    rightEdgeTest(),
    leftEdgeTest(),
}};

// A jump step on an exit column leaves from inside the jump: no more tones, no tests, no event.
TEST(Exits, JumpLeavesAtTheStepThatReachesTheEdge) {
    const RoomRules rules{Room2, kRoom2.rules.moves, std::nullopt, kEdgeTests, markEvent};
    const PassOutcome right = onePass(rules, 77, "q");
    EXPECT_EQ(right.next, Transfer::enterRoom(Room3));
    EXPECT_EQ(right.tones, 2);
    EXPECT_EQ(right.run.end.figureRow, 22);
    EXPECT_EQ(right.run.end.figureCol, 2);
    EXPECT_FALSE(right.run.trace.has("declined"));
    EXPECT_FALSE(right.run.trace.has("unreached"));
    EXPECT_FALSE(right.run.trace.has("event"));

    const PassOutcome left = onePass(rules, 3, "a");
    EXPECT_EQ(left.next, Transfer::enterRoom(Room1));
    EXPECT_EQ(left.tones, 1);
    EXPECT_EQ(left.run.end.figureCol, 79);
    EXPECT_FALSE(left.run.trace.has("event"));
}

// A walk onto the edge is seen there and tested at the end of the same pass.
TEST(Exits, WalkOntoTheEdgeLeavesAtTheEndOfThePass) {
    const RoomRules rules{Room2, kRoom2.rules.moves, std::nullopt, kEdgeTests, markEvent};
    const PassOutcome out = onePass(rules, 79, "p");
    EXPECT_EQ(out.next, Transfer::enterRoom(Room3));
    EXPECT_TRUE(out.run.trace.has("declined"));
    EXPECT_EQ(readCells(out.run.end.screen, 22, 79, 2), " Ω");
    EXPECT_EQ(out.run.end.figureCol, 2);
    EXPECT_FALSE(out.run.trace.has("event"));
}

constexpr std::array<EndOfPassTest, 1> kLeverRoomTests{{cellTest(38, unreached)}};

// Space at the lever's column flips it and ends the pass; elsewhere space does nothing.
TEST(Lever, SpaceAtColumn38FlipsAndEndsThePass) {
    const RoomRules rules{Room3, kRoom3.rules.moves, LeverKey{markFlip}, kLeverRoomTests,
                          markEvent};
    const PassOutcome atLever = onePass(rules, 38, " ");
    EXPECT_TRUE(atLever.run.trace.has("flip"));
    EXPECT_FALSE(atLever.next.has_value());
    EXPECT_FALSE(atLever.run.trace.has("unreached"));
    EXPECT_FALSE(atLever.run.trace.has("event"));

    const PassOutcome away = onePass(rules, 37, " ");
    EXPECT_FALSE(away.run.trace.has("flip"));
    EXPECT_TRUE(away.run.trace.has("event"));

    const RoomRules noLever{Room3, kRoom3.rules.moves, std::nullopt, kLeverRoomTests, markEvent};
    const PassOutcome plain = onePass(noLever, 38, " ");
    EXPECT_FALSE(plain.run.trace.has("flip"));
    EXPECT_EQ(plain.next, Transfer::title());
}

// The loop runs passes until one transfers, and gives up once the run has stopped.
TEST(RoomLoop, RepeatsPassesUntilATransfer) {
    const RoomRules rules{Room2, kRoom2.rules.moves, std::nullopt, kEdgeTests, nullptr};
    std::optional<Transfer> next;
    GameRunSettings settings;
    settings.keys = "pppp";
    settings.setup = [](Game& g) { g.figureCol = 76; };
    GameRun run = runGameCode(settings, [&](Game& g) { next = runRoomLoop(g, rules); });
    EXPECT_EQ(next, Transfer::enterRoom(Room3));

    settings.keys = "p";
    run = runGameCode(settings, [&](Game& g) { next = runRoomLoop(g, rules); });
    EXPECT_EQ(next, Transfer::quit());
    EXPECT_EQ(run.end.figureCol, 77);
}

}  // namespace
