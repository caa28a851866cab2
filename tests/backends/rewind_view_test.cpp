// What both windows show once the rewind key is let go: a countdown of 3, 2, 1 drawn on the
// picture play goes on from, then that picture as it was, and play goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "backends/window/rewind_view.h"
#include "tests/support/picture.h"

namespace {

// A picture with something in every part of it.
Framebuffer somePicture() {
    Framebuffer picture{};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) picture.set(x, y, (x / 8 + y / 14) % 16);
    }
    return picture;
}

// The box the number is drawn in: its pixels that differ from the picture's.
struct Changed {
    int count = 0;
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
};
Changed changedPixels(const Framebuffer& shown, const Framebuffer& picture) {
    Changed changed;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (shown.at(x, y) == picture.at(x, y)) continue;
            ++changed.count;
            changed.left = std::min(changed.left, x);
            changed.right = std::max(changed.right, x);
            changed.top = std::min(changed.top, y);
            changed.bottom = std::max(changed.bottom, y);
        }
    }
    return changed;
}

TEST(RewindCountdown, CountsDownOnThePictureShownWhenTheReplayEndsThenShowsItAsItWas) {
    const Framebuffer picture = somePicture();
    constexpr int kBackground = 1;
    constexpr double kLetGo = 10.0;
    RewindView view;
    view.begin(kLetGo - 2.0);
    view.letGo();
    ASSERT_EQ(view.phase(), RewindView::Phase::Resuming);

    // The first wait after the replay: 3 on the picture shown then.
    const std::optional<RewindView::CountdownPicture> three =
        view.countdownChange(picture, kBackground, kLetGo);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->number, 3);
    EXPECT_EQ(three->background, kBackground);
    const Changed box = changedPixels(three->picture, picture);
    EXPECT_GT(box.count, 1000) << "the number is drawn large";
    EXPECT_LT(box.right - box.left, kScreenWidth / 4);
    // In the middle: its two sides as far from the picture's sides, within a pixel or two.
    EXPECT_LE(std::abs(box.left - (kScreenWidth - 1 - box.right)), 2) << "in the middle";
    EXPECT_LE(std::abs(box.top - (kScreenHeight - 1 - box.bottom)), 2);
    EXPECT_GT(countInBox(three->picture, box.left, box.top, box.right, box.bottom, 15), 200)
        << "in white";
    EXPECT_GT(countInBox(three->picture, box.left, box.top, box.right, box.bottom, 0), 200)
        << "on black";
    EXPECT_TRUE(view.holding());

    // Nothing new until the number changes; the screen's picture (the 3 on it) is not drawn on.
    EXPECT_FALSE(view.countdownChange(three->picture, kBackground, kLetGo + 0.2).has_value());
    const std::optional<RewindView::CountdownPicture> two =
        view.countdownChange(three->picture, kBackground, kLetGo + 0.34);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->number, 2);
    EXPECT_NE(changedPixels(two->picture, three->picture).count, 0) << "another digit";
    const Changed twoBox = changedPixels(two->picture, picture);
    EXPECT_GE(twoBox.left, box.left) << "drawn on the picture play goes on from";
    EXPECT_LE(twoBox.right, box.right);
    const std::optional<RewindView::CountdownPicture> one =
        view.countdownChange(two->picture, kBackground, kLetGo + 0.67);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->number, 1);

    // A second after it began: the picture as it was, and play goes on.
    const std::optional<RewindView::CountdownPicture> over =
        view.countdownChange(one->picture, kBackground, kLetGo + 1.0);
    ASSERT_TRUE(over.has_value());
    EXPECT_EQ(over->number, 0);
    EXPECT_EQ(changedPixels(over->picture, picture).count, 0);
    EXPECT_EQ(over->background, kBackground);
    EXPECT_FALSE(view.holding());
    EXPECT_FALSE(view.countdownChange(picture, kBackground, kLetGo + 2.0).has_value());
}

}  // namespace
