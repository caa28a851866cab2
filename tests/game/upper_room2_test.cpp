// Room 2's shaft, both ways, and its random lightning.
#include <gtest/gtest.h>

#include <vector>

#include "services/screen_text.h"
#include "tests/game/upper_room_run.h"

namespace {

std::vector<TracedTone> fallingTones(int fromHz, int toHz) {
    std::vector<TracedTone> tones;
    for (int f = fromHz; f >= toHz; --f) tones.push_back({f, 1.0});
    return tones;
}

// With room 3's lever up, the shaft is the "HILFE !" death: the fall runs down to 37 Hz, the
// impact sounds, and the funeral march follows.
TEST(Room2Shaft, LeverUpFallsToDeath) {
    for (const auto& [startCol, keys] : {std::pair{11, "p"}, std::pair{8, "q"}}) {
        SCOPED_TRACE(keys);
        const UpperRun run = runUpperRoom({RoomId::Room2, startCol, 0}, keys, true);
        EXPECT_EQ(run.next, Transfer::shaftDeath());
        EXPECT_EQ(run.figureCol, 12);
        EXPECT_EQ(run.progress.shaftFallPending, 0);

        std::vector<TracedTone> expected = fallingTones(100, 37);
        expected.push_back({37, 2.0});
        const std::vector<TracedTone> after = run.tonesAfterRoom();
        ASSERT_GE(after.size(), expected.size());
        EXPECT_EQ(std::vector<TracedTone>(after.begin(), after.begin() + 65), expected);
        EXPECT_TRUE(run.traced("death"));
        EXPECT_FALSE(run.traced("room 4"));
    }
}

// With the lever down the same bubble shows, the tones stop at 80 and room 4 follows with the
// figure's cell left at (22, 12).
TEST(Room2Shaft, LeverDownDescendsToRoom4) {
    const UpperRun run = runUpperRoom({RoomId::Room2, 11, 1}, "p", true);
    EXPECT_EQ(run.next, Transfer::enterRoom(RoomId::Room4));
    EXPECT_EQ(run.progress.shaftFallPending, 1);
    EXPECT_EQ(run.figureRow, 22);
    EXPECT_EQ(run.figureCol, 12);
    EXPECT_EQ(run.roomTones(), fallingTones(100, 80));
    EXPECT_TRUE(run.traced("beep"));
    EXPECT_TRUE(run.traced("room 4"));
    EXPECT_FALSE(run.traced("death"));
    // The bubble and its text are erased again before room 4 is drawn.
    EXPECT_EQ(readCells(run.picture, 20, 9, 7), "       ");
    EXPECT_EQ(pixelsOnScreen(run.picture, 13), 0);
    EXPECT_EQ(pixelsInCell(run.picture, 22, 12, 15), 0);
}

// A jump over the shaft lands safely whatever the lever says.
TEST(Room2Shaft, JumpOverIsSafe) {
    for (const int leverDown : {0, 1}) {
        for (const int startCol : {13, 15}) {
            const UpperRun run = runUpperRoom({RoomId::Room2, startCol, leverDown}, "a");
            EXPECT_EQ(run.figureCol, startCol - 4);
            EXPECT_EQ(run.next, Transfer::quit()) << startCol << " lever " << leverDown;
            EXPECT_EQ(readCells(run.picture, 22, startCol - 4, 1), "Ω");
        }
    }
}

// Idle passes keep drawing the roll: the bolt comes now and then, flashes with five crackles
// and leaves a figure outside column 53 standing.
TEST(Room2Lightning, IdleRoomSeesHarmlessStrikes) {
    const UpperRun run = runUpperRoom({RoomId::Room2, 30, 0}, "", false, 30000);
    EXPECT_EQ(run.next, Transfer::quit());
    const std::vector<TracedTone> tones = run.roomTones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.size() % 5, 0u);
    for (const TracedTone& tone : tones) {
        EXPECT_EQ(tone.durationTicks, 0.4);
        EXPECT_GE(tone.frequencyHz, 37);
        EXPECT_LE(tone.frequencyHz, 137);
    }
    EXPECT_EQ(readCells(run.picture, 22, 30, 1), "Ω");
    EXPECT_EQ(pixelsOnScreen(run.picture, 14), 0);
}

// In column 53 the first strike kills: the figure is erased under the bolt, which is erased
// in turn after its five crackles.
TEST(Room2Lightning, StrikeInColumn53Kills) {
    const UpperRun run = runUpperRoom({RoomId::Room2, 53, 0}, "", true, 30000);
    EXPECT_EQ(run.next, Transfer::death());
    EXPECT_TRUE(run.traced("death"));
    const std::vector<TracedTone> tones = run.roomTones();
    ASSERT_EQ(tones.size(), 5u);
    for (const TracedTone& tone : tones) EXPECT_EQ(tone.durationTicks, 0.4);
    EXPECT_EQ(pixelsInCell(run.picture, 22, 53, 15), 0);
    EXPECT_EQ(pixelsOnScreen(run.picture, 14), 0);
}

}  // namespace
