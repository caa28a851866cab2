#include "services/square_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A 4 x 4 area at (10, 20): white left half, light red right half, one index-0 pixel at its
// bottom right corner.
Framebuffer twoHalves() {
    Framebuffer screen;
    for (int y = 20; y < 24; ++y) {
        for (int x = 10; x < 14; ++x) screen.set(x, y, x < 12 ? 15 : 12);
    }
    screen.set(13, 23, 0);
    return screen;
}
constexpr ScreenSquare kArea{10, 20, 4, 4};

std::array<int, 4> pixelAt(const std::vector<std::uint8_t>& rgba, int sizePx, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * sizePx + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(SquarePicture, EachPixelAveragesTheScreenPixelsItCovers) {
    const Framebuffer screen = twoHalves();
    struct Case {
        int sizePx;
        int x, y;
        std::array<int, 4> rgba;
    };
    const Case cases[] = {
        // Enlarged, every picture pixel lies inside one screen pixel.
        {8, 0, 0, {0xFF, 0xFF, 0xFF, 255}},
        {8, 7, 0, {0xFF, 0x55, 0x55, 255}},
        {8, 7, 7, {0x00, 0x00, 0xAA, 255}},  // index 0 on the blue background
        // Halved, a pixel is the mean of four.
        {2, 0, 0, {0xFF, 0xFF, 0xFF, 255}},
        {2,
         1,
         1,
         {(3 * 0xFF + 0x00) / 4, (3 * 0x55 + 0x00 + 2) / 4, (3 * 0x55 + 0xAA + 2) / 4, 255}},
        // One pixel for all sixteen: eight white, seven light red, one blue.
        {1,
         0,
         0,
         {(8 * 0xFF + 7 * 0xFF) / 16, (8 * 0xFF + 7 * 0x55 + 8) / 16,
          (8 * 0xFF + 7 * 0x55 + 0xAA + 8) / 16, 255}},
        // Three pixels across four: the middle one covers half of each half.
        {3, 1, 0, {0xFF, (0xFF + 0x55 + 1) / 2, (0xFF + 0x55 + 1) / 2, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> rgba = squarePictureRgba(screen, 1, kArea, c.sizePx);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(c.sizePx) * c.sizePx * 4);
        EXPECT_EQ(pixelAt(rgba, c.sizePx, c.x, c.y), c.rgba)
            << "size " << c.sizePx << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(SquarePicture, AWideAreaFillsTheWholeSquare) {
    // 4 across and 2 down, as a square on the 4:3 screen would be: the picture's top half shows
    // the area's first row, its bottom half the second.
    Framebuffer screen;
    for (int x = 0; x < 4; ++x) {
        screen.set(x, 0, 14);
        screen.set(x, 1, 2);
    }
    const std::vector<std::uint8_t> rgba = squarePictureRgba(screen, 0, {0, 0, 4, 2}, 4);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixelAt(rgba, 4, x, 1), (std::array<int, 4>{0xFF, 0xFF, 0x55, 255}));
        EXPECT_EQ(pixelAt(rgba, 4, x, 2), (std::array<int, 4>{0x00, 0xAA, 0x00, 255}));
    }
}

}  // namespace
