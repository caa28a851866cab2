#include "game/objects/house.h"

void drawHouse(Game& g, int leftX) {
    Console& con = g.con;
    const int x = leftX;
    // The wall, light grey outline filled dark grey.
    con.drawBox(x, 240, x + 180, 307, 7);
    con.floodFill(x + 20, 250, 8, 7);
    // The left and the right window.
    con.drawBox(x + 30, 255, x + 50, 270, 7);
    con.floodFill(x + 40, 257, 11, 7);
    con.drawBox(x + 150, 255, x + 130, 270, 7);
    con.floodFill(x + 140, 257, 11, 7);
    // The door and its handle.
    con.drawBox(x + 80, 306, x + 100, 280, 7);
    con.floodFill(x + 90, 290, 6, 7);
    con.drawLine(x + 85, 293, x + 88, 293, 7);
    con.drawLine(x + 85, 293, x + 85, 296, 7);
    // The gable roof.
    con.drawLine(x, 240, x + 87, 200, 7);
    con.drawLine(x + 87, 200, x + 180, 240, 7);
    con.floodFill(x + 100, 230, 4, 7);
}
