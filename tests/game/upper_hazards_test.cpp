// Walking or jumping onto a hazard of rooms 1 to 3 kills; jumping over it does not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "services/screen_text.h"
#include "tests/game/upper_room_run.h"

namespace {

// One row of the table: a figure placed at startCol plays keys and should stop at endCol. A walk
// key moves it one column and a jump key four, so "p" from 14 and "q" from 11 both end on the
// tombstone at 15, while "q" from 12 lands past it at 16. In a kill row endCol must differ from
// startCol, because the reference picture still has the figure standing at startCol.
struct HazardCase {
    const char* name;
    RoomId room;
    int startCol;
    // 1 puts the lever down before the room is entered, 0 leaves it up. Only the last row uses 1:
    // its jump from 25 to 29 passes over column 27, the cell that springs the cage while the lever
    // is down.
    int room3LeverDown;
    const char* keys;
    int endCol;  // where the figure stands when the pass ends
    bool kills;
    // The three object fields are read only in kill rows; the others fill them with zeros. The
    // cell of column 15 begins at x = (15 - 1) * 8 = 112, which puts its dome centre at 115.
    int objectColour;  // a pixel of this colour marks the object whole in the end cell
    int objectX;
    int objectY;
};

// Lets GoogleTest print the case name in failure reports. It must stay in the namespace of
// HazardCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const HazardCase& c) {
    return os << c.name;
}

class UpperHazards : public testing::TestWithParam<HazardCase> {};

// The object's cell in the death picture equals the same cell of the room as it was drawn, with
// no trace of the figure: the touch effect restored the object over the figure.
TEST_P(UpperHazards, KillOnTheCellSurviveOverIt) {
    const HazardCase& c = GetParam();
    const UpperStart start{c.room, c.startCol, c.room3LeverDown};
    // The same start with no keys and a single settling poll gives the room as drawn, with no
    // figure on the object's cell.
    const UpperRun untouched = runUpperRoom(start, "", false, 1);
    // Following on is needed because "death" is traced by the sequence that runs after the room
    // has returned. The figure's column and the picture still date from the moment of return.
    const UpperRun run = runUpperRoom(start, c.keys, true);

    EXPECT_EQ(run.figureCol, c.endCol);
    if (c.kills) {
        EXPECT_EQ(run.next, Transfer::death());
        EXPECT_TRUE(run.traced("death"));
        EXPECT_EQ(pixelsInCell(run.picture, 22, c.endCol, 15), 0) << "the figure still shows";
        EXPECT_TRUE(sameCell(run.picture, untouched.picture, 22, c.endCol));
        // sameCell() would also pass if the object were missing from both pictures; this pixel
        // proves that it was drawn.
        EXPECT_EQ(run.picture.at(c.objectX, c.objectY), c.objectColour);
    } else {
        EXPECT_NE(run.next, Transfer::death());
        EXPECT_FALSE(run.traced("death"));
        EXPECT_EQ(readCells(run.picture, 22, c.endCol, 1), "Ω");
    }
}

// Object pixels: a tombstone's dome centre (x0 + 3, 303), a cross's top (x0 + 3, 294).
INSTANTIATE_TEST_SUITE_P(
    Rooms, UpperHazards,
    testing::Values(
        HazardCase{"room1_walk_onto_tombstone_15", RoomId::Room1, 14, 0, "p", 15, true, 7, 115,
                   303},
        HazardCase{"room1_jump_onto_tombstone_15", RoomId::Room1, 11, 0, "q", 15, true, 7, 115,
                   303},
        HazardCase{"room1_jump_over_tombstone_15", RoomId::Room1, 12, 0, "q", 16, false, 0, 0, 0},
        HazardCase{"room1_walk_onto_cross_43", RoomId::Room1, 42, 0, "p", 43, true, 6, 339, 294},
        HazardCase{"room1_jump_onto_cross_43", RoomId::Room1, 39, 0, "q", 43, true, 6, 339, 294},
        HazardCase{"room1_jump_over_cross_43", RoomId::Room1, 40, 0, "q", 44, false, 0, 0, 0},
        HazardCase{"room1_jump_onto_tombstone_71", RoomId::Room1, 67, 0, "q", 71, true, 7, 563,
                   303},
        HazardCase{"room1_jump_between_71_and_74", RoomId::Room1, 68, 0, "q", 72, false, 0, 0, 0},
        HazardCase{"room1_jump_over_74", RoomId::Room1, 72, 0, "q", 76, false, 0, 0, 0},
        HazardCase{"room1_walk_left_onto_74", RoomId::Room1, 79, 0, "ooooo", 74, true, 7, 587, 303},
        HazardCase{"room1_jump_left_onto_74", RoomId::Room1, 78, 0, "a", 74, true, 7, 587, 303},
        HazardCase{"room2_walk_onto_tombstone_49", RoomId::Room2, 48, 0, "p", 49, true, 7, 387,
                   303},
        HazardCase{"room2_jump_onto_cross_50", RoomId::Room2, 46, 0, "q", 50, true, 6, 395, 294},
        HazardCase{"room2_walk_left_onto_dark_tombstone_51", RoomId::Room2, 52, 0, "o", 51, true, 8,
                   403, 303},
        HazardCase{"room2_jump_over_the_cluster", RoomId::Room2, 48, 0, "q", 52, false, 0, 0, 0},
        HazardCase{"room2_jump_left_over_the_cluster", RoomId::Room2, 52, 0, "a", 48, false, 0, 0,
                   0},
        HazardCase{"room2_walk_onto_dark_tombstone_10", RoomId::Room2, 9, 0, "p", 10, true, 8, 75,
                   303},
        HazardCase{"room2_jump_onto_cross_20", RoomId::Room2, 16, 0, "q", 20, true, 6, 155, 294},
        HazardCase{"room2_walk_onto_dark_cross_72", RoomId::Room2, 71, 0, "p", 72, true, 8, 571,
                   294},
        HazardCase{"room2_jump_over_cross_72", RoomId::Room2, 69, 0, "q", 73, false, 0, 0, 0},
        HazardCase{"room2_jump_over_tombstone_and_shaft", RoomId::Room2, 9, 0, "q", 13, false, 0, 0,
                   0},
        HazardCase{"room3_jump_right_from_3_onto_7", RoomId::Room3, 3, 0, "q", 7, true, 7, 51, 303},
        HazardCase{"room3_jump_right_from_2_short_of_7", RoomId::Room3, 2, 0, "q", 6, false, 0, 0,
                   0},
        HazardCase{"room3_walk_left_onto_7", RoomId::Room3, 8, 0, "o", 7, true, 7, 51, 303},
        HazardCase{"room3_jump_over_7", RoomId::Room3, 10, 0, "a", 6, false, 0, 0, 0},
        HazardCase{"room3_lever_up_column_27_is_harmless", RoomId::Room3, 26, 0, "p", 27, false, 0,
                   0, 0},
        HazardCase{"room3_lever_down_jump_over_27", RoomId::Room3, 25, 1, "q", 29, false, 0, 0, 0}),
    [](const testing::TestParamInfo<HazardCase>& point) { return std::string(point.param.name); });

}  // namespace
