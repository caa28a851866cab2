#include "game/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/headless_run.h"
#include "services/square_picture.h"

namespace {

constexpr int kSizePx = 256;

struct Picture {
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kSizePx + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture gameIcon() {
    const HeadlessRun scene = runHeadless(drawIconScene, {});
    return {squarePictureRgba(scene.screen, scene.background, kIconSquare, kSizePx)};
}

constexpr std::array<int, 3> kBlack{0x00, 0x00, 0x00};
constexpr std::array<int, 3> kWhite{0xFF, 0xFF, 0xFF};
constexpr std::array<int, 3> kGrey{0xAA, 0xAA, 0xAA};
constexpr std::array<int, 3> kBrown{0xAA, 0x55, 0x00};
constexpr std::array<int, 3> kGreen{0x00, 0xAA, 0x00};

// Where each part of the scene shows in the 256-pixel icon: a screen pixel is 256 / 48 wide
// and 256 / 35 tall there.
TEST(GameIcon, ShowsTheFigureATombstoneACrossAndTheMoonOverTheGround) {
    const Picture icon = gameIcon();
    struct Case {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        {"night sky", 128, 40, kBlack}, {"moon", 203, 44, kWhite},
        {"tombstone", 122, 200, kGrey}, {"tomb cross's beam", 208, 180, kBrown},
        {"grass", 128, 230, kGreen},    {"between the figure and the tombstone", 85, 150, kBlack},
    };
    for (const Case& c : cases) EXPECT_EQ(icon.at(c.x, c.y), c.rgb) << c.what;

    // The figure's cell, (22, 2), holds the white glyph on the black sky and nothing else: its
    // edges blend to greys, never to a colour.
    int white = 0;
    for (int y = 124; y < 220; ++y) {
        for (int x = 22; x < 64; ++x) {
            const std::array<int, 3> rgb = icon.at(x, y);
            if (rgb == kWhite) ++white;
            if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) {
                ADD_FAILURE() << "a colour in the figure's cell at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(white, 500);
}

// The window draws its icon anew at each start; it must be the desktop's, made at build time.
TEST(GameIcon, IsTheSameEachTimeItIsDrawn) {
    EXPECT_EQ(gameIcon().rgba, gameIcon().rgba);
}

}  // namespace
