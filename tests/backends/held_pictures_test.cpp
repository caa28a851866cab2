// The window keeps the pictures of passes that ran ahead until each is due: none is shown
// early, a long run of them keeps a few, and a picture that stands a refresh or more gets its
// frame although a short one before it was due first.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/held_pictures.h"

namespace {

constexpr double kRefreshSeconds = 1.0 / 60.0;
constexpr double kSpacingSeconds = kRefreshSeconds / 2.0;

// A picture told apart by its first pixel.
Framebuffer pictureNumber(int number) {
    Framebuffer screen;
    screen.pixels[0] = static_cast<std::uint8_t>(number);
    return screen;
}

// What a window that looks every `stepSeconds` would take, as (picture number, time) pairs.
struct Taken {
    int number;
    double seconds;
};
std::vector<Taken> takeAll(HeldPictures& held, double fromSeconds, double untilSeconds,
                           double stepSeconds) {
    std::vector<Taken> taken;
    for (double now = fromSeconds; now <= untilSeconds; now += stepSeconds) {
        Framebuffer screen;
        int background = -1;
        double dueSeconds = -1.0;
        if (held.takeDue(now, screen, background, dueSeconds)) {
            taken.push_back({screen.pixels[0], now});
            EXPECT_LE(dueSeconds, now);
        }
    }
    return taken;
}

TEST(HeldPictures, APictureIsTakenOnlyOnceDueAndTheLatestDueWins) {
    HeldPictures held;
    held.hold(pictureNumber(1), 1, 0.010, kSpacingSeconds);
    held.hold(pictureNumber(2), 0, 0.030, kSpacingSeconds);
    held.hold(pictureNumber(3), 0, 0.050, kSpacingSeconds);
    ASSERT_EQ(held.nextDueSeconds(), 0.010);
    Framebuffer screen;
    int background = -1;
    double due = -1.0;
    EXPECT_FALSE(held.takeDue(0.0099, screen, background, due));
    // Looked at late, after the second was due too: only that one is shown, the first dropped.
    ASSERT_TRUE(held.takeDue(0.035, screen, background, due));
    EXPECT_EQ(screen.pixels[0], 2);
    EXPECT_EQ(background, 0);
    EXPECT_EQ(due, 0.030);
    EXPECT_EQ(held.size(), 1U);
    EXPECT_EQ(held.nextDueSeconds(), 0.050);
    held.clear();
    EXPECT_FALSE(held.nextDueSeconds().has_value());
}

TEST(HeldPictures, APictureDrawnLaterButDueSoonerDropsTheOnesDueAfterIt) {
    // The program's clock went back to take a key at once: what it drew for the key is drawn
    // over the pictures of the passes that had run ahead.
    HeldPictures held;
    held.hold(pictureNumber(1), 0, 0.020, kSpacingSeconds);
    held.hold(pictureNumber(2), 0, 0.040, kSpacingSeconds);
    held.hold(pictureNumber(3), 0, 0.025, kSpacingSeconds);
    const std::vector<Taken> taken = takeAll(held, 0.0, 0.1, 0.001);
    ASSERT_EQ(taken.size(), 2U);
    EXPECT_EQ(taken[0].number, 1);
    EXPECT_EQ(taken[1].number, 3);
    EXPECT_NEAR(taken[1].seconds, 0.025, 1e-9);
}

TEST(HeldPictures, AWalkOfOnePictureAPassKeepsAFewSpreadOverItsTime) {
    // A walk played back: a new picture every 0.4 ms pass for the 48 ms a batch runs ahead.
    HeldPictures held;
    const int count = 120;
    for (int i = 0; i < count; ++i) {
        held.hold(pictureNumber(i % 250), 0, 0.0004 * (i + 1), kSpacingSeconds);
        ASSERT_LE(held.size(), HeldPictures::kMostKept);
    }
    const std::vector<Taken> taken = takeAll(held, 0.0, 0.1, 0.0001);
    ASSERT_GE(taken.size(), 5U);
    // In order, the last one kept, each shown no earlier than its pass, and no two frames'
    // worth apart: the walk goes on on the screen.
    EXPECT_EQ(taken.back().number, count - 1);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_GE(taken[i].seconds + 1e-9, 0.0004 * (taken[i].number + 1)) << i;
        if (i > 0) {
            EXPECT_GT(taken[i].number, taken[i - 1].number) << i;
            EXPECT_LE(taken[i].seconds - taken[i - 1].seconds, kRefreshSeconds) << i;
        }
    }
}

TEST(HeldPictures, AShortPictureGivesItsFrameUpToALongOneDueWithinARefresh) {
    struct Case {
        const char* name;
        std::vector<double> kept;  // when each kept picture is due
        double deadlineSeconds;    // when the program's wait ends
        bool yields;
    };
    // The picture about to be drawn is due at 0 and it is now 0.
    const Case cases[] = {
        // The last step of a walk, kept, stands until the tone's end at 30 ms.
        {"a long one kept", {0.0004, 0.0090}, 0.030, true},
        // What the program hands in after its wait is not waited for: it may be nothing.
        {"nothing kept, the wait ends soon", {}, 0.006, false},
        // A long one comes only after the next refresh.
        {"a long one due later", {0.004, 0.008, 0.012, 0.020}, 0.060, false},
        // Every one after is replaced within a refresh until the next refresh has come.
        {"only short ones", {0.005, 0.010, 0.015, 0.0200, 0.0250}, 0.030, false},
        // The picture itself stands a refresh.
        {"itself long", {0.0170}, 0.040, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldPictures held;
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            held.hold(pictureNumber(static_cast<int>(i)), 0, c.kept[i], 0.004);
        }
        ASSERT_EQ(held.size(), c.kept.size());
        EXPECT_EQ(held.yieldsFrame(0.0, 0.0, c.deadlineSeconds, kRefreshSeconds), c.yields);
    }
}

}  // namespace
