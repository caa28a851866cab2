/*
 * Draws nested one-pixel outlines from the outside in, colour 15 innermost.
 */
#include "game/flow/screens.h"

void drawRainbowFrame(Game& g, int bottom) {
    for (int k = 1; k <= 15; ++k) g.con.drawBox(k, k, 630 - k, bottom - k, k);
}
