// Fixed points of every room and screen as it is first shown: each pixel is painted by one step
// of the picture's drawing list and would change if the step's colour or coordinates changed,
// if a later step overdrew it or an earlier one was lost; each cell text is printed by one step.
#include <gtest/gtest.h>

#include <string>

#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/picture.h"

namespace {

// The pictures, each as the game first shows it.
enum class Picture {
    // A new picture also needs a case in draw(). Several names here are names of RoomId as well,
    // so code that uses both has to qualify one of them.
    Room1,         // a new game: the figure at (22, 2)
    Room2,         // from room 1
    Room3,         // from room 2, the lever up
    Room4,         // from room 6: no fall
    Room5,         // from room 4, the trap armed
    Room6,         // from room 4, the lever up
    Room7,         // by the teleporter: the arrival flash puts the figure at (22, 33)
    Room8,         // from room 7
    Room9,         // from room 8 once the message has been shown
    Room9Message,  // the first entry of a game, waiting for a key
    Room10,        // by the teleporter, with its arrival flash
    Final,         // from room 10
    Outdoor,       // out of the final room, waiting for a key
    WinScreen,     // after that key, the message typed
};

// Runs one room from the given start column and returns its screen. `flags` is a plain function
// pointer, so a lambda passed for it must not capture anything; what it needs has to come from the
// Game.
Framebuffer roomPicture(RoomId room, int figureCol, void (*flags)(Game&) = nullptr) {
    const auto setup = [flags](Game& g) {
        // Cleared for whichever room is drawn, so that room 9 shows its plain picture unless a
        // caller asks for the message.
        roomState<Room9State>(g).hangedManMessagePending = 0;
        // Runs after the message flag is cleared, and has to: Room9Message sets the same flag back
        // to 1, and the opposite order would wipe that out. Most pictures pass no function, hence
        // the null test.
        if (flags) flags(g);
    };
    // The screen is returned by value because the run it belongs to is a temporary that ends with
    // this statement.
    return runRoom(room, figureCol, {.setup = setup, .settlePolls = 1}).end.screen;
}

// Builds the picture from a new run on every call, so no point depends on what another one drew.
// The column passed for a room is the one its neighbour hands over: 2 after leaving to the right,
// 79 after leaving to the left, and the pad's own value after a teleporter.
Framebuffer draw(Picture picture) {
    using enum RoomId;
    // The cases are written with Picture:: because the plain names mean RoomId in this function.
    // In `case Picture::Room1: return roomPicture(Room1, 2)` the first is the picture and the
    // second the room to run.
    switch (picture) {
        case Picture::Room1:
            return roomPicture(Room1, 2);
        case Picture::Room2:
            return roomPicture(Room2, 2);
        case Picture::Room3:
            return roomPicture(Room3, 2);
        case Picture::Room4:
            // Column 79 is the entry from room 6, whose left edge leads here. The side matters,
            // since the picture wanted is the one without the fall.
            return roomPicture(Room4, 79);
        case Picture::Room5:
            // Room 4 lies to the right of room 5, so the figure comes in at column 79. The armed
            // trap is the state of a new game, so no flag is set.
            return roomPicture(Room5, 79);
        case Picture::Room6:
            return roomPicture(Room6, 2);
        case Picture::Room7:
            // The arrival has to be asked for by its flag. Column 50 is what the pad of room 5
            // hands over; the arrival then moves the figure to column 33, where the table looks
            // for it. The flash must also have cleaned up: (253, 300) lies in column 32 and is
            // expected to be black again.
            return roomPicture(Room7, 50, [](Game& g) { g.progress.room7ArrivalPending = 1; });
        case Picture::Room8:
            return roomPicture(Room8, 2);
        case Picture::Room9:
            return roomPicture(Room9, 2);
        case Picture::Room9Message:
            // Same room and column as the case above; only the flag differs. No key is supplied,
            // so the bubble is still on the screen when the picture is taken.
            return roomPicture(
                Room9, 2, [](Game& g) { roomState<Room9State>(g).hangedManMessagePending = 1; });
        case Picture::Room10:
            // Column 42 is the pad of room 9. Unlike room 7, no flag is set here, and yet the
            // arrival runs: the table expects the figure at column 33, not at 42.
            return roomPicture(Room10, 42);
        case Picture::Final:
            return roomPicture(Final, 2);
        case Picture::Outdoor:
            // The ending is no room, so it is started by the transfer that the final corridor's
            // right edge returns. Without a key the game stops at its first picture.
            return runGameFrom(Transfer::win(), {}).end.screen;
        case Picture::WinScreen:
            // The single key is used up by the outdoor picture. None is left for the win screen,
            // so that one stays up at its prompt with the message typed.
            return runGameFrom(Transfer::win(), {.keys = "x"}).end.screen;
    }
    // Only reached for a value without a case. The switch has no default label, so that a compiler
    // which warns about unhandled enumerators can point out a picture that was added but not
    // drawn.
    return {};
}

// One fixed point: a pixel's colour, the text that the cells from (row, col) read, or a colour
// that the ink of cell (row, col) shows.
enum class Check { Pixel, Cells, Ink };

// One record serves the three kinds of check, and `check` decides which fields count. Points are
// best made with the helpers below, which put the arguments in the right fields.
struct PicturePoint {
    // Also becomes the name of the test, so it must be unique in the table and consist of ASCII
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    Picture picture;
    Check check;
    // Pixels count from 0, up to 639 at the right edge; columns and rows count from 1. Mixing up
    // the two moves a check by a cell or more without any error from the compiler.
    int x = 0;  // or the column
    int y = 0;  // or the row
    // The exact colour of a pixel, or for Ink a colour that must occur in the cell. A Cells check
    // ignores it.
    int colour = 0;
    const char* text = "";
};

// Takes x before y, in the order of Framebuffer::at, while the two helpers for cells take the row
// first.
constexpr PicturePoint pixel(const char* name, Picture picture, int x, int y, int colour) {
    return {name, picture, Check::Pixel, x, y, colour};
}
// Swaps its arguments on the way in: the row goes to y and the column to x. The figure of room 4
// at row 22, column 79 is stored as x = 79, y = 22, and the test swaps them back when it reads the
// cells.
constexpr PicturePoint cells(const char* name, Picture picture, int row, int col,
                             const char* text) {
    // The 0 fills the colour, which is unused here but comes before the text in the record.
    return {name, picture, Check::Cells, col, row, 0, text};
}
// Accompanies a text check where the colour matters too, because reading a cell's text says
// nothing about its colour. Row and column are swapped as in cells().
constexpr PicturePoint ink(const char* name, Picture picture, int row, int col, int colour) {
    return {name, picture, Check::Ink, col, row, colour};
}

// The number of cells a UTF-8 text fills: one per character.
int cellsOf(std::string_view text) {
    int n = 0;
    // Every UTF-8 byte after the first of a character has the form 10xxxxxx and is skipped. "Ω" is
    // CE A9: CE counts 1 and A9 counts 0, so it fills one cell. An umlaut must be written as a
    // single code point, as a separate combining mark would count as a cell of its own.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

// Holds no state of its own, so the points can run alone or in any order.
class Pictures : public testing::TestWithParam<PicturePoint> {};

// Draws the whole picture for a single point. This costs a run per point, but a failure then names
// exactly the drawing step that changed.
TEST_P(Pictures, PointAsDrawn) {
    const PicturePoint& p = GetParam();
    const Framebuffer screen = draw(p.picture);
    switch (p.check) {
        case Check::Pixel:
            // The coordinates go into the message because a failed comparison would otherwise show
            // just two colour numbers.
            EXPECT_EQ(screen.at(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
            break;
        case Check::Cells:
            // The number of cells to read comes from the expected text itself, so the table needs
            // no count that could fall out of step with it. Anything printed after the text goes
            // unnoticed.
            EXPECT_EQ(readCells(screen, p.y, p.x, cellsOf(p.text)), p.text);
            break;
        case Check::Ink:
            // One pixel of the colour is enough, so the check does not depend on the shape of the
            // character. It cannot tell ink from background: a cell filled with the colour would
            // pass as well.
            EXPECT_GT(countInCell(screen, p.y, p.x, p.colour), 0);
            break;
    }
}

using enum Picture;

// Plain names such as Room1 mean pictures here, not rooms. The number in the name of a tombstone,
// cross, strip or mark is its column: room1_tombstone_74 looks at x = 587, and 587 / 8 + 1 = 74.
// Many points come in pairs, one on a shape and one just beside it, so that a shape that grows
// fails as well as one that is lost: strip 14 of room 4 is green at x = 112 and black at 113. When
// a drawing step is added, give it a point that no other step paints in the same colour.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, Pictures,
    testing::Values(
        // Room 1. A cloud's third ellipse is checked where neither of the first two reaches:
        // its fill point lies off its centre, which they have already painted.
        cells("room1_figure", Room1, 22, 2, "Ω"),
        pixel("room1_cloud1_third_ellipse", Room1, 325, 55, 15),
        pixel("room1_cloud2_third_ellipse", Room1, 125, 125, 15),
        pixel("room1_cloud3_third_ellipse", Room1, 475, 180, 15),
        pixel("room1_cloud4_third_ellipse", Room1, 625, 75, 15),
        pixel("room1_cloud1_first_ellipse", Room1, 300, 50, 15),
        pixel("room1_face_disc", Room1, 200, 55, 9), pixel("room1_face_rim", Room1, 170, 70, 13),
        pixel("room1_left_socket_beside_the_pupil", Room1, 195, 65, 0),
        pixel("room1_pupil_left_eye_looking_left", Room1, 187, 67, 12),
        pixel("room1_pupil_right_eye_looking_left", Room1, 207, 67, 12),
        pixel("room1_right_socket_where_a_right_pupil_would_be", Room1, 214, 67, 0),
        pixel("room1_closed_mouth", Room1, 200, 80, 0),
        pixel("room1_face_under_the_mouth", Room1, 200, 84, 9),
        pixel("room1_tombstone_15", Room1, 115, 303, 7),
        pixel("room1_tombstone_15_base", Room1, 118, 307, 7),
        pixel("room1_tombstone_15_beside_the_dome", Room1, 119, 300, 0),
        pixel("room1_tombstone_74", Room1, 587, 300, 7),
        pixel("room1_cross_43_beam", Room1, 339, 307, 6),
        pixel("room1_cross_43_bar", Room1, 336, 299, 6),
        pixel("room1_cross_43_beside_the_beam", Room1, 337, 303, 0),
        pixel("room1_pillar_brick", Room1, 1, 272, 7),
        pixel("room1_pillar_course", Room1, 1, 302, 8),
        pixel("room1_pillar_centre_joint", Room1, 3, 280, 8),
        pixel("room1_pillar_outline", Room1, 7, 285, 8),
        pixel("room1_ground_edge", Room1, 320, 308, 2),
        // Room 2.
        cells("room2_figure", Room2, 22, 2, "Ω"),
        pixel("room2_cloud1_third_ellipse", Room2, 380, 200, 15),
        pixel("room2_big_cloud_third_ellipse", Room2, 205, 130, 15),
        pixel("room2_cloud3_third_ellipse", Room2, 455, 60, 15),
        pixel("room2_cloud4_third_ellipse", Room2, 625, 175, 15),
        pixel("room2_shaft_through_the_edge", Room2, 92, 308, 0),
        pixel("room2_shaft_through_the_brown_line", Room2, 96, 309, 0),
        pixel("room2_shaft_bottom", Room2, 90, 349, 0),
        pixel("room2_beside_the_shaft", Room2, 97, 309, 6),
        pixel("room2_tombstone_10_over_the_shaft_top", Room2, 75, 306, 8),
        pixel("room2_tombstone_49", Room2, 387, 303, 7),
        pixel("room2_cross_50", Room2, 395, 294, 6),
        pixel("room2_tombstone_51", Room2, 403, 303, 8),
        pixel("room2_cross_20", Room2, 152, 298, 6), pixel("room2_cross_72", Room2, 571, 300, 8),
        // Room 3.
        cells("room3_figure", Room3, 22, 2, "Ω"), pixel("room3_moon", Room3, 300, 50, 15),
        pixel("room3_moon_edge", Room3, 272, 50, 15), pixel("room3_house_wall", Room3, 440, 250, 8),
        pixel("room3_house_outline", Room3, 420, 280, 7),
        pixel("room3_left_window", Room3, 460, 262, 11),
        pixel("room3_right_window", Room3, 560, 262, 11), pixel("room3_door", Room3, 515, 300, 6),
        pixel("room3_door_handle", Room3, 505, 295, 7), pixel("room3_roof_red", Room3, 507, 220, 4),
        pixel("room3_roof_edge", Room3, 507, 200, 7),
        pixel("room3_sky_above_the_roof", Room3, 507, 198, 0),
        pixel("room3_tombstone_79", Room3, 627, 303, 8),
        pixel("room3_cross_off_the_grid", Room3, 362, 294, 6),
        pixel("room3_pillar_brick", Room3, 333, 300, 7),
        pixel("room3_pillar_course", Room3, 329, 306, 8),
        pixel("room3_pillar_joint", Room3, 331, 280, 8),
        pixel("room3_lever_post", Room3, 327, 290, 11),
        pixel("room3_lever_up_knob", Room3, 316, 287, 13),
        pixel("room3_lever_no_down_knob", Room3, 316, 299, 0),
        pixel("room3_tombstone_7_last", Room3, 51, 303, 7),
        // Room 4: entered from room 6, so no fall.
        cells("room4_figure", Room4, 22, 79, "Ω"), pixel("room4_ceiling", Room4, 320, 3, 6),
        pixel("room4_ceiling_right_end", Room4, 639, 2, 6),
        pixel("room4_ceiling_bottom_line", Room4, 330, 10, 6),
        pixel("room4_below_the_ceiling", Room4, 330, 11, 0),
        pixel("room4_shaft_gap", Room4, 92, 5, 0),
        pixel("room4_shaft_gap_left_edge", Room4, 88, 9, 0),
        pixel("room4_shaft_gap_right_edge", Room4, 96, 1, 0),
        pixel("room4_beside_the_gap", Room4, 97, 6, 6), pixel("room4_strip_14", Room4, 108, 306, 2),
        pixel("room4_strip_14_right_end", Room4, 112, 307, 2),
        pixel("room4_beside_strip_14", Room4, 113, 306, 0),
        pixel("room4_strip_3", Room4, 20, 307, 2), pixel("room4_strip_50", Room4, 396, 306, 2),
        pixel("room4_ground_edge", Room4, 320, 308, 2),
        pixel("room4_ground_brown_line", Room4, 320, 309, 6),
        // Room 5: entered from room 4, the trap armed.
        cells("room5_figure", Room5, 22, 79, "Ω"), pixel("room5_wall", Room5, 200, 100, 6),
        pixel("room5_wall_bottom", Room5, 200, 289, 6),
        pixel("room5_wall_edge", Room5, 200, 290, 2),
        pixel("room5_upper_plate_over_the_edge", Room5, 330, 290, 11),
        pixel("room5_upper_plate_top", Room5, 322, 287, 11),
        pixel("room5_above_the_plate", Room5, 330, 286, 6),
        pixel("room5_lower_plate", Room5, 340, 311, 11),
        pixel("room5_teleporter_cell_empty", Room5, 333, 300, 0),
        pixel("room5_post_brick", Room5, 313, 293, 7),
        pixel("room5_post_course", Room5, 313, 299, 8),
        pixel("room5_post_centre_line", Room5, 315, 293, 8),
        pixel("room5_post_outline", Room5, 319, 293, 8),
        pixel("room5_post_brick_right_of_the_centre", Room5, 317, 293, 7),
        pixel("room5_strip_70", Room5, 556, 306, 2),
        pixel("room5_row_22_clear", Room5, 100, 300, 0),
        // Room 6: entered from room 4, the lever up, the pupils left.
        cells("room6_figure", Room6, 22, 2, "Ω"), pixel("room6_ceiling", Room6, 200, 5, 6),
        pixel("room6_below_the_ceiling", Room6, 200, 11, 0),
        pixel("room6_wall", Room6, 330, 150, 8), pixel("room6_wall_right_edge", Room6, 335, 307, 8),
        pixel("room6_right_of_the_wall", Room6, 336, 150, 0),
        pixel("room6_face_frame", Room6, 50, 115, 13),
        pixel("room6_face_frame_corner", Room6, 120, 130, 13),
        pixel("room6_face", Room6, 60, 110, 9),
        pixel("room6_face_right_of_the_eyes", Room6, 115, 125, 9),
        pixel("room6_left_eye_rim", Room6, 77, 100, 10), pixel("room6_left_eye", Room6, 73, 98, 0),
        pixel("room6_right_eye_rim", Room6, 93, 100, 10),
        pixel("room6_right_eye", Room6, 103, 98, 0), pixel("room6_mouth", Room6, 85, 120, 0),
        pixel("room6_above_the_mouth", Room6, 85, 119, 9),
        pixel("room6_left_of_the_mouth", Room6, 69, 120, 9),
        pixel("room6_right_pupil_looking_left", Room6, 98, 102, 12),
        pixel("room6_left_pupil_looking_left", Room6, 68, 102, 12),
        pixel("room6_no_right_looking_pupil", Room6, 102, 102, 0),
        pixel("room6_lever_post", Room6, 327, 290, 10),
        pixel("room6_lever_up_knob", Room6, 316, 287, 14),
        pixel("room6_lever_no_down_knob", Room6, 316, 299, 0),
        pixel("room6_mark_under_3", Room6, 20, 309, 2),
        pixel("room6_mark_under_22", Room6, 176, 309, 2),
        pixel("room6_beside_a_mark", Room6, 177, 309, 6),
        // Room 7: the arrival flash has put the figure at (22, 33) and erased its lines.
        cells("room7_figure", Room7, 22, 33, "Ω"), pixel("room7_house", Room7, 40, 250, 8),
        pixel("room7_house_outline", Room7, 20, 280, 7),
        pixel("room7_house_right_wall", Room7, 200, 280, 7),
        pixel("room7_left_window", Room7, 60, 262, 11),
        pixel("room7_right_window", Room7, 160, 262, 11), pixel("room7_door", Room7, 115, 300, 6),
        pixel("room7_door_handle", Room7, 105, 295, 7), pixel("room7_roof", Room7, 107, 220, 4),
        pixel("room7_roof_ridge", Room7, 107, 200, 7),
        pixel("room7_above_the_roof", Room7, 107, 198, 0),
        pixel("room7_tombstone_28", Room7, 219, 303, 8),
        pixel("room7_post_top_course", Room7, 241, 270, 8),
        pixel("room7_post_brick", Room7, 241, 272, 7),
        pixel("room7_post_course", Room7, 241, 274, 8),
        pixel("room7_post_centre_line", Room7, 244, 280, 8),
        pixel("room7_post_brick_right_of_the_centre", Room7, 245, 280, 7),
        pixel("room7_upper_plate", Room7, 257, 288, 11),
        pixel("room7_lower_plate", Room7, 266, 311, 11),
        pixel("room7_flicker_erased", Room7, 253, 300, 0),
        pixel("room7_cross_65_top", Room7, 515, 294, 6),
        pixel("room7_cross_65_bar", Room7, 512, 298, 6),
        pixel("room7_cross_65_beside_the_beam", Room7, 513, 303, 0),
        // Room 8.
        cells("room8_figure", Room8, 22, 2, "Ω"), pixel("room8_earth_patch", Room8, 305, 340, 6),
        pixel("room8_earth_patch_corner", Room8, 350, 349, 6),
        pixel("room8_coffin_head", Room8, 325, 310, 7),
        pixel("room8_coffin_left_side", Room8, 310, 320, 7),
        pixel("room8_coffin_foot", Room8, 325, 345, 7),
        pixel("room8_coffin_lid", Room8, 318, 325, 8),
        pixel("room8_coffin_lid_right", Room8, 335, 325, 8),
        pixel("room8_lid_cross_upright", Room8, 325, 328, 7),
        pixel("room8_lid_cross_bar", Room8, 321, 321, 7),
        pixel("room8_lid_below_the_bar", Room8, 321, 322, 8),
        pixel("room8_patch_beside_the_coffin", Room8, 305, 320, 6),
        pixel("room8_tombstone_22", Room8, 171, 303, 7),
        pixel("room8_cross_73", Room8, 579, 294, 6),
        // Room 9, the message already shown.
        cells("room9_figure", Room9, 22, 2, "Ω"), pixel("room9_face_rim", Room9, 355, 50, 13),
        pixel("room9_face", Room9, 325, 35, 9), pixel("room9_left_eye", Room9, 311, 45, 0),
        pixel("room9_right_eye", Room9, 331, 43, 0), pixel("room9_right_pupil", Room9, 339, 47, 12),
        pixel("room9_left_pupil", Room9, 319, 47, 12), pixel("room9_mouth", Room9, 325, 60, 0),
        pixel("room9_face_under_the_mouth", Room9, 325, 66, 9),
        pixel("room9_gallows_post", Room9, 628, 280, 6),
        pixel("room9_gallows_beam", Room9, 570, 250, 6),
        pixel("room9_gallows_brace", Room9, 600, 259, 6),
        pixel("room9_below_the_brace", Room9, 600, 264, 0), pixel("room9_rope", Room9, 571, 260, 7),
        pixel("room9_rope_over_the_hanged_man", Room9, 571, 267, 7),
        pixel("room9_right_arm", Room9, 579, 270, 15), pixel("room9_left_arm", Room9, 563, 270, 15),
        pixel("room9_upper_plate", Room9, 330, 288, 11),
        pixel("room9_lower_plate", Room9, 330, 310, 11),
        pixel("room9_post_brick", Room9, 342, 272, 7),
        pixel("room9_post_course", Room9, 342, 274, 8),
        pixel("room9_post_centre_line", Room9, 345, 292, 8),
        pixel("room9_post_brick_right_of_the_centre", Room9, 346, 292, 7),
        pixel("room9_cross_10", Room9, 75, 294, 8), pixel("room9_no_bubble", Room9, 150, 215, 0),
        // Room 9 on the first entry of a game: the bubble over the figure, waiting.
        cells("room9_message_line_1", Room9Message, 18, 3, "Hey, das ist ja QUORVIN ZELLMAR !"),
        cells("room9_message_line_2", Room9Message, 19, 3, "Das geschieht ihm recht ..."),
        ink("room9_message_yellow", Room9Message, 18, 3, 14),
        ink("room9_message_line_2_yellow", Room9Message, 19, 3, 14),
        pixel("room9_bubble_top", Room9Message, 150, 215, 13),
        pixel("room9_bubble_right_end", Room9Message, 300, 250, 13),
        pixel("room9_bubble_tail", Room9Message, 12, 283, 13),
        pixel("room9_bubble_tail_tip", Room9Message, 22, 268, 13),
        cells("room9_message_figure", Room9Message, 22, 2, "Ω"),
        // Room 10: the arrival flash has put the figure at (22, 33).
        cells("room10_figure", Room10, 22, 33, "Ω"),
        pixel("room10_floor_surface", Room10, 400, 308, 7),
        pixel("room10_floor_dark_line", Room10, 400, 309, 8),
        pixel("room10_floor", Room10, 400, 330, 8), pixel("room10_left_wall", Room10, 5, 200, 8),
        pixel("room10_left_wall_edge", Room10, 10, 200, 8),
        pixel("room10_right_of_the_wall", Room10, 11, 200, 0),
        pixel("room10_ceiling", Room10, 320, 5, 8),
        pixel("room10_below_the_ceiling", Room10, 320, 11, 0),
        pixel("room10_post_brick", Room10, 241, 272, 7),
        pixel("room10_post_centre_line", Room10, 244, 280, 8),
        pixel("room10_upper_plate", Room10, 257, 288, 11),
        pixel("room10_lower_plate_over_the_floor", Room10, 257, 309, 11),
        pixel("room10_flicker_erased", Room10, 253, 300, 0),
        pixel("room10_rubble", Room10, 50, 300, 8),
        pixel("room10_rubble_under_the_first_slope", Room10, 100, 290, 8),
        pixel("room10_rubble_under_the_dip", Room10, 150, 300, 8),
        pixel("room10_rubble_right", Room10, 200, 300, 8),
        pixel("room10_above_the_rubble", Room10, 100, 268, 0),
        pixel("room10_above_the_last_slope", Room10, 230, 300, 0),
        pixel("room10_mark_35", Room10, 272, 309, 7),
        pixel("room10_mark_35_right_end", Room10, 278, 309, 7),
        pixel("room10_right_of_mark_35", Room10, 279, 309, 8),
        pixel("room10_mark_42", Room10, 331, 309, 7), pixel("room10_mark_45", Room10, 355, 309, 7),
        pixel("room10_mark_78", Room10, 619, 309, 7),
        pixel("room10_under_mark_78", Room10, 619, 310, 8),
        // The final corridor.
        cells("final_figure", Final, 22, 2, "Ω"), pixel("final_rock", Final, 320, 100, 8),
        pixel("final_rock_bottom", Final, 639, 289, 8),
        pixel("final_rock_edge", Final, 320, 290, 7), pixel("final_corridor", Final, 320, 291, 0),
        pixel("final_corridor_lower", Final, 320, 300, 0),
        pixel("final_floor_surface", Final, 320, 308, 7),
        pixel("final_floor_dark_line", Final, 320, 309, 8),
        pixel("final_floor", Final, 320, 330, 8),
        // The outdoor picture, waiting for a key.
        cells("outdoor_figure", Outdoor, 22, 2, "Ω"),
        ink("outdoor_figure_white", Outdoor, 22, 2, 15),
        pixel("outdoor_figure_cell_unlit", Outdoor, 8, 294, 0),
        pixel("outdoor_sky", Outdoor, 600, 250, 1), pixel("outdoor_sky_top_left", Outdoor, 0, 0, 1),
        pixel("outdoor_grass", Outdoor, 5, 308, 10),
        pixel("outdoor_grass_right_end", Outdoor, 639, 308, 10),
        pixel("outdoor_soil_top", Outdoor, 320, 309, 6),
        pixel("outdoor_soil", Outdoor, 320, 340, 6), pixel("outdoor_sun", Outdoor, 340, 50, 14),
        pixel("outdoor_sun_top", Outdoor, 325, 38, 14),
        pixel("outdoor_cloud_over_the_sun", Outdoor, 310, 50, 15),
        pixel("outdoor_trunk", Outdoor, 100, 300, 6),
        pixel("outdoor_right_of_the_trunk", Outdoor, 102, 300, 1),
        pixel("outdoor_crown_top", Outdoor, 100, 268, 10),
        pixel("outdoor_crown_left", Outdoor, 84, 284, 10),
        pixel("outdoor_crown_right", Outdoor, 115, 284, 10),
        pixel("outdoor_cloud1_third_fill", Outdoor, 325, 56, 15),
        pixel("outdoor_cloud2_third_ellipse", Outdoor, 125, 125, 15),
        pixel("outdoor_cloud3_third_ellipse", Outdoor, 475, 180, 15),
        pixel("outdoor_cloud4_third_ellipse", Outdoor, 625, 75, 15),
        // The win screen, its message typed.
        cells("win_headline", WinScreen, 3, 25, "Du hast es geschafft !!!"),
        ink("win_headline_light_cyan", WinScreen, 3, 25, 11),
        cells("win_underline", WinScreen, 4, 25, "────────────────────────"),
        ink("win_underline_light_blue", WinScreen, 4, 48, 9),
        cells("win_line_1", WinScreen, 5, 6,
              "Du bist der erste Mensch, der diesen Friedhof lebendig verlassen"),
        ink("win_line_1_white", WinScreen, 5, 6, 15),
        cells("win_line_2", WinScreen, 6, 6, "hat ..."),
        cells("win_prompt", WinScreen, 13, 20, "( Drück' die 0, um fortzufahren ... )"),
        ink("win_prompt_white", WinScreen, 13, 20, 15),
        pixel("win_frame_box_1", WinScreen, 1, 200, 1),
        pixel("win_frame_box_2", WinScreen, 2, 200, 2),
        pixel("win_frame_box_15", WinScreen, 15, 200, 15),
        pixel("win_frame_box_15_right", WinScreen, 615, 200, 15),
        pixel("win_frame_box_15_bottom", WinScreen, 320, 335, 15),
        pixel("win_inside_the_frame", WinScreen, 16, 200, 0),
        pixel("win_outside_the_frame", WinScreen, 0, 200, 0)),
    [](const testing::TestParamInfo<PicturePoint>& point) { return point.param.name; });

}  // namespace
