/*
 * Scales the screen through two tables, one for columns and one for rows, that name the two source
 * pixels of each output position and how to mix them. resize rebuilds the tables when the output
 * size changes. scaleRegion then walks the output rows, has scaledRow stretch the needed screen
 * rows across, and mixes two of them where a row boundary falls. outputRectOf reads the same
 * tables backwards, from screen pixels to output pixels.
 */
#include "backends/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace {

// Mixes two colours with a weight of 0 .. 256, where 0 gives `a` and 256 gives `b`. The result is
// rounded down: 0 and 255 at weight 128 give 32640 >> 8 = 127. A mixed colour is always opaque.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    if (weight == 0 || a == b) return a;
    const std::uint32_t keep = 256 - weight;
    // Red and blue share one multiplication: a channel's sum is at most 255 * 256 = 65280, which
    // fits in the 16 bits between them, so blue never carries into red.
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8);
    const std::uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8);
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

// For 640 to 960 the factor is 2 and the upscaled width 1280. Output pixel 0 samples at 0.17,
// inside block 0; pixel 1 at 1.5, halfway between blocks 0 and 1, so its weight is 128; pixel 2 at
// 2.83, inside block 1.
std::vector<PictureScaler::Tap> PictureScaler::tapsFor(int sourceSize, int outputSize) {
    const int factor = std::max(1, (outputSize + sourceSize - 1) / sourceSize);
    const int upscaled = sourceSize * factor;
    std::vector<Tap> taps(static_cast<std::size_t>(outputSize));
    for (int i = 0; i < outputSize; ++i) {
        // The centre of output pixel i on the upscaled picture, as linear filtering samples it.
        const double u = std::clamp((i + 0.5) * upscaled / outputSize - 0.5, 0.0, upscaled - 1.0);
        const int near = static_cast<int>(u);
        const int far = std::min(near + 1, upscaled - 1);
        const auto weight = static_cast<std::uint16_t>(std::lround((u - near) * 256.0));
        const auto first = static_cast<std::uint16_t>(near / factor);
        const auto second = static_cast<std::uint16_t>(far / factor);
        // Inside one block there is nothing to mix, and a zero weight lets scaleRegion copy the
        // row without fetching a second one.
        taps[static_cast<std::size_t>(i)] = {first, second,
                                             first == second ? std::uint16_t{0} : weight};
    }
    return taps;
}

// In the 640 to 960 case source column 1 is reached by output columns 1 (mixed) and 2 (plain), so
// the result is [1, 3).
std::array<int, 2> PictureScaler::reachOf(const std::vector<Tap>& taps, int first, int last) {
    // Both sources of a tap only grow along the output, so the reach is one run.
    const auto begin = std::partition_point(taps.begin(), taps.end(), [first](const Tap& tap) {
        return std::max(tap.first, tap.second) < first;
    });
    const auto end = std::partition_point(begin, taps.end(), [last](const Tap& tap) {
        return std::min(tap.first, tap.second) <= last;
    });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

// lineRows_ is not reset here although the lines are cleared, so whoever scales afterwards must
// reset it, as scaleRegion does.
void PictureScaler::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    columns_ = tapsFor(kScreenWidth, width);
    rows_ = tapsFor(kScreenHeight, height);
    width_ = width;
    height_ = height;
    for (auto& line : lines_) line.assign(static_cast<std::size_t>(width), 0);
}

PixelRect PictureScaler::outputRectOf(int width, int height, PixelRect screenRect) {
    if (width <= 0 || height <= 0 || screenRect.empty()) return {};
    resize(width, height);
    const auto across = reachOf(columns_, screenRect.x, screenRect.x + screenRect.width - 1);
    const auto down = reachOf(rows_, screenRect.y, screenRect.y + screenRect.height - 1);
    return {across[0], down[0], across[1] - across[0], down[1] - down[0]};
}

const std::vector<std::uint32_t>& PictureScaler::scaledRow(
    const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours, int row, int slot,
    int from, int to) {
    std::vector<std::uint32_t>& line = lines_[static_cast<std::size_t>(slot)];
    // The row number alone decides whether the line is reused; screen, colours and column range
    // are not compared. This holds only within one scaleRegion call, where they stay the same.
    if (lineRows_[static_cast<std::size_t>(slot)] == row) return line;
    lineRows_[static_cast<std::size_t>(slot)] = row;
    const std::uint8_t* source = &screen.pixels[static_cast<std::size_t>(row) * kScreenWidth];
    for (auto x = static_cast<std::size_t>(from); x < static_cast<std::size_t>(to); ++x) {
        const Tap& column = columns_[x];
        line[x] = blend(colours[source[column.first] & 0x0F], colours[source[column.second] & 0x0F],
                        column.weight);
    }
    return line;
}

void PictureScaler::scale(const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours,
                          int width, int height, std::span<std::uint32_t> out,
                          std::size_t pitchPixels) {
    scaleRegion(screen, colours, width, height, {0, 0, width, height}, out, pitchPixels);
}

void PictureScaler::scaleRegion(const Framebuffer& screen,
                                const std::array<std::uint32_t, 16>& colours, int width, int height,
                                PixelRect region, std::span<std::uint32_t> out,
                                std::size_t pitchPixels) {
    const int left = std::max(region.x, 0);
    const int right = std::min(region.x + region.width, width);
    const int top = std::max(region.y, 0);
    const int bottom = std::min(region.y + region.height, height);
    // The right and bottom edges are clipped, but a negative corner is refused, since the first
    // pixel of `out` stands for that corner. The last row needs no full pitch: 3 rows of 10 pixels
    // at pitch 16 need 16 * 2 + 10 = 42.
    if (left >= right || top >= bottom || region.x < 0 || region.y < 0 ||
        pitchPixels < static_cast<std::size_t>(right - left) ||
        out.size() < pitchPixels * static_cast<std::size_t>(bottom - top - 1) + (right - left)) {
        return;
    }
    resize(width, height);
    // The kept rows may come from another picture, palette or column range.
    lineRows_ = {-1, -1};
    // Output rows come in order, so each screen row is scaled across once, into the slot of
    // its parity; a blended output row mixes the two neighbouring screen rows.
    for (int y = top; y < bottom; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* target = out.data() + static_cast<std::size_t>(y - top) * pitchPixels;
        const auto& upper = scaledRow(screen, colours, row.first, row.first % 2, left, right);
        if (row.weight == 0) {
            std::copy(upper.begin() + left, upper.begin() + right, target);
            continue;
        }
        // With a weight above zero the second row is the one right after the first, so its parity
        // differs and `upper` is not overwritten.
        const auto& lower = scaledRow(screen, colours, row.second, row.second % 2, left, right);
        for (int x = left; x < right; ++x) {
            target[x - left] = blend(upper[static_cast<std::size_t>(x)],
                                     lower[static_cast<std::size_t>(x)], row.weight);
        }
    }
}
