/*
 * Scales small test screens with PictureScaler and checks the output pixel by pixel, with no
 * window open. The screens hold palette indices and the output holds packed colours, so
 * paletteColours() gives the scaler its colours and paletteIndexOf() turns output pixels back into
 * indices. A pixel matching no palette entry counts as a blend, which between() then holds against
 * its two neighbours. scaleTo() makes whole pictures. The last test also uses them as the old
 * picture to patch and as the new one to compare with.
 */
#include "backends/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The 16 colours as 0xAARRGGBB, with alpha at full and background 0. Yellow, index 14, is FF, FF,
// 55 and becomes 0xFFFFFF55; white, index 15, becomes 0xFFFFFFFF.
std::array<std::uint32_t, 16> paletteColours() {
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const Rgb rgb = displayedColour(i, 0);
        colours[i] = 0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) |
                     std::uint32_t{rgb.b};
    }
    return colours;
}

struct Size {
    int width;
    int height;
};

// The buffer is exactly width times height and the pitch equals the width, so pixel (x, y) of the
// result is at y * width + x. Each call uses a scaler of its own, so no state passes from one size
// to the next.
std::vector<std::uint32_t> scaleTo(const Framebuffer& screen, Size size) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
    PictureScaler scaler;
    scaler.scale(screen, paletteColours(), size.width, size.height, out,
                 static_cast<std::size_t>(size.width));
    return out;
}

// The match is exact, alpha included: a pixel one step off a palette colour in one channel already
// gives -1 and counts as blended.
int paletteIndexOf(std::uint32_t colour) {
    const auto colours = paletteColours();
    const auto found = std::find(colours.begin(), colours.end(), colour);
    return found == colours.end() ? -1 : static_cast<int>(found - colours.begin());
}

// Each channel is checked by itself with both ends allowed, and either colour may be the larger:
// from blue to red, one channel falls while the other rises. The top byte is not compared.
bool between(std::uint32_t value, std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const auto v = (value >> shift) & 0xFFu;
        const auto x = (a >> shift) & 0xFFu;
        const auto y = (b >> shift) & 0xFFu;
        if (v < std::min(x, y) || v > std::max(x, y)) return false;
    }
    return true;
}

TEST(PictureScaler, WholeFactorsRepeatEveryPixelAsABlock) {
    Framebuffer screen;
    for (int y = 0; y < kScreenHeight; ++y) {
        // One pixel to the right adds 7 + y to the index and one down adds 3 + x, modulo 16.
        // Neighbouring rows and columns therefore differ in about 15 of 16 pixels, and a picture
        // shifted by one pixel shows.
        for (int x = 0; x < kScreenWidth; ++x) screen.set(x, y, (x * 7 + y * 3 + x * y) % 16);
    }
    const auto colours = paletteColours();
    for (const Size size : {Size{640, 350}, Size{1280, 700}, Size{1920, 1050}}) {
        const auto out = scaleTo(screen, size);
        const int fx = size.width / kScreenWidth;
        const int fy = size.height / kScreenHeight;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // The division finds the source pixel of a block: at 1920 x 1050 both factors are
                // 3, so output (5, 4) must show screen pixel (1, 1).
                ASSERT_EQ(out[static_cast<std::size_t>(y) * size.width + x],
                          colours[screen.at(x / fx, y / fy)])
                    << size.width << " x " << size.height << " at " << x << ", " << y;
            }
        }
    }
}

// The window's usual 4:3 sizes from scale 1.5 up, none a whole multiple of 640 x 350 in both
// directions. (At 640 x 480 there are fewer rows than twice the screen's, so blends meet.)
class PictureScalerAt43 : public ::testing::TestWithParam<Size> {};

