// Where a pass of rooms 4 to 10 and the final corridor ends: which moves a room honours, which
// cells kill, which edges and pads lead on, and where the figure then stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "services/screen_text.h"
#include "tests/game/lower_room_run.h"

namespace {

// What the room does with the keys: stays (and shows the figure), kills, or leads on.
enum class Outcome { Stays, Dies, LeadsOn };

struct MoveCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    Outcome outcome;
    int endCol;     // the figure's column when the room gives up control
    Transfer next;  // for LeadsOn
    std::int16_t room5TrapArmed = 1;
    bool silent = false;  // nothing moved, so no tone sounded
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) {
    return os << c.name;
}

class LowerMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(LowerMoves, EndOfPass) {
    const MoveCase& c = GetParam();
    const LowerStart start{c.room, c.startCol, [&c](Game& g) {
                               // Rooms 7, 9 and 10 start without their entry effects here.
                               g.progress.room5TrapArmed = c.room5TrapArmed;
                               g.progress.hangedManMessagePending = 0;
                               g.progress.room10ArrivalPending = 0;
                           }};
    const LowerRun run = runLowerRoom(start, c.keys);

    EXPECT_EQ(run.figureCol, c.endCol);
    switch (c.outcome) {
        case Outcome::Stays:
            EXPECT_EQ(run.next, Transfer::quit()) << "the room gave up control";
            EXPECT_EQ(readCells(run.picture, 22, c.endCol, 1), "Ω");
            EXPECT_EQ(run.figureRow, 22);
            break;
        case Outcome::Dies:
            EXPECT_EQ(run.next, Transfer::death());
            EXPECT_EQ(countInCell(run.picture, 22, c.endCol, 15), 0) << "the figure still shows";
            break;
        case Outcome::LeadsOn:
            EXPECT_EQ(run.next, c.next);
            EXPECT_EQ(run.figureRow, 22);
            break;
    }
    if (c.silent) {
        EXPECT_TRUE(run.tones().empty());
    }
}

constexpr Transfer kRoom4 = Transfer::enterRoom(RoomId::Room4);
constexpr Transfer kRoom5 = Transfer::enterRoom(RoomId::Room5);
constexpr Transfer kRoom6 = Transfer::enterRoom(RoomId::Room6);
constexpr Transfer kRoom7 = Transfer::enterRoom(RoomId::Room7);
constexpr Transfer kRoom8 = Transfer::enterRoom(RoomId::Room8);
constexpr Transfer kRoom9 = Transfer::enterRoom(RoomId::Room9);
constexpr Transfer kRoom10 = Transfer::enterRoom(RoomId::Room10);
constexpr Transfer kFinal = Transfer::enterRoom(RoomId::Final);
constexpr Transfer kNone = Transfer::quit();
constexpr Transfer kWin = Transfer::win();

using enum Outcome;
using enum RoomId;

