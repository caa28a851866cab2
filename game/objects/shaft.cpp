#include "game/objects/shaft.h"

#include <string>

#include "game/engine/captions.h"
#include "game/engine/figure.h"

namespace {

// The cry, centred on the bubble's column 12.
constexpr ScreenText kGermanCry{20, 9, "HILFE !"};
constexpr ScreenText kEnglishCry{20, 10, "HELP!"};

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

ScreenText shaftCry(Language language) {
    return inLanguage(language, kGermanCry, kEnglishCry);
}

void showShaftFall(Game& g, int lowestFrequencyHz) {
    Console& con = g.con;
    const ScreenText cry = shaftCry(g.language);
    printFigure(g);
    nameSounds(g, captions::kWarningBeep);
    con.beep();
    eraseCell(g, g.figureRow, g.figureCol);
    con.setTextColour(13);
    con.printAt(cry.row, cry.col, cry.text);
    drawBubble(con, 13);
    nameSounds(g, captions::kFalling);
    for (int f = kFallStartHz; f >= lowestFrequencyHz; --f) con.playTone(f, kFallToneTicks);
    // As many blanks as the cry has characters: seven in German.
    con.printAt(cry.row, cry.col, std::string(static_cast<std::size_t>(cellCount(cry.text)), ' '));
    drawBubble(con, 0);
}
