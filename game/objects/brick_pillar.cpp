#include "game/objects/brick_pillar.h"

void drawBrickPillar(Game& g, int x0) {
    Console& con = g.con;
    con.drawBox(x0, 270, x0 + 7, 307, 8);
    con.floodFill(x0 + 4, 300, 7, 8);
    for (int y = 270; y <= 306; y += 4) con.drawLine(x0, y, x0 + 7, y, 8);
    con.drawLine(x0 + 4, 270, x0 + 4, 306, 8);
    con.drawLine(x0 + 3, 270, x0 + 3, 306, 8);
}
