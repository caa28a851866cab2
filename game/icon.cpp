#include "game/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/figure.h"
#include "game/engine/room_framework.h"
#include "game/objects/tombstones.h"

namespace {

// The part of the screen the icon shows: 6 cells across, and as many pixel rows as look as
// tall on a 4:3 monitor, where a pixel is 480 / 350 times as tall as it is wide.
constexpr int kLeftX = 4;
constexpr int kWidthPx = 48;
constexpr int kHeightPx = 35;
constexpr int kTopY = 312 - kHeightPx;

constexpr Tombstone kIconTombstone{4, 7, 28};
constexpr TombCross kIconCross{40, 6};

}  // namespace

void drawIconScene(Console& con) {
    Game g(con);
    con.clearScreen();
    con.setBackground(0);
    commonBackdrop(g);
    // The moon, smaller than room 3's, so that it fits the icon's sky.
    con.drawEllipse(kLeftX + 38, kTopY + 6, 6, 15);
    con.floodFill(kLeftX + 38, kTopY + 6, 15);
    drawTombstone(g, kIconTombstone);
    drawTombCross(g, kIconCross);
    printFigure(g);  // at the start of a game's cell, (22, 2)
}

std::vector<std::uint8_t> iconRgba(const Framebuffer& screen, int sizePx) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(sizePx) * sizePx * 4);
    const double stepX = double(kWidthPx) / sizePx;
    const double stepY = double(kHeightPx) / sizePx;
    for (int outY = 0; outY < sizePx; ++outY) {
        const double y0 = outY * stepY;
        const double y1 = y0 + stepY;
        for (int outX = 0; outX < sizePx; ++outX) {
            const double x0 = outX * stepX;
            const double x1 = x0 + stepX;
            std::array<double, 3> sum{};
            // Each screen pixel counts by the share of it that the output pixel covers.
            for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
                const double coverY = std::min(y1, y + 1.0) - std::max(y0, double(y));
                for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
                    const double cover = coverY * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    const Rgb shown = displayedColour(screen.at(kLeftX + x, kTopY + y) & 0x0F, 0);
                    sum[0] += cover * shown.r;
                    sum[1] += cover * shown.g;
                    sum[2] += cover * shown.b;
                }
            }
            const double area = stepX * stepY;
            for (const double channel : sum) {
                rgba.push_back(static_cast<std::uint8_t>(std::lround(channel / area)));
            }
            rgba.push_back(255);
        }
    }
    return rgba;
}
