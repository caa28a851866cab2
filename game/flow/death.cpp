// Every death ends here: the funeral march, the blue replay prompt; and room 2's deadly shaft.
#include <string>

#include "game/engine/figure.h"
#include "game/flow/screens.h"

namespace {

constexpr std::string_view kFuneralMarch = "o0l4ddl8dl4dl6fl8el7edl7dcl4d";
// Two blanks after "Runde", two before the question mark and three after it.
constexpr std::string_view kReplayPrompt = "Noch 'ne Runde  (j/n)  ?   ";

constexpr int kFallStartHz = 100;
constexpr int kDeadlyFallLowestHz = 37;
constexpr double kFallToneTicks = 1;
constexpr double kImpactTicks = 2;

// The bubble about "HILFE !", open at the bottom above the shaft, its tail pointing down into it.
void drawBubble(Console& con, int colour) {
    con.drawEllipse(92, 275, 40, colour, 0.333333);
    con.drawLine(87, 288, 95, 288, 0);
    con.drawLine(92, 310, 87, 288, colour);
    con.drawLine(92, 310, 95, 288, colour);
}

}  // namespace

Transfer deathSequence(Game& g) {
    Console& con = g.con;
    con.trace("death");
    con.playMelody(kFuneralMarch);
    con.clearScreen();
    con.setBackground(1);
    drawRainbowFrame(g, 350);
    con.setTextColour(14);
    const std::string replayAnswer = con.readLine(11, 25, kReplayPrompt);
    if (con.stopped()) return Transfer::quit();
    if (replayAnswer == "j" || replayAnswer == "J") {
        newGameReset(g);
        return Transfer::enterRoom(RoomId::Room1);
    }
    return Transfer::title();
}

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

Transfer shaftDeathSequence(Game& g) {
    showShaftFall(g, kDeadlyFallLowestHz);
    g.con.playTone(kDeadlyFallLowestHz, kImpactTicks);
    return Transfer::death();
}
