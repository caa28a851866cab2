// Out of the cemetery: the open air, then the win screen, then the title again.
#include <array>
#include <string_view>

#include "game/engine/captions.h"
#include "game/engine/figure.h"
#include "game/flow/screens.h"
#include "game/objects/clouds.h"
#include "services/codepage.h"

namespace {

// The headline, underlined cell for cell, and the three lines typed letter by letter: the
// message inside the frame from column 6, the last line centred on column 38.
struct WinTexts {
    ScreenText headline;
    std::array<ScreenText, 3> typed;
};

constexpr WinTexts kGermanWin{
    .headline = {3, 25, "Du hast es geschafft !!!"},
    .typed = {{
        {5, 6, "Du bist der erste Mensch, der diesen Friedhof lebendig verlassen"},
        {6, 6, "hat ..."},
        {13, 20, "( Drück' die 0, um fortzufahren ... )"},
    }},
};
constexpr WinTexts kEnglishWin{
    .headline = {3, 25, "You have made it !!!"},
    .typed = {{
        {5, 6, "You are the first mortal ever to walk out of this cemetery"},
        {6, 6, "alive ..."},
        {13, 25, "( Press 0 to continue ... )"},
    }},
};

constexpr std::string_view kUnderline = "─";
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
        nameSounds(g, captions::kTyping);
        con.playTone(kTypeToneHz, kTypeToneTicks);
        ++col;
        start = end;
    }
}

void drawWinScreen(Game& g) {
    Console& con = g.con;
    const WinTexts& texts = inLanguage(g.language, kGermanWin, kEnglishWin);
    con.clearScreen();
    drawRainbowFrame(g, 350);
    con.setTextColour(11);
    con.printAt(texts.headline.row, texts.headline.col, texts.headline.text);
    // In German columns 25 to 48: exactly under the headline.
    con.setTextColour(9);
    for (int col = texts.headline.col; col <= lastColumn(texts.headline); ++col) {
        con.printAt(texts.headline.row + 1, col, kUnderline);
    }
    for (const ScreenText& line : texts.typed) typeOutText(g, line.row, line.col, line.text);
}

}  // namespace

std::vector<ScreenText> winScreenTexts(Language language) {
    const WinTexts& texts = inLanguage(language, kGermanWin, kEnglishWin);
    return {texts.headline, texts.typed[0], texts.typed[1], texts.typed[2]};
}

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
