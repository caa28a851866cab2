// Room 3's lever and the cage trap it arms.
#include <gtest/gtest.h>

#include <vector>

#include "services/screen_text.h"
#include "tests/game/upper_room_run.h"

namespace {

bool knobDown(const Framebuffer& screen) {
    return screen.at(316, 299) == 13 && screen.at(316, 287) != 13;
}
bool knobUp(const Framebuffer& screen) {
    return screen.at(316, 287) == 13 && screen.at(316, 299) != 13;
}

// Each space at column 38 flips the lever: down with 50 Hz, up with 150 Hz, and nothing else
// sounds. The flag and the picture follow every flip.
TEST(Room3Lever, SpaceAtColumn38Toggles) {
    struct Case {
        const char* keys;
        int leverDown;
        std::vector<TracedTone> tones;
    };
    const Case cases[] = {
        {" ", 1, {{50, 0.5}}},
        {"  ", 0, {{50, 0.5}, {150, 0.5}}},
        {"   ", 1, {{50, 0.5}, {150, 0.5}, {50, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const UpperRun run = runUpperRoom({RoomId::Room3, 38, 0}, c.keys);
        EXPECT_EQ(run.progress.room3LeverDown, c.leverDown);
        EXPECT_EQ(run.roomTones(), c.tones);
        EXPECT_TRUE(c.leverDown == 1 ? knobDown(run.picture) : knobUp(run.picture));
        EXPECT_EQ(run.picture.at(327, 293), 11);  // the post is redrawn after its erasure
        EXPECT_EQ(run.figureCol, 38);
        EXPECT_EQ(readCells(run.picture, 22, 38, 1), "Ω");
    }
}

// Away from column 38 a space is no key of the room: silent, the lever stays as it is.
TEST(Room3Lever, SpaceElsewhereDoesNothing) {
    for (const int col : {37, 30, 2}) {
        const UpperRun run = runUpperRoom({RoomId::Room3, col, 0}, " ");
        EXPECT_EQ(run.progress.room3LeverDown, 0) << col;
        EXPECT_TRUE(run.roomTones().empty()) << col;
        EXPECT_TRUE(knobUp(run.picture)) << col;
        EXPECT_EQ(run.figureCol, col);
    }
}

// The flag outlives the room: flipped down, walked back over the cage cell and the tombstone
// into room 2 and back again, room 3 shows the lever down.
TEST(Room3Lever, ComingBackShowsItDown) {
    const std::string keys =
        std::string(" ") + "oooooooo" + "a" + "oooooooooooooooo" + "a" + "ooooo" + "p";
    const UpperRun run = runUpperRoom({RoomId::Room3, 38, 0}, keys, true);
    EXPECT_EQ(run.next, Transfer::enterRoom(RoomId::Room2));
    EXPECT_TRUE(run.traced("room 2"));
    EXPECT_TRUE(run.traced("room 3"));
    EXPECT_FALSE(run.traced("death"));
    EXPECT_TRUE(knobDown(run.run.screen));
    EXPECT_EQ(readCells(run.run.screen, 22, 2, 1), "Ω");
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
        const UpperRun run = runUpperRoom({RoomId::Room3, startCol, 1}, keys, true);
        EXPECT_EQ(run.next, Transfer::death());
        EXPECT_TRUE(run.traced("death"));
        const std::size_t jumpTones = std::string_view(keys) == "p" ? 0 : 4;
        const std::vector<TracedTone> tones = run.roomTones();
        ASSERT_GE(tones.size(), jumpTones);
        EXPECT_EQ(
            std::vector<TracedTone>(tones.begin() + static_cast<long>(jumpTones), tones.end()),
            cageTones(220 - 32 + 1, 27 - 8));

        const Framebuffer& screen = run.picture;
        EXPECT_EQ(readCells(screen, 22, 27, 1), "Ω");
        EXPECT_GT(pixelsInCell(screen, 22, 27, 10), 0);  // the dead man's colour
        EXPECT_EQ(pixelsInCell(screen, 22, 27, 15), 0);  // the figure is gone under him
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
    const UpperRun run = runUpperRoom({RoomId::Room3, 26, 0}, "p");
    EXPECT_EQ(run.figureCol, 27);
    EXPECT_EQ(run.next, Transfer::quit());
    EXPECT_TRUE(run.roomTones().empty());
    EXPECT_EQ(readCells(run.picture, 22, 27, 1), "Ω");
    EXPECT_EQ(run.picture.at(120, 290), 0);              // no cage bar
    EXPECT_EQ(pixelsInCell(run.picture, 22, 8, 10), 0);  // no dead man
}

}  // namespace