TEST_P(PictureScalerAt43, KeepsEveryRowAndColumnSolidAndInOrder) {
    const Size size = GetParam();
    // Stripes one pixel wide in all 16 colours, across and down.
    Framebuffer rows;
    Framebuffer columns;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // Neighbouring stripes have different indices, so the end of a stripe shows as a
            // change of index.
            rows.set(x, y, y % 16);
            columns.set(x, y, x % 16);
        }
    }
    struct Direction {
        // A reference, so the two screens above must outlive the loop over the directions.
        const Framebuffer& screen;
        int sourceSize;
        int outputSize;
        bool down;
    };
    for (const Direction d : {Direction{rows, kScreenHeight, size.height, true},
                              Direction{columns, kScreenWidth, size.width, false}}) {
        const auto out = scaleTo(d.screen, size);
        // One line through the middle is enough, as each stripe has one colour along its whole
        // length: down the middle column for rows, along the middle row for columns.
        const auto at = [&](int i) {
            return d.down ? out[static_cast<std::size_t>(i) * size.width + size.width / 2]
                          : out[static_cast<std::size_t>(size.height / 2) * size.width + i];
        };
        // Walk the output: solid runs must show the screen's stripes one after another, each
        // at least one pixel, with at most one blended pixel, a mix of its neighbours, between.
        int stripe = -1;
        int run = 0;
        int shortest = d.outputSize;
        int longest = 0;
        bool previousBlended = false;
        for (int i = 0; i < d.outputSize; ++i) {
            const int index = paletteIndexOf(at(i));
            if (index < 0) {
                ASSERT_FALSE(previousBlended) << "two blended pixels at " << i;
                // The first and last pixels must be solid. These two checks leave the test before
                // the next line could read a neighbour outside the picture.
                ASSERT_GT(i, 0);
                ASSERT_LT(i + 1, d.outputSize);
                EXPECT_TRUE(between(at(i), at(i - 1), at(i + 1))) << "at " << i;
                previousBlended = true;
                continue;
            }
            previousBlended = false;
            // The pixel still belongs to the current stripe. Blended pixels never get here, so a
            // run counts solid pixels only.
            if (stripe >= 0 && index == stripe % 16) {
                ++run;
                continue;
            }
            if (stripe >= 0) {
                shortest = std::min(shortest, run);
                longest = std::max(longest, run);
            }
            ++stripe;
            ASSERT_EQ(index, stripe % 16) << "stripe " << stripe << " missing or out of order";
            run = 1;
        }
        // The colours repeat every 16 stripes, so 16 stripes lost in a row would pass the order
        // check above. The count catches that: the 350 rows must end at stripe 349.
        EXPECT_EQ(stripe, d.sourceSize - 1) << "not every stripe shows";
        EXPECT_LE(longest - shortest, 1) << "stripes of unequal thickness";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PictureScalerAt43,
                         ::testing::Values(Size{960, 720}, Size{1280, 960}, Size{1440, 1080},
                                           Size{1920, 1440}, Size{2880, 2160}),
                         [](const testing::TestParamInfo<Size>& point) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence the "x" between the numbers.
                             return std::to_string(point.param.width) + "x" +
                                    std::to_string(point.param.height);
                         });

TEST(PictureScaler, WritesRowsAtThePitchAndNothingBetween) {
    Framebuffer screen;
    for (auto& pixel : screen.pixels) pixel = 15;
    // 60 pixels more than a row of the picture, which the scaler must leave alone.
    const std::size_t pitch = 700;
    std::vector<std::uint32_t> out(pitch * 480, 0x12345678u);
    PictureScaler scaler;
    scaler.scale(screen, paletteColours(), 640, 480, out, pitch);
    for (std::size_t y = 0; y < 480; ++y) {
        for (std::size_t x = 0; x < pitch; ++x) {
            // The screen is all white, so even a blend gives white and one value serves for the
            // whole picture; past column 640 the filler must still stand.
            ASSERT_EQ(out[y * pitch + x], x < 640 ? 0xFFFFFFFFu : 0x12345678u) << x << ", " << y;
        }
    }
}

// A change of some screen pixels needs only the output rectangle they reach scaled again: that
// rectangle on top of the old picture gives exactly the new picture, blends at its edges included.
TEST(PictureScaler, RescalingTheReachOfAChangeGivesTheWholeNewPicture) {
    Framebuffer before;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) before.set(x, y, (x / 3 + y / 5) % 16);
    }
    const PixelRect changes[] = {
        {0, 0, 1, 1},     {639, 349, 1, 1}, {16, 294, 8, 14},    // corners, one cell
        {100, 0, 1, 350}, {0, 175, 640, 1}, {321, 17, 37, 250},  // a column, a row, a block
    };
    for (const Size size :
         {Size{640, 480}, Size{1280, 960}, Size{1440, 1080}, Size{2560, 1920}, Size{1000, 750}}) {
        for (const PixelRect& change : changes) {
            Framebuffer after = before;
            for (int y = change.y; y < change.y + change.height; ++y) {
                for (int x = change.x; x < change.x + change.width; ++x) {
                    // 15 - i never equals i for a whole number, so every pixel of the rectangle
                    // really changes.
                    after.set(x, y, 15 - after.at(x, y));
                }
            }
            const auto pitch = static_cast<std::size_t>(size.width);
            std::vector<std::uint32_t> shown = scaleTo(before, size);
            PictureScaler scaler;
            const PixelRect reach = scaler.outputRectOf(size.width, size.height, change);
            // The size stays that of the whole picture, so the region's pixels fall where a full
            // scaling puts them. The span starts at the region's top left pixel, and the pitch
            // leads from there to the next row.
            scaler.scaleRegion(after, paletteColours(), size.width, size.height, reach,
                               std::span(shown).subspan(static_cast<std::size_t>(reach.y) * pitch +
                                                        static_cast<std::size_t>(reach.x)),
                               pitch);
            // Comparing whole pictures shows both a reach that is too small, which leaves old
            // pixels, and a write outside it that spoils others.
            EXPECT_EQ(shown, scaleTo(after, size))
                << size.width << " x " << size.height << ", change at " << change.x << ", "
                << change.y << " reaches " << reach.x << ", " << reach.y << " " << reach.width
                << " x " << reach.height;
            // The reach is no wider than the change's own blocks and their blended edges.
            EXPECT_LE(reach.width, (change.width + 2) * size.width / kScreenWidth + 2);
            // Without a bound, a reach of the whole picture would pass too. For one changed row at
            // 1280 x 960 the limit is 3 * 960 / 350 + 2 = 10 rows.
            EXPECT_LE(reach.height, (change.height + 2) * size.height / kScreenHeight + 2);
        }
    }
}

}  // namespace