INSTANTIATE_TEST_SUITE_P(
    Rooms, LowerMoves,
    testing::Values(
        // Room 4: ring traps at 14, 3 and 50; room 5 to the left, room 6 to the right.
        MoveCase{"room4_walk_onto_trap_14", Room4, 13, "p", Dies, 14, kNone},
        MoveCase{"room4_jump_onto_trap_14", Room4, 10, "q", Dies, 14, kNone},
        MoveCase{"room4_jump_over_trap_14", Room4, 12, "q", Stays, 16, kNone},
        MoveCase{"room4_step_from_2_onto_trap_3", Room4, 2, "p", Dies, 3, kNone},
        MoveCase{"room4_jump_from_2_over_trap_3", Room4, 2, "q", Stays, 6, kNone},
        MoveCase{"room4_jump_left_out_from_4", Room4, 4, "a", LeadsOn, 79, kRoom5},
        MoveCase{"room4_jump_left_out_from_5", Room4, 5, "a", LeadsOn, 79, kRoom5},
        MoveCase{"room4_jump_left_from_6_lands_on_2", Room4, 6, "a", Stays, 2, kNone},
        MoveCase{"room4_walk_left_out_from_2", Room4, 2, "o", LeadsOn, 79, kRoom5},
        MoveCase{"room4_jump_onto_trap_50", Room4, 46, "q", Dies, 50, kNone},
        MoveCase{"room4_jump_over_trap_50", Room4, 47, "q", Stays, 51, kNone},
        MoveCase{"room4_walk_right_out", Room4, 79, "p", LeadsOn, 2, kRoom6},
        // Room 5: walking only; the trap at 70 while armed, the pad at 42, room 4 to the right.
        MoveCase{"room5_walk_onto_armed_trap", Room5, 71, "o", Dies, 70, kNone},
        MoveCase{"room5_walk_onto_disarmed_trap", Room5, 71, "o", Stays, 70, kNone, 0},
        MoveCase{"room5_walk_left_onto_the_pad", Room5, 43, "o", LeadsOn, 50, kRoom7, 0},
        MoveCase{"room5_walk_right_out", Room5, 79, "p", LeadsOn, 2, kRoom4},
        MoveCase{"room5_no_jumps", Room5, 60, "aq ", Stays, 60, kNone, 1, true},
        // Room 6: the face strikes 3 and 22; the figure never passes the lever at 38.
        MoveCase{"room6_step_from_2_onto_3", Room6, 2, "p", Dies, 3, kNone},
        MoveCase{"room6_jump_from_2_over_3", Room6, 2, "q", Stays, 6, kNone},
        MoveCase{"room6_walk_onto_22", Room6, 21, "p", Dies, 22, kNone},
        MoveCase{"room6_jump_onto_22", Room6, 18, "q", Dies, 22, kNone},
        MoveCase{"room6_jump_left_onto_22", Room6, 26, "a", Dies, 22, kNone},
        MoveCase{"room6_jump_over_22", Room6, 20, "q", Stays, 24, kNone},
        MoveCase{"room6_jump_left_from_7_onto_3", Room6, 7, "a", Dies, 3, kNone},
        MoveCase{"room6_jump_left_from_6_lands_on_2", Room6, 6, "a", Stays, 2, kNone},
        MoveCase{"room6_jump_left_out_from_2", Room6, 2, "a", LeadsOn, 79, kRoom4},
        MoveCase{"room6_jump_left_out_from_5", Room6, 5, "a", LeadsOn, 79, kRoom4},
        MoveCase{"room6_no_walk_past_the_lever", Room6, 38, "p", Stays, 38, kNone},
        MoveCase{"room6_no_jump_right_from_35", Room6, 35, "q", Stays, 35, kNone, 1, true},
        MoveCase{"room6_space_away_from_the_lever", Room6, 30, " ", Stays, 30, kNone, 1, true},
        // Room 7: from 32 on; the cross at 65; room 8 to the right.
        MoveCase{"room7_no_jump_right_from_33", Room7, 33, "q", Stays, 33, kNone, 1, true},
        MoveCase{"room7_jump_right_from_34", Room7, 34, "q", Stays, 38, kNone},
        MoveCase{"room7_no_walk_left_from_32", Room7, 32, "o", Stays, 32, kNone},
        MoveCase{"room7_no_jump_left_from_37", Room7, 37, "a", Stays, 37, kNone, 1, true},
        MoveCase{"room7_jump_left_from_38", Room7, 38, "a", Stays, 34, kNone},
        MoveCase{"room7_walk_onto_cross", Room7, 64, "p", Dies, 65, kNone},
        MoveCase{"room7_jump_onto_cross", Room7, 61, "q", Dies, 65, kNone},
        MoveCase{"room7_jump_left_onto_cross", Room7, 69, "a", Dies, 65, kNone},
        MoveCase{"room7_jump_over_cross", Room7, 62, "q", Stays, 66, kNone},
        MoveCase{"room7_jump_left_over_cross", Room7, 68, "a", Stays, 64, kNone},
        MoveCase{"room7_jump_right_out", Room7, 79, "q", LeadsOn, 2, kRoom8},
        // Room 8: the cage over 40 to 42, the stone at 22, the cross at 73; both edges lead on.
        MoveCase{"room8_walk_onto_cage_40", Room8, 39, "p", Dies, 40, kNone},
        MoveCase{"room8_walk_left_onto_cage_42", Room8, 43, "o", Dies, 42, kNone},
        MoveCase{"room8_jump_onto_cage_41", Room8, 37, "q", Dies, 41, kNone},
        MoveCase{"room8_jump_over_the_cage", Room8, 39, "q", Stays, 43, kNone},
        MoveCase{"room8_jump_left_over_the_cage", Room8, 43, "a", Stays, 39, kNone},
        MoveCase{"room8_walk_onto_stone", Room8, 21, "p", Dies, 22, kNone},
        MoveCase{"room8_jump_left_onto_cross", Room8, 77, "a", Dies, 73, kNone},
        MoveCase{"room8_jump_left_out", Room8, 3, "a", LeadsOn, 79, kRoom7},
        MoveCase{"room8_jump_right_out", Room8, 77, "q", LeadsOn, 2, kRoom9},
        // Room 9: the cross at 10, the pad at 42 reached only by walking; room 8 to the left.
        MoveCase{"room9_walk_onto_cross", Room9, 9, "p", Dies, 10, kNone},
        MoveCase{"room9_jump_onto_cross", Room9, 6, "q", Dies, 10, kNone},
        MoveCase{"room9_jump_left_onto_cross", Room9, 14, "a", Dies, 10, kNone},
        MoveCase{"room9_jump_over_cross", Room9, 7, "q", Stays, 11, kNone},
        MoveCase{"room9_no_jump_right_from_38", Room9, 38, "q", Stays, 38, kNone, 1, true},
        MoveCase{"room9_jump_right_from_37_short_of_the_pad", Room9, 37, "q", Stays, 41, kNone},
        MoveCase{"room9_walk_onto_the_pad", Room9, 41, "p", LeadsOn, 42, kRoom10},
        MoveCase{"room9_jump_left_out", Room9, 5, "a", LeadsOn, 79, kRoom8},
        // Room 10: crushers at 35, 42, 45 and 78; the final corridor to the right.
        MoveCase{"room10_no_jump_right_from_33", Room10, 33, "q", Stays, 33, kNone, 1, true},
        MoveCase{"room10_no_walk_left_from_32", Room10, 32, "o", Stays, 32, kNone},
        MoveCase{"room10_jump_from_34_over_35", Room10, 34, "q", Stays, 38, kNone},
        MoveCase{"room10_walk_onto_35", Room10, 34, "p", Dies, 35, kNone},
        MoveCase{"room10_jump_onto_42", Room10, 38, "q", Dies, 42, kNone},
        MoveCase{"room10_walk_onto_45", Room10, 44, "p", Dies, 45, kNone},
        MoveCase{"room10_walk_left_onto_78", Room10, 79, "o", Dies, 78, kNone},
        MoveCase{"room10_jump_left_from_79", Room10, 79, "a", Stays, 75, kNone},
        MoveCase{"room10_jump_out_from_76", Room10, 76, "q", LeadsOn, 2, kFinal},
        MoveCase{"room10_jump_out_from_79", Room10, 79, "q", LeadsOn, 2, kFinal},
        // The final corridor: walking only; room 10 to the left, the win to the right.
        MoveCase{"final_no_jumps", Final, 40, "qa ", Stays, 40, kNone, 1, true},
        MoveCase{"final_walk_left_out", Final, 2, "o", LeadsOn, 79, kRoom10},
        MoveCase{"final_walk_right_out", Final, 79, "p", LeadsOn, 2, kWin}));

}  // namespace
