#include "game/objects/shaft.h"

#include "game/engine/figure.h"

namespace {

constexpr int kFallStartHz = 100;
constexpr double kFallToneTicks = 1;

// The bubble about "HILFE !", open at the bottom above the shaft, its tail pointing down into it.
void drawBubble(Console& con, int colour) {
    con.drawEllipse(92, 275, 40, colour, 0.333333);
    con.drawLine(87, 288, 95, 288, 0);
    con.drawLine(92, 310, 87, 288, colour);
    con.drawLine(92, 310, 95, 288, colour);
}

}  // namespace

void showShaftFall(Game& g, int lowestFrequencyHz) {
    Console& con = g.con;
    printFigure(g);
    con.beep();
    eraseCell(g, g.figureRow, g.figureCol);
    con.setTextColour(13);
    con.printAt(20, 9, "HILFE !");
    drawBubble(con, 13);
    for (int f = kFallStartHz; f >= lowestFrequencyHz; --f) con.playTone(f, kFallToneTicks);
    con.printAt(20, 9, "       ");
    drawBubble(con, 0);
}
