#include "game/objects/tombstones.h"

#include "game/engine/figure.h"

namespace {

// Tombstones and crosses stand on the ground row; its cell (22, c) starts at x 8 (c - 1).
constexpr int leftPixelOf(int column) {
    return 8 * (column - 1);
}

}  // namespace

void drawTombstone(Game& g, const Tombstone& stone) {
    Console& con = g.con;
    const int x0 = leftPixelOf(stone.column);
    const int k = stone.colour;
    con.setTextColour(k);
    con.printAt(kGroundRow, stone.column, "∩");
    // Character 239's legs reach y 306: this line closes the arch so the fill stays inside it.
    con.drawLine(x0, 306, x0 + 6, 306, k);
    con.floodFill(stone.fillX, 305, k, k);
    con.drawLine(x0, 307, x0 + 6, 307, k);
}

void drawTombCross(Game& g, const TombCross& cross) {
    Console& con = g.con;
    const int x0 = cross.x0;
    const int k = cross.colour;
    con.drawLine(x0 + 2, 307, x0 + 2, 294, k);
    con.drawLine(x0 + 3, 307, x0 + 3, 294, k);
    con.drawLine(x0 + 4, 307, x0 + 4, 294, k);
    con.drawLine(x0, 298, x0 + 6, 298, k);
    con.drawLine(x0, 299, x0 + 6, 299, k);
}

void touchTombstone(Game& g, const Tombstone& stone) {
    // Printing "∩" again repaints the whole cell, so the figure vanishes under the stone.
    drawTombstone(g, stone);
}

void touchTombCross(Game& g, const TombCross& cross, int column) {
    // The cross's thin lines alone would leave the figure's glyph showing between them.
    eraseCell(g, kGroundRow, column);
    drawTombCross(g, cross);
}
