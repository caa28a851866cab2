// Where a pass of every room ends: which moves a room honours, which cells kill, which edges and
// pads lead on and where the figure then stands; the teleporters and the arrival flashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/picture.h"

namespace {

using enum RoomId;

// What the room does with the keys: stays (and shows the figure), kills, or leads on.
enum class Outcome { Stays, Dies, LeadsOn };

// A pixel of a tombstone or cross that its touch effect draws again over the figure.
struct ObjectPixel {
    int x = -1;
    int y = 0;
    int colour = 0;
};

struct PassCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    Outcome outcome;
    int endCol;  // the figure's column when the room gives up control
    Transfer next = Transfer::quit();
    ObjectPixel object;
    std::int16_t room3LeverDown = 0;
    std::int16_t room5TrapArmed = 1;
    bool silent = false;  // nothing moved, so no tone sounded

    constexpr PassCase leverDown() const {
        PassCase c = *this;
        c.room3LeverDown = 1;
        return c;
    }
    constexpr PassCase trapDisarmed() const {
        PassCase c = *this;
        c.room5TrapArmed = 0;
        return c;
    }
    constexpr PassCase silently() const {
        PassCase c = *this;
        c.silent = true;
        return c;
    }
};

constexpr PassCase stays(const char* name, RoomId room, int startCol, const char* keys,
                         int endCol) {
    return {name, room, startCol, keys, Outcome::Stays, endCol};
}
constexpr PassCase dies(const char* name, RoomId room, int startCol, const char* keys, int endCol,
                        ObjectPixel object = {}) {
    return {name, room, startCol, keys, Outcome::Dies, endCol, Transfer::death(), object};
}
constexpr PassCase leadsOn(const char* name, RoomId room, int startCol, const char* keys,
                           int endCol, Transfer next) {
    return {name, room, startCol, keys, Outcome::LeadsOn, endCol, next};
}

class PassEnds : public testing::TestWithParam<PassCase> {};

TEST_P(PassEnds, WhereTheRoomSays) {
    const PassCase& c = GetParam();
    const auto flags = [&c](Game& g) {
        g.progress.room3LeverDown = c.room3LeverDown;
        g.progress.room5TrapArmed = c.room5TrapArmed;
        // Rooms 9 and 10 start without their entry effects here.
        roomState<Room9State>(g).hangedManMessagePending = 0;
        roomState<Room10State>(g).room10ArrivalPending = 0;
    };
    const GameRun run = runRoom(c.room, c.startCol, {.keys = c.keys, .setup = flags});
    const Framebuffer& screen = run.left.screen;

    EXPECT_EQ(run.left.figureCol, c.endCol);
    switch (c.outcome) {
        case Outcome::Stays:
            EXPECT_EQ(run.next, Transfer::quit()) << "the room gave up control";
            EXPECT_EQ(readCells(screen, 22, c.endCol, 1), "Ω");
            EXPECT_EQ(run.left.figureRow, 22);
            break;
        case Outcome::Dies:
            EXPECT_EQ(run.next, Transfer::death());
            EXPECT_EQ(countInCell(screen, 22, c.endCol, 15), 0) << "the figure still shows";
            if (c.object.x >= 0) {
                // The touch effect restored the object: its cell is as the entry drew it.
                const GameRun untouched =
                    runRoom(c.room, c.startCol, {.setup = flags, .settlePolls = 1});
                EXPECT_TRUE(sameCell(screen, untouched.left.screen, 22, c.endCol));
                EXPECT_EQ(screen.at(c.object.x, c.object.y), c.object.colour);
            }
            break;
        case Outcome::LeadsOn:
            EXPECT_EQ(run.next, c.next);
            EXPECT_EQ(run.left.figureRow, 22);
            break;
    }
    if (c.silent) {
        EXPECT_TRUE(run.trace.tones().empty());
    }
}

constexpr Transfer kRoom1 = Transfer::enterRoom(Room1);
constexpr Transfer kRoom2 = Transfer::enterRoom(Room2);
constexpr Transfer kRoom3 = Transfer::enterRoom(Room3);
constexpr Transfer kRoom4 = Transfer::enterRoom(Room4);
constexpr Transfer kRoom5 = Transfer::enterRoom(Room5);
constexpr Transfer kRoom6 = Transfer::enterRoom(Room6);
constexpr Transfer kRoom7 = Transfer::enterRoom(Room7);
constexpr Transfer kRoom8 = Transfer::enterRoom(Room8);
constexpr Transfer kRoom9 = Transfer::enterRoom(Room9);
constexpr Transfer kRoom10 = Transfer::enterRoom(Room10);
constexpr Transfer kFinal = Transfer::enterRoom(Final);

