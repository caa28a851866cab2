#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "services/framebuffer.h"

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Scales the 640 x 350 screen to any size the way a crisp emulator display does: up by whole
// factors with nearest sampling (ceil(size / 640), ceil(size / 350)), then down to the size
// with linear filtering, in one pass. Each screen pixel stays a solid block; only the rows and
// columns where two blocks meet are blended, so no pixel comes out thicker than its neighbour
// by more than one output pixel. No SDL state, so it can be checked pixel by pixel.
class PictureScaler {
  public:
    // Writes `height` rows of `width` pixels 0xAARRGGBB into `out`, each row `pitchPixels`
    // after the one before; `colours` gives the displayed colour of each index.
    void scale(const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours, int width,
               int height, std::span<std::uint32_t> out, std::size_t pitchPixels);
    // The same for the output pixels of `region` of the `width` x `height` picture only: `out`
    // holds that region, its top left pixel first.
    void scaleRegion(const Framebuffer& screen, const std::array<std::uint32_t, 16>& colours,
                     int width, int height, PixelRect region, std::span<std::uint32_t> out,
                     std::size_t pitchPixels);
    // The output pixels of a `width` x `height` picture that `screenRect` of the screen reaches:
    // what must be scaled again when only those screen pixels changed.
    PixelRect outputRectOf(int width, int height, PixelRect screenRect);

  private:
    // One output column (or row): blend source pixel `first` with `second` by weight / 256.
    struct Tap {
        std::uint16_t first;
        std::uint16_t second;
        std::uint16_t weight;
    };
    static std::vector<Tap> tapsFor(int sourceSize, int outputSize);
    // The output positions whose taps reach source positions first .. last, as [begin, end).
    static std::array<int, 2> reachOf(const std::vector<Tap>& taps, int first, int last);
    void resize(int width, int height);
    // Screen row `row` scaled across for output columns [from, to), kept while output rows
    // use it.
    const std::vector<std::uint32_t>& scaledRow(const Framebuffer& screen,
                                                const std::array<std::uint32_t, 16>& colours,
                                                int row, int slot, int from, int to);

    int width_ = 0;
    int height_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::array<std::vector<std::uint32_t>, 2> lines_;  // two scaled screen rows
    std::array<int, 2> lineRows_{-1, -1};              // which rows they are
};
