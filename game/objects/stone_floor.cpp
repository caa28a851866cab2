#include "game/objects/stone_floor.h"

namespace {

constexpr int kSurfaceY = 308;
constexpr int kLastX = 650;
constexpr int kSurfaceColour = 7;
constexpr int kStoneColour = 8;
constexpr int kSpeckles = 500;

}  // namespace

void drawStoneFloor(Game& g) {
    Console& con = g.con;
    // Point by point, left to right; the points right of x 639 fall off the screen.
    for (int x = 0; x <= kLastX; ++x) con.drawLine(x, kSurfaceY, x, kSurfaceY, kSurfaceColour);
    con.drawLine(0, kSurfaceY + 1, kLastX, kSurfaceY + 1, kStoneColour);
    con.floodFill(50, 310, kStoneColour, kStoneColour);
    for (int i = 0; i < kSpeckles; ++i) {
        const int x = Console::roundToInt(con.random() * 660);
        const int y = Console::roundToInt(con.random() * 40 + 310);
        con.plotPoint(x, y, kSurfaceColour);
    }
}