// Object pixels: a tombstone's dome centre (x0 + 3, 303), a cross's top (x0 + 3, 294).
INSTANTIATE_TEST_SUITE_P(
    Rooms, PassEnds,
    testing::Values(
        // Room 1: tombstones at 15, 71 and 74, the cross at 43; room 2 to the right.
        dies("room1_walk_onto_tombstone_15", Room1, 14, "p", 15, {115, 303, 7}),
        dies("room1_jump_onto_tombstone_15", Room1, 11, "q", 15, {115, 303, 7}),
        stays("room1_jump_over_tombstone_15", Room1, 12, "q", 16),
        dies("room1_walk_onto_cross_43", Room1, 42, "p", 43, {339, 294, 6}),
        dies("room1_jump_onto_cross_43", Room1, 39, "q", 43, {339, 294, 6}),
        stays("room1_jump_over_cross_43", Room1, 40, "q", 44),
        dies("room1_jump_onto_tombstone_71", Room1, 67, "q", 71, {563, 303, 7}),
        stays("room1_jump_between_71_and_74", Room1, 68, "q", 72),
        stays("room1_jump_over_74", Room1, 72, "q", 76),
        dies("room1_walk_left_onto_74", Room1, 79, "ooooo", 74, {587, 303, 7}),
        dies("room1_jump_left_onto_74", Room1, 78, "a", 74, {587, 303, 7}),
        leadsOn("room1_walk_right_out", Room1, 79, "p", 2, kRoom2),
        // Room 2: the cluster at 49 to 51, the stone at 10, the crosses at 20 and 72.
        dies("room2_walk_onto_tombstone_49", Room2, 48, "p", 49, {387, 303, 7}),
        dies("room2_jump_onto_cross_50", Room2, 46, "q", 50, {395, 294, 6}),
        dies("room2_walk_left_onto_dark_tombstone_51", Room2, 52, "o", 51, {403, 303, 8}),
        stays("room2_jump_over_the_cluster", Room2, 48, "q", 52),
        stays("room2_jump_left_over_the_cluster", Room2, 52, "a", 48),
        dies("room2_walk_onto_dark_tombstone_10", Room2, 9, "p", 10, {75, 303, 8}),
        dies("room2_jump_onto_cross_20", Room2, 16, "q", 20, {155, 294, 6}),
        dies("room2_walk_onto_dark_cross_72", Room2, 71, "p", 72, {571, 294, 8}),
        stays("room2_jump_over_cross_72", Room2, 69, "q", 73),
        stays("room2_jump_over_tombstone_and_shaft", Room2, 9, "q", 13),
        leadsOn("room2_jump_left_out", Room2, 3, "a", 79, kRoom1),
        leadsOn("room2_jump_right_out", Room2, 78, "q", 2, kRoom3),
        // Room 3: the stone at 7, the cage at 27 while the lever is down; room 2 to the left.
        dies("room3_jump_right_from_3_onto_7", Room3, 3, "q", 7, {51, 303, 7}),
        stays("room3_jump_right_from_2_short_of_7", Room3, 2, "q", 6),
        dies("room3_walk_left_onto_7", Room3, 8, "o", 7, {51, 303, 7}),
        stays("room3_jump_over_7", Room3, 10, "a", 6),
        stays("room3_lever_up_column_27_is_harmless", Room3, 26, "p", 27),
        stays("room3_lever_down_jump_over_27", Room3, 25, "q", 29).leverDown(),
        leadsOn("room3_jump_left_out_from_5", Room3, 5, "a", 79, kRoom2),
        // Room 4: ring traps at 14, 3 and 50; room 5 to the left, room 6 to the right.
        dies("room4_walk_onto_trap_14", Room4, 13, "p", 14),
        dies("room4_jump_onto_trap_14", Room4, 10, "q", 14),
        stays("room4_jump_over_trap_14", Room4, 12, "q", 16),
        dies("room4_step_from_2_onto_trap_3", Room4, 2, "p", 3),
        stays("room4_jump_from_2_over_trap_3", Room4, 2, "q", 6),
        leadsOn("room4_jump_left_out_from_4", Room4, 4, "a", 79, kRoom5),
        leadsOn("room4_jump_left_out_from_5", Room4, 5, "a", 79, kRoom5),
        stays("room4_jump_left_from_6_lands_on_2", Room4, 6, "a", 2),
        leadsOn("room4_walk_left_out_from_2", Room4, 2, "o", 79, kRoom5),
        dies("room4_jump_onto_trap_50", Room4, 46, "q", 50),
        stays("room4_jump_over_trap_50", Room4, 47, "q", 51),
        leadsOn("room4_walk_right_out", Room4, 79, "p", 2, kRoom6),
        // Room 5: walking only; the trap at 70 while armed, the pad at 42, room 4 to the right.
        dies("room5_walk_onto_armed_trap", Room5, 71, "o", 70),
        stays("room5_walk_onto_disarmed_trap", Room5, 71, "o", 70).trapDisarmed(),
        leadsOn("room5_walk_left_onto_the_pad", Room5, 43, "o", 50, kRoom7).trapDisarmed(),
        leadsOn("room5_walk_right_out", Room5, 79, "p", 2, kRoom4),
        stays("room5_no_jumps", Room5, 60, "aq ", 60).silently(),
        // Room 6: the face strikes 3 and 22; the figure never passes the lever at 38.
        dies("room6_step_from_2_onto_3", Room6, 2, "p", 3),
        stays("room6_jump_from_2_over_3", Room6, 2, "q", 6),
        dies("room6_walk_onto_22", Room6, 21, "p", 22),
        dies("room6_jump_onto_22", Room6, 18, "q", 22),
        dies("room6_jump_left_onto_22", Room6, 26, "a", 22),
        stays("room6_jump_over_22", Room6, 20, "q", 24),
        dies("room6_jump_left_from_7_onto_3", Room6, 7, "a", 3),
        stays("room6_jump_left_from_6_lands_on_2", Room6, 6, "a", 2),
        leadsOn("room6_jump_left_out_from_2", Room6, 2, "a", 79, kRoom4),
        leadsOn("room6_jump_left_out_from_5", Room6, 5, "a", 79, kRoom4),
        stays("room6_no_walk_past_the_lever", Room6, 38, "p", 38),
        stays("room6_no_jump_right_from_35", Room6, 35, "q", 35).silently(),
        stays("room6_space_away_from_the_lever", Room6, 30, " ", 30).silently(),
        // Room 7: from 32 on; the cross at 65; room 8 to the right.
        stays("room7_no_jump_right_from_33", Room7, 33, "q", 33).silently(),
        stays("room7_jump_right_from_34", Room7, 34, "q", 38),
        stays("room7_no_walk_left_from_32", Room7, 32, "o", 32),
        stays("room7_no_jump_left_from_37", Room7, 37, "a", 37).silently(),
        stays("room7_jump_left_from_38", Room7, 38, "a", 34),
        dies("room7_walk_onto_cross", Room7, 64, "p", 65, {515, 294, 6}),
        dies("room7_jump_onto_cross", Room7, 61, "q", 65, {515, 294, 6}),
        dies("room7_jump_left_onto_cross", Room7, 69, "a", 65, {515, 294, 6}),
        stays("room7_jump_over_cross", Room7, 62, "q", 66),
        stays("room7_jump_left_over_cross", Room7, 68, "a", 64),
        leadsOn("room7_jump_right_out", Room7, 79, "q", 2, kRoom8),
        // Room 8: the cage over 40 to 42, the stone at 22, the cross at 73; both edges lead on.
        dies("room8_walk_onto_cage_40", Room8, 39, "p", 40),
        dies("room8_walk_left_onto_cage_42", Room8, 43, "o", 42),
        dies("room8_jump_onto_cage_41", Room8, 37, "q", 41),
        stays("room8_jump_over_the_cage", Room8, 39, "q", 43),
        stays("room8_jump_left_over_the_cage", Room8, 43, "a", 39),
        dies("room8_walk_onto_stone", Room8, 21, "p", 22, {171, 303, 7}),
        dies("room8_jump_left_onto_cross", Room8, 77, "a", 73, {579, 294, 6}),
        leadsOn("room8_jump_left_out", Room8, 3, "a", 79, kRoom7),
        leadsOn("room8_jump_right_out", Room8, 77, "q", 2, kRoom9),
        // Room 9: the cross at 10, the pad at 42 reached only by walking; room 8 to the left.
        dies("room9_walk_onto_cross", Room9, 9, "p", 10, {75, 294, 8}),
        dies("room9_jump_onto_cross", Room9, 6, "q", 10, {75, 294, 8}),
        dies("room9_jump_left_onto_cross", Room9, 14, "a", 10, {75, 294, 8}),
        stays("room9_jump_over_cross", Room9, 7, "q", 11),
        stays("room9_no_jump_right_from_38", Room9, 38, "q", 38).silently(),
        stays("room9_jump_right_from_37_short_of_the_pad", Room9, 37, "q", 41),
        leadsOn("room9_walk_onto_the_pad", Room9, 41, "p", 42, kRoom10),
        leadsOn("room9_jump_left_out", Room9, 5, "a", 79, kRoom8),
        // Room 10: crushers at 35, 42, 45 and 78; the final corridor to the right.
        stays("room10_no_jump_right_from_33", Room10, 33, "q", 33).silently(),
        stays("room10_no_walk_left_from_32", Room10, 32, "o", 32),
        stays("room10_jump_from_34_over_35", Room10, 34, "q", 38),
        dies("room10_walk_onto_35", Room10, 34, "p", 35),
        dies("room10_jump_onto_42", Room10, 38, "q", 42),
        dies("room10_walk_onto_45", Room10, 44, "p", 45),
        dies("room10_walk_left_onto_78", Room10, 79, "o", 78),
        stays("room10_jump_left_from_79", Room10, 79, "a", 75),
        leadsOn("room10_jump_out_from_76", Room10, 76, "q", 2, kFinal),
        leadsOn("room10_jump_out_from_79", Room10, 79, "q", 2, kFinal),
        // The final corridor: walking only; room 10 to the left, the win to the right.
        stays("final_no_jumps", Final, 40, "qa ", 40).silently(),
        leadsOn("final_walk_left_out", Final, 2, "o", 79, kRoom10),
        leadsOn("final_walk_right_out", Final, 79, "p", 2, Transfer::win())),
    [](const testing::TestParamInfo<PassCase>& point) { return point.param.name; });

