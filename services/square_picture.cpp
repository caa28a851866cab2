/*
 * Scales a part of the screen to a square picture by area averaging. For each picture pixel it
 * finds the screen rectangle underneath, adds up the displayed colours weighted by overlap and
 * divides by the rectangle's area. Each axis has its own scale, which is what stretches the
 * flatter screen area into a square.
 */
#include "services/square_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

std::vector<std::uint8_t> squarePictureRgba(const Framebuffer& screen, int background,
                                            const ScreenSquare& area, int sizePx) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(sizePx) * sizePx * 4);
    const double stepX = double(area.widthPx) / sizePx;
    const double stepY = double(area.heightPx) / sizePx;
    for (int outY = 0; outY < sizePx; ++outY) {
        const double y0 = outY * stepY;
        const double y1 = y0 + stepY;
        for (int outX = 0; outX < sizePx; ++outX) {
            const double x0 = outX * stepX;
            const double x1 = x0 + stepX;
            std::array<double, 3> sum{};
            // Each screen pixel counts by the share of it that the picture pixel covers.
            for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
                const double coverY = std::min(y1, y + 1.0) - std::max(y0, double(y));
                for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
                    // With 48 screen pixels for 32 picture pixels the step is 1.5: picture column
                    // 1 spans 1.5 to 3.0 and takes half of pixel 1 and the whole of pixel 2.
                    const double cover = coverY * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    const Rgb shown = displayedColour(
                        screen.at(area.leftX + x, area.topY + y) & 0x0F, background);
                    sum[0] += cover * shown.r;
                    sum[1] += cover * shown.g;
                    sum[2] += cover * shown.b;
                }
            }
            for (const double channel : sum) {
                rgba.push_back(static_cast<std::uint8_t>(std::lround(channel / (stepX * stepY))));
            }
            rgba.push_back(255);
        }
    }
    return rgba;
}
