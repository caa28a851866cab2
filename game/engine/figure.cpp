#include "game/engine/figure.h"

#include <array>

#include "game/engine/captions.h"

namespace {

// The row change of each jump step: rows 21, 20, 21, 22 from the ground row. Every step also
// moves one column.
constexpr std::array<int, 4> kJumpRowChanges{-1, -1, +1, +1};

constexpr double kJumpToneHz = 50;
constexpr double kJumpToneTicks = 0.5;

}  // namespace

void printFigure(Game& g) {
    g.con.setTextColour(15);
    g.con.printAt(g.figureRow, g.figureCol, kFigureGlyph);
}

void eraseCell(Game& g, int row, int col) {
    g.con.printAt(row, col, " ");
}

void walkFigure(Game& g, int step) {
    g.figureCol += step;
    eraseCell(g, g.figureRow, g.figureCol - step);
    printFigure(g);
}

Edge jumpFigure(Game& g, int step, EdgeExits exits) {
    for (const int rowChange : kJumpRowChanges) {
        const int oldRow = g.figureRow;
        const int oldCol = g.figureCol;
        g.figureRow += rowChange;
        g.figureCol += step;
        // A step onto an exit column leaves at once: nothing more is drawn or sounded.
        if (g.figureCol == 80 && exits.right) return Edge::Right;
        if (g.figureCol == 1 && exits.left) return Edge::Left;
        eraseCell(g, oldRow, oldCol);
        printFigure(g);
        nameSounds(g, captions::kJump);
        g.con.playTone(kJumpToneHz, kJumpToneTicks);
    }
    return Edge::None;
}