struct TeleporterCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    RoomId destination;
    const char* destinationLine;
    int leftCol;  // the figure's column as the departure room leaves it
};

class Teleporter : public testing::TestWithParam<TeleporterCase> {};

int tonesOfLength(const std::vector<TracedTone>& tones, double durationTicks) {
    int n = 0;
    for (const TracedTone& t : tones) n += t.durationTicks == durationTicks ? 1 : 0;
    return n;
}

// A walk onto the pad: the figure vanishes, 60 flickers crackle, the next room's arrival flash
// crackles 60 more and leaves the figure at (22, 33).
TEST_P(Teleporter, DepartsAndArrivesAt33) {
    const TeleporterCase& c = GetParam();
    const auto flags = [](Game& g) {
        g.progress.room5TrapArmed = 0;
        roomState<Room9State>(g).hangedManMessagePending = 0;
    };
    const GameRun run =
        runRoom(c.room, c.startCol, {.keys = c.keys, .setup = flags, .follow = true});
    ASSERT_EQ(run.next, Transfer::enterRoom(c.destination));
    EXPECT_EQ(run.left.figureCol, c.leftCol);
    const int arrival = run.trace.indexOf(c.destinationLine);
    ASSERT_GE(arrival, 0);
    EXPECT_EQ(run.trace.tones(0, arrival).size(), 60u);
    EXPECT_EQ(tonesOfLength(run.trace.tones(0, arrival), 0.4), 60);
    EXPECT_EQ(run.trace.tones(arrival).size(), 60u);
    EXPECT_EQ(tonesOfLength(run.trace.tones(arrival), 0.4), 60);
    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_EQ(readCells(run.end.screen, 22, 33, 1), "Ω");
    // The departure room is left with the pad's cell empty of the figure and the last flicker
    // still drawn across it.
    EXPECT_EQ(countInCell(run.left.screen, 22, 42, 15), 0);
    EXPECT_NE(run.left.screen.at(331, 291), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, Teleporter,
    testing::Values(TeleporterCase{"room5_to_room7", Room5, 43, "o", Room7, "room 7", 50},
                    TeleporterCase{"room9_to_room10", Room9, 41, "p", Room10, "room 10", 42}),
    [](const testing::TestParamInfo<TeleporterCase>& point) { return point.param.name; });

struct ArrivalCase {
    const char* name;
    RoomId room;  // room 7 or room 10
    int startCol;
    std::int16_t pending;  // the room's own arrival flag
    int endCol;
};

class ArrivalFlash : public testing::TestWithParam<ArrivalCase> {};

// The arrival flags of the two rooms with an arrival pad: room 7's is the engine's (room 5's
// teleporter sets it), room 10's the room's own.
struct ArrivalFlags {
    std::int16_t room7 = 0;
    std::int16_t room10 = 0;
};

ArrivalFlags arrivalFlagsOf(const GameMoment& moment) {
    return {moment.progress.room7ArrivalPending, moment.room<Room10State>().room10ArrivalPending};
}

// Behind its room's flag, the flash flickers 60 times and puts the figure at (22, 33); without
// it the figure stands where the edge put it. Either way the room's flag is clear afterwards,
// and the other room's flag, pending all along, is left alone.
TEST_P(ArrivalFlash, OnlyBehindTheFlag) {
    const ArrivalCase& c = GetParam();
    const bool room7 = c.room == Room7;
    const auto flags = [&c, room7](Game& g) {
        g.progress.room7ArrivalPending = room7 ? c.pending : std::int16_t{1};
        roomState<Room10State>(g).room10ArrivalPending = room7 ? std::int16_t{1} : c.pending;
    };
    const GameRun run = runRoom(c.room, c.startCol, {.setup = flags});
    const std::vector<TracedTone> tones = run.trace.tones();
    EXPECT_EQ(tones.size(), c.pending == 1 ? 60u : 0u);
    EXPECT_EQ(tonesOfLength(tones, 0.4), c.pending == 1 ? 60 : 0);
    EXPECT_EQ(run.left.figureCol, c.endCol);
    EXPECT_EQ(readCells(run.left.screen, 22, c.endCol, 1), "Ω");
    const ArrivalFlags after = arrivalFlagsOf(run.left);
    EXPECT_EQ(room7 ? after.room7 : after.room10, 0);
    EXPECT_EQ(room7 ? after.room10 : after.room7, 1) << "the other room's flag";
    // The flicker's lines are erased again; between the plates only the figure shows.
    EXPECT_EQ(countInBox(run.left.screen, 252, 291, 255, 307, 0), 4 * 17);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ArrivalFlash,
    testing::Values(ArrivalCase{"room7_by_teleporter", Room7, 50, 1, 33},
                    ArrivalCase{"room7_from_room8", Room7, 79, 0, 79},
                    ArrivalCase{"room10_by_teleporter", Room10, 42, 1, 33},
                    ArrivalCase{"room10_from_the_corridor", Room10, 79, 0, 79}),
    [](const testing::TestParamInfo<ArrivalCase>& point) { return point.param.name; });

// Room 10's flash plays on the first entry only: back from the corridor there is none.
TEST(Room10Arrival, FlashOncePerGame) {
    const auto newGameAt42 = [](Game& g) {
        newGameReset(g);
        g.figureCol = 42;
    };
    // Over the crushers to the corridor, back, and in again.
    const std::string keys = "pqpqpq" + std::string(29, 'p') + "q" + "o" + "p";
    const GameRun run =
        runGameFrom(Transfer::enterRoom(Room10), {.keys = keys, .setup = newGameAt42});
    EXPECT_EQ(run.trace.rooms(),
              (std::vector<std::string>{"room 10", "room final", "room 10", "room final"}));
    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_EQ(tonesOfLength(run.trace.tones(), 0.4), 60);
    EXPECT_EQ(run.end.figureCol, 2);
}

// Back from the corridor the figure stands at (22, 79) in room 10, next to the crusher at 78.
TEST(FinalRoom, LeftEdgeLeadsBackToRoom10At79) {
    const auto noFlash = [](Game& g) {
        newGameReset(g);
        roomState<Room10State>(g).room10ArrivalPending = 0;
    };
    const GameRun run = runGameFrom(Transfer::enterRoom(Final), {.keys = "o", .setup = noFlash});
    EXPECT_EQ(run.trace.rooms(), (std::vector<std::string>{"room final", "room 10"}));
    EXPECT_EQ(run.end.figureCol, 79);
    EXPECT_EQ(readCells(run.end.screen, 22, 79, 1), "Ω");
    EXPECT_TRUE(run.trace.tones().empty());
}

}  // namespace
