// Out of the cemetery: the open air, then the win screen, then the title again.
#include <string_view>

#include "game/engine/figure.h"
#include "game/flow/screens.h"
#include "game/objects/clouds.h"
#include "services/codepage.h"

namespace {

constexpr std::string_view kHeadline = "Du hast es geschafft !!!";
constexpr std::string_view kUnderline = "─";
constexpr std::string_view kMessageLine1 =
    "Du bist der erste Mensch, der diesen Friedhof lebendig verlassen";
constexpr std::string_view kMessageLine2 = "hat ...";
constexpr std::string_view kContinueLine = "( Drück' die 0, um fortzufahren ... )";
constexpr std::string_view kContinueKey = "0";

constexpr double kTypeToneHz = 50;
constexpr double kTypeToneTicks = 0.5;

// A filled disc: the outline, then a fill bounded by it.
void drawDisc(Console& con, int x, int y, int r, int colour) {
    con.drawEllipse(x, y, r, colour);
    con.floodFill(x, y, colour, colour);
}

// The open air under a blue sky: grass, soil, the sun, the figure, a tree and the clouds.
void drawOutdoorScene(Game& g) {
    Console& con = g.con;
    for (int x = 0; x <= 650; ++x) con.drawLine(x, 308, x, 308, 10);
    con.drawLine(0, 309, 650, 309, 6);
    con.floodFill(5, 310, 6, 6);
    drawDisc(con, 325, 50, 20, 14);
    // From here on index 0 shows blue, so the figure's cell looks like the sky.
    con.setTextColour(15);
    con.setBackground(1);
    con.printAt(kGroundRow, 2, kFigureGlyph);
    con.fillBox(99, 280, 101, 307, 6);
    drawDisc(con, 100, 275, 10, 10);
    drawDisc(con, 92, 284, 10, 10);
    drawDisc(con, 107, 284, 10, 10);
    drawCloudBank(g, kEntranceClouds);
}

// The letters one by one in white, each with a short tone that ends before the next letter.
void typeOutText(Game& g, int row, int firstCol, std::string_view text) {
    Console& con = g.con;
    int col = firstCol;
    std::size_t start = 0;
    while (start < text.size()) {
        // One character: one UTF-8 sequence.
        std::size_t end = start;
        decodeUtf8(text, end);
        con.setTextColour(15);
        con.printAt(row, col, text.substr(start, end - start));
        con.playTone(kTypeToneHz, kTypeToneTicks);
        ++col;
        start = end;
    }
}

void drawWinScreen(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    drawRainbowFrame(g, 350);
    con.setTextColour(11);
    con.printAt(3, 25, kHeadline);
    con.setTextColour(9);
    for (int col = 25; col <= 48; ++col) con.printAt(4, col, kUnderline);
    typeOutText(g, 5, 6, kMessageLine1);
    typeOutText(g, 6, 6, kMessageLine2);
    typeOutText(g, 13, 20, kContinueLine);
}

}  // namespace

Transfer winSequence(Game& g) {
    Console& con = g.con;
    con.trace("win");
    con.clearScreen();
    con.floodFill(0, 0, 1, 1);
    drawOutdoorScene(g);
    con.waitForKey();
    con.clearScreen();
    drawWinScreen(g);
    // Only "0" goes on; every other key is read and dropped.
    con.setKeyContext(KeyContext::ContinueKey);
    while (!con.stopped() && con.pollKey() != kContinueKey) {
    }
    return con.stopped() ? Transfer::quit() : Transfer::title();
}
