// Fixed points of the pictures of rooms 1 to 3 as they are entered: each point is painted by
// one step of the room's drawing list and would change colour if a later step overdrew it,
// or an earlier one was lost.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "services/screen_text.h"
#include "tests/game/upper_room_run.h"

namespace {

// One pixel and the colour it must have once the room is drawn. Neighbouring points can pin an
// edge: in room 2, (96, 309) is black and (97, 309) is colour 6, so the shaft's right side has to
// fall exactly between them.
struct PicturePoint {
    const char* what;
    RoomId room;
    int x;
    int y;
    // A palette index, compared exactly. Rows that expect 0 check that something is absent or cut
    // away: with the lever up, (316, 287) holds the knob in 13 while (316, 299), where the knob
    // sits when down, must be black.
    int colour;
};

// GoogleTest uses this to describe the parameter of a failing point, so the report names the
// painted detail.
std::ostream& operator<<(std::ostream& os, const PicturePoint& p) {
    return os << p.what;
}

class UpperPictures : public testing::TestWithParam<PicturePoint> {};

TEST_P(UpperPictures, PointHasItsColour) {
    const PicturePoint& p = GetParam();
    // Column 2 keeps the figure clear of the listed points: its cell spans x 8 to 15 and y 294 to
    // 307, and the pillar points of room 1 at x 1 to 7 lie just left of it. A new point inside
    // that cell would test the figure instead of the scenery. The lever is up, and one settling
    // poll keeps idling short, since an idle room can turn the pupils or flash lightning.
    const UpperRun run = runUpperRoom({p.room, 2, 0}, "", false, 1);
    EXPECT_EQ(run.picture.at(p.x, p.y), p.colour);
}

// A cloud's third ellipse is checked where neither of the first two reaches: its fill point
// lies off its centre, which they have already painted.
INSTANTIATE_TEST_SUITE_P(
    Rooms, UpperPictures,
    testing::Values(
        PicturePoint{"room1_cloud1_third_ellipse", RoomId::Room1, 325, 55, 15},
        PicturePoint{"room1_cloud2_third_ellipse", RoomId::Room1, 125, 125, 15},
        PicturePoint{"room1_cloud3_third_ellipse", RoomId::Room1, 475, 180, 15},
        PicturePoint{"room1_cloud4_third_ellipse", RoomId::Room1, 625, 75, 15},
        PicturePoint{"room1_cloud1_first_ellipse", RoomId::Room1, 300, 50, 15},
        PicturePoint{"room1_face_disc", RoomId::Room1, 200, 55, 9},
        PicturePoint{"room1_face_rim", RoomId::Room1, 170, 70, 13},
        PicturePoint{"room1_left_socket_beside_the_pupil", RoomId::Room1, 195, 65, 0},
        PicturePoint{"room1_pupil_left_eye_looking_left", RoomId::Room1, 187, 67, 12},
        PicturePoint{"room1_pupil_right_eye_looking_left", RoomId::Room1, 207, 67, 12},
        PicturePoint{"room1_right_socket_where_a_right_pupil_would_be", RoomId::Room1, 214, 67, 0},
        PicturePoint{"room1_closed_mouth", RoomId::Room1, 200, 80, 0},
        PicturePoint{"room1_face_under_the_mouth", RoomId::Room1, 200, 84, 9},
        PicturePoint{"room1_tombstone_15", RoomId::Room1, 115, 303, 7},
        PicturePoint{"room1_tombstone_15_base", RoomId::Room1, 118, 307, 7},
        PicturePoint{"room1_tombstone_15_beside_the_dome", RoomId::Room1, 119, 300, 0},
        PicturePoint{"room1_tombstone_74", RoomId::Room1, 587, 300, 7},
        PicturePoint{"room1_cross_43_beam", RoomId::Room1, 339, 307, 6},
        PicturePoint{"room1_cross_43_bar", RoomId::Room1, 336, 299, 6},
        PicturePoint{"room1_cross_43_beside_the_beam", RoomId::Room1, 337, 303, 0},
        PicturePoint{"room1_pillar_brick", RoomId::Room1, 1, 272, 7},
        PicturePoint{"room1_pillar_course", RoomId::Room1, 1, 302, 8},
        PicturePoint{"room1_pillar_centre_joint", RoomId::Room1, 3, 280, 8},
        PicturePoint{"room1_pillar_outline", RoomId::Room1, 7, 285, 8},
        PicturePoint{"room1_ground_edge", RoomId::Room1, 320, 308, 2},
        PicturePoint{"room2_cloud1_third_ellipse", RoomId::Room2, 380, 200, 15},
        PicturePoint{"room2_big_cloud_third_ellipse", RoomId::Room2, 205, 130, 15},
        PicturePoint{"room2_cloud3_third_ellipse", RoomId::Room2, 455, 60, 15},
        PicturePoint{"room2_cloud4_third_ellipse", RoomId::Room2, 625, 175, 15},
        PicturePoint{"room2_shaft_through_the_edge", RoomId::Room2, 92, 308, 0},
        PicturePoint{"room2_shaft_through_the_brown_line", RoomId::Room2, 96, 309, 0},
        PicturePoint{"room2_shaft_bottom", RoomId::Room2, 90, 349, 0},
        PicturePoint{"room2_beside_the_shaft", RoomId::Room2, 97, 309, 6},
        PicturePoint{"room2_tombstone_10_over_the_shaft_top", RoomId::Room2, 75, 306, 8},
        PicturePoint{"room2_tombstone_49", RoomId::Room2, 387, 303, 7},
        PicturePoint{"room2_cross_50", RoomId::Room2, 395, 294, 6},
        PicturePoint{"room2_tombstone_51", RoomId::Room2, 403, 303, 8},
        PicturePoint{"room2_cross_20", RoomId::Room2, 152, 298, 6},
        PicturePoint{"room2_cross_72", RoomId::Room2, 571, 300, 8},
        PicturePoint{"room3_moon", RoomId::Room3, 300, 50, 15},
        PicturePoint{"room3_moon_edge", RoomId::Room3, 272, 50, 15},
        PicturePoint{"room3_house_wall", RoomId::Room3, 440, 250, 8},
        PicturePoint{"room3_house_outline", RoomId::Room3, 420, 280, 7},
        PicturePoint{"room3_left_window", RoomId::Room3, 460, 262, 11},
        PicturePoint{"room3_right_window", RoomId::Room3, 560, 262, 11},
        PicturePoint{"room3_door", RoomId::Room3, 515, 300, 6},
        PicturePoint{"room3_door_handle", RoomId::Room3, 505, 295, 7},
        PicturePoint{"room3_roof_red", RoomId::Room3, 507, 220, 4},
        PicturePoint{"room3_roof_edge", RoomId::Room3, 507, 200, 7},
        PicturePoint{"room3_sky_above_the_roof", RoomId::Room3, 507, 198, 0},
        PicturePoint{"room3_tombstone_79", RoomId::Room3, 627, 303, 8},
        PicturePoint{"room3_cross_off_the_grid", RoomId::Room3, 362, 294, 6},
        PicturePoint{"room3_pillar_brick", RoomId::Room3, 333, 300, 7},
        PicturePoint{"room3_pillar_course", RoomId::Room3, 329, 306, 8},
        PicturePoint{"room3_pillar_joint", RoomId::Room3, 331, 280, 8},
        PicturePoint{"room3_lever_post", RoomId::Room3, 327, 290, 11},
        PicturePoint{"room3_lever_up_knob", RoomId::Room3, 316, 287, 13},
        PicturePoint{"room3_lever_no_down_knob", RoomId::Room3, 316, 299, 0},
        PicturePoint{"room3_tombstone_7_last", RoomId::Room3, 51, 303, 7}),
    [](const testing::TestParamInfo<PicturePoint>& point) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique within the suite, so a new row's text has to follow both rules.
        return std::string(point.param.what);
    });

