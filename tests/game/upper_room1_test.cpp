// Room 1's thundercloud: the strike at column 25 and the pupils that wander while it idles.
#include <gtest/gtest.h>

#include "services/screen_text.h"
#include "tests/game/upper_room_run.h"

namespace {

// Walking onto column 25 or landing there from a jump both bring the strike down.
TEST(Room1Lightning, StrikeStaresCracklesAndLeavesNoBoltNorFigure) {
    for (const auto& [startCol, keys] : {std::pair{24, "p"}, std::pair{21, "q"}}) {
        SCOPED_TRACE(keys);
        const UpperRun run = runUpperRoom({RoomId::Room1, startCol, 0}, keys, true);
        EXPECT_EQ(run.next, Transfer::death());
        EXPECT_TRUE(run.traced("death"));

        // 25 crackles of 0.4 ticks at random pitches from 37 to 137 Hz, after the jump's tones.
        std::vector<TracedTone> tones = run.roomTones();
        const std::size_t jumpTones = startCol == 21 ? 4 : 0;
        ASSERT_EQ(tones.size(), jumpTones + 25);
        bool pitchesVary = false;
        for (std::size_t i = jumpTones; i < tones.size(); ++i) {
            EXPECT_EQ(tones[i].durationTicks, 0.4);
            EXPECT_GE(tones[i].frequencyHz, 37);
            EXPECT_LE(tones[i].frequencyHz, 137);
            pitchesVary = pitchesVary || tones[i].frequencyHz != tones[jumpTones].frequencyHz;
        }
        EXPECT_TRUE(pitchesVary);

        const Framebuffer& screen = run.picture;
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
        EXPECT_EQ(pixelsOnScreen(screen, 14), 0);
        EXPECT_EQ(readCells(screen, 22, 25, 1), " ");
        EXPECT_EQ(pixelsInCell(screen, 22, 25, 15), 0);
    }
}

TEST(Room1Lightning, JumpingAcrossColumn25IsSafe) {
    for (const int startCol : {22, 23, 24}) {
        const UpperRun run = runUpperRoom({RoomId::Room1, startCol, 0}, "q");
        EXPECT_EQ(run.figureCol, startCol + 4);
        EXPECT_EQ(run.next, Transfer::quit()) << startCol;  // the run settled in the room
        EXPECT_EQ(pixelsOnScreen(run.picture, 14), 0);
        EXPECT_EQ(run.roomTones().size(), 4u);
    }
}

// Left alone, the room draws its roll on every idle pass, and now and then the face looks the
// other way. Nothing else changes in an idle room 1, so every picture after the first is a
// change of the pupils, and the last one shows them where the flags say.
TEST(Room1Pupils, IdleRoomTurnsThePupils) {
    const UpperRun run = runUpperRoom({RoomId::Room1, 2, 0}, "", false, 100000);
    EXPECT_GE(run.roomFrames(), 3) << "the pupils should have turned right and back";
    EXPECT_NE(run.room1EyesLeft, run.room1EyesRight);
    const bool right = run.room1EyesRight == 1;
    const Framebuffer& screen = run.picture;
    EXPECT_EQ(screen.at(193, 67), right ? 12 : 0);
    EXPECT_EQ(screen.at(213, 67), right ? 12 : 0);
    EXPECT_EQ(screen.at(185, 67), right ? 0 : 12);
    EXPECT_EQ(screen.at(205, 67), right ? 0 : 12);
    // The sockets are redrawn within the face, which stays whole around them.
    EXPECT_EQ(screen.at(200, 55), 9);
    EXPECT_EQ(screen.at(200, 65), 9);
    EXPECT_EQ(screen.at(182, 65), 9);
    EXPECT_TRUE(run.roomTones().empty());
}

}  // namespace
