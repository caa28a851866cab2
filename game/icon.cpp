#include "game/icon.h"

#include "game/engine/figure.h"
#include "game/engine/room_framework.h"
#include "game/objects/tombstones.h"

namespace {

constexpr Tombstone kIconTombstone{4, 7, 28};
constexpr TombCross kIconCross{40, 6};

}  // namespace

void drawIconScene(Console& con) {
    Game g(con);
    con.clearScreen();
    con.setBackground(0);
    commonBackdrop(g);
    // The moon, smaller than room 3's, so that it fits the icon's sky.
    const int moonX = kIconSquare.leftX + 38;
    const int moonY = kIconSquare.topY + 6;
    con.drawEllipse(moonX, moonY, 6, 15);
    con.floodFill(moonX, moonY, 15);
    drawTombstone(g, kIconTombstone);
    drawTombCross(g, kIconCross);
    printFigure(g);  // at the cell where a game starts, (22, 2)
}