// Every room shows the figure where it was placed; room 1 prints it before its scenery, rooms
// 2 and 3 after theirs.
TEST(UpperPictures, FigureStandsWhereItWasPlaced) {
    // The drawing order matters here: where the figure is printed before the scenery, a later step
    // that painted over its cell would erase it.
    for (const RoomId room : {RoomId::Room1, RoomId::Room2, RoomId::Room3}) {
        // Column 30 covers x 232 to 239, away from the hazards and the lever that the other tests
        // use in these rooms.
        const UpperRun run = runUpperRoom({room, 30, 0}, "", false, 1);
        EXPECT_EQ(readCells(run.picture, 22, 30, 1), "Ω") << static_cast<int>(room);
        // Recognising the glyph is not enough, because readCells() also reports "Ω" for the dead
        // man drawn in colour 10. Pixels of colour 15 show that this is the figure itself.
        EXPECT_GT(pixelsInCell(run.picture, 22, 30, 15), 0) << static_cast<int>(room);
    }
}

// Room 1 sets the background black and starts the face with the pupils left, whatever the
// last visit left.
TEST(UpperPictures, Room1StartsBlackWithThePupilsLeft) {
    // Sets each value to the opposite of what the room should establish: background 1 against 0,
    // and the eye flags 0 and 1 against 1 and 0. Had the test kept the defaults, it could pass
    // without the room setting anything.
    const auto lastVisit = [](Game& g) {
        g.con.setBackground(1);
        g.room1EyesLeft = 0;
        g.room1EyesRight = 1;
    };
    // The hook runs after the figure and lever are set and just before the room is entered, so the
    // room starts from these leftovers. A single poll matters because a longer idle spell can turn
    // the pupils and swap the two flags.
    const UpperRun run = runUpperRoom({RoomId::Room1, 2, 0, lastVisit}, "", false, 1);
    // The background comes from the result of the whole headless run, whereas the eye flags are
    // copied when the room returns. Both describe room 1 here, because without follow no later
    // room is run.
    EXPECT_EQ(run.run.background, 0);
    EXPECT_EQ(run.room1EyesLeft, 1);
    EXPECT_EQ(run.room1EyesRight, 0);
}

}  // namespace
