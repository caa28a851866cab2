#pragma once

#include <cstdint>
#include <vector>

#include "services/framebuffer.h"

// A part of the screen that looks square on a 4:3 monitor, where a pixel shows 480 / 350 times
// as tall as it is wide: `heightPx` is about 350 / 480 of `widthPx`.
struct ScreenSquare {
    int leftX = 0;
    int topY = 0;
    int widthPx = 0;
    int heightPx = 0;
};

// The square as a sizePx x sizePx picture in its displayed colours (index 0 shown as
// `background`), RGBA bytes row by row, each picture pixel the average of the screen pixels it
// covers. Icons are made this way.
std::vector<std::uint8_t> squarePictureRgba(const Framebuffer& screen, int background,
                                            const ScreenSquare& area, int sizePx);
