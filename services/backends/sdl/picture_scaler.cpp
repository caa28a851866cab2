/*
 * Stretches the indexed screen to a 32-bit picture of the window's size, with sharp pixels and
 * blended seams where they don't line up. scale works out which source columns and rows feed the
 * output, again only when the size changes; scaledRow then widens screen rows into two cached
 * lines, which scale mixes vertically. Those lines are members, so one object serves one call at a
 * time.
 */
#include "services/backends/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace {

// Weight runs from 0 to 256 inclusive. The two factors sum to 256, so red and blue share one
// 32-bit multiply without running into each other.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    if (weight == 0 || a == b) return a;
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8);
    const std::uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8);
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::tapsFor(int sourceSize, int outputSize) {
    // Linear filtering over a copy enlarged by the next whole factor, which is never built. For
    // 480 to 720 the factor is 2: output 1 samples u = 1.5, between sources 0 and 1, so weight
    // 128; output 0 falls inside source 0 and needs no blend.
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
        taps[static_cast<std::size_t>(i)] = {first, second,
                                             first == second ? std::uint16_t{0} : weight};
    }
    return taps;
}

const std::vector<std::uint32_t>& PictureScaler::scaledRow(
    const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours, int row, int slot) {
    std::vector<std::uint32_t>& line = lines_[static_cast<std::size_t>(slot)];
    if (lineRows_[static_cast<std::size_t>(slot)] == row) return line;
    lineRows_[static_cast<std::size_t>(slot)] = row;
    const std::uint8_t* source = &screen.pixels[static_cast<std::size_t>(row) * kScreenWidth];
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const Tap& column = columns_[x];
        line[x] = blend(colours[source[column.first] & 0x0F], colours[source[column.second] & 0x0F],
                        column.weight);
    }
    return line;
}

void PictureScaler::scale(const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours,
                          int width, int height, std::span<std::uint32_t> out,
                          std::size_t pitchPixels) {
    // The last row needs only width pixels, not a full pitch; a target too small is left
    // untouched.
    if (width <= 0 || height <= 0 || pitchPixels < static_cast<std::size_t>(width) ||
        out.size() < pitchPixels * static_cast<std::size_t>(height - 1) + width) {
        return;
    }
    if (width != width_ || height != height_) {
        columns_ = tapsFor(kScreenWidth, width);
        rows_ = tapsFor(kScreenHeight, height);
        width_ = width;
        height_ = height;
        for (auto& line : lines_) line.assign(static_cast<std::size_t>(width), 0);
    }
    // Pixels or colours may differ from the last call, so no cached row outlives it.
    lineRows_ = {-1, -1};
    // Output rows come in order, so each screen row is scaled across once, into the slot of
    // its parity; a blended output row mixes the two neighbouring screen rows.
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const Tap& row = rows_[y];
        std::uint32_t* target = out.data() + y * pitchPixels;
        const auto& upper = scaledRow(screen, colours, row.first, row.first % 2);
        if (row.weight == 0) {
            std::copy(upper.begin(), upper.end(), target);
            continue;
        }
        // A non-zero weight means second is first + 1, so this fills the other slot and upper
        // stays intact.
        const auto& lower = scaledRow(screen, colours, row.second, row.second % 2);
        for (std::size_t x = 0; x < upper.size(); ++x) {
            target[x] = blend(upper[x], lower[x], row.weight);
        }
    }
}
