// Fixed points of every room and screen as it is first shown: each pixel is painted by one step
// of the picture's drawing list and would change if the step's colour or coordinates changed,
// if a later step overdrew it or an earlier one was lost; each cell text is printed by one step.
#include <gtest/gtest.h>

#include <string>

#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

// The pictures, each as the game first shows it.
enum class Picture {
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

Framebuffer roomPicture(RoomId room, int figureCol, void (*flags)(Game&) = nullptr) {
    const auto setup = [flags](Game& g) {
        newGameReset(g);
        g.progress.hangedManMessagePending = 0;
        if (flags) flags(g);
    };
    return runRoom(room, figureCol, {.setup = setup, .settlePolls = 1}).end.screen;
}

Framebuffer draw(Picture picture) {
    using enum RoomId;
    switch (picture) {
        case Picture::Room1:
            return roomPicture(Room1, 2);
        case Picture::Room2:
            return roomPicture(Room2, 2);
        case Picture::Room3:
            return roomPicture(Room3, 2);
        case Picture::Room4:
            return roomPicture(Room4, 79);
        case Picture::Room5:
            return roomPicture(Room5, 79);
        case Picture::Room6:
            return roomPicture(Room6, 2);
        case Picture::Room7:
            return roomPicture(Room7, 50, [](Game& g) { g.progress.room7ArrivalPending = 1; });
        case Picture::Room8:
            return roomPicture(Room8, 2);
        case Picture::Room9:
            return roomPicture(Room9, 2);
        case Picture::Room9Message:
            return roomPicture(Room9, 2, [](Game& g) { g.progress.hangedManMessagePending = 1; });
        case Picture::Room10:
            return roomPicture(Room10, 42);
        case Picture::Final:
            return roomPicture(Final, 2);
        case Picture::Outdoor:
            return runGameFrom(Transfer::win(), {}).end.screen;
        case Picture::WinScreen:
            return runGameFrom(Transfer::win(), {.keys = "x"}).end.screen;
    }
    return {};
}

// One fixed point: a pixel's colour, or the text that the cells from (row, col) read.
struct PicturePoint {
    const char* name;
    Picture picture;
    int x = 0;
    int y = 0;
    int colour = 0;
    int row = 0;
    int col = 0;
    const char* text = nullptr;
};

constexpr PicturePoint pixel(const char* name, Picture picture, int x, int y, int colour) {
    return {name, picture, x, y, colour};
}
constexpr PicturePoint cells(const char* name, Picture picture, int row, int col,
                             const char* text) {
    return {name, picture, 0, 0, 0, row, col, text};
}

// The number of cells a UTF-8 text fills: one per character.
int cellsOf(std::string_view text) {
    int n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

class Pictures : public testing::TestWithParam<PicturePoint> {};

TEST_P(Pictures, PointAsDrawn) {
    const PicturePoint& p = GetParam();
    const Framebuffer screen = draw(p.picture);
    if (p.text) {
        EXPECT_EQ(readCells(screen, p.row, p.col, cellsOf(p.text)), p.text);
    } else {
        EXPECT_EQ(screen.at(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    }
}

using enum Picture;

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
        pixel("room3_tombstone_7_last", Room3, 51, 303, 7)),
    [](const testing::TestParamInfo<PicturePoint>& point) { return point.param.name; });

}  // namespace
