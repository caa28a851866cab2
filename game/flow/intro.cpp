// The intro: the label's planets, the presentation line and the landscape with the author.
#include <array>
#include <string_view>

#include "game/flow/screens.h"

using namespace std::string_view_literals;

namespace {

struct Planet {
    int x;
    int y;
    int bodyRadius;
    int ringRadius;
    int colour;
};

constexpr std::array<Planet, 5> kPlanets{{
    {75, 50, 40, 63, 10},     // top left
    {555, 50, 40, 63, 13},    // top right
    {75, 300, 40, 63, 11},    // bottom left
    {555, 300, 40, 63, 14},   // bottom right
    {315, 175, 70, 103, 12},  // centre
}};

constexpr double kRingAspect = 0.233333;

// Ours; the "\0" prints a blank cell between first name and surname.
constexpr std::string_view kAuthorName = "OSKAR\0NEBELSTEIN"sv;

// The presentation line in the box stack: the second text starts one cell further left than
// the first and covers it, both centred on column 40.
struct IntroTexts {
    ScreenText presents;
    ScreenText gameBy;
};

constexpr IntroTexts kGermanIntro{
    .presents = {14, 35, "präsentiert"},
    .gameBy = {14, 34, "ein Spiel von      "},
};
constexpr IntroTexts kEnglishIntro{
    .presents = {14, 37, "presents"},
    .gameBy = {14, 36, "a game by      "},
};

const IntroTexts& introTexts(Language language) {
    return inLanguage(language, kGermanIntro, kEnglishIntro);
}

void printText(Console& con, const ScreenText& placed) {
    con.printAt(placed.row, placed.col, placed.text);
}

void showPlanets(Console& con) {
    con.clearScreen();
    con.setBackground(1);
    for (const Planet& p : kPlanets) {
        con.drawEllipse(p.x, p.y, p.bodyRadius, p.colour);
        con.floodFill(p.x, p.y, p.colour, p.colour);
        con.drawEllipse(p.x, p.y, p.ringRadius, p.colour, kRingAspect);
    }
    con.setTextColour(15);
    con.printAt(8, 33, "M O O N V E X");
}

// Sixteen boxes, each one pixel lower and further right; the colour counter skips 0.
void showBoxStack(Console& con) {
    con.clearScreen();
    int introColour = 0;
    for (int k = 1; k <= 16; ++k) {
        ++introColour;
        if (introColour == 16) introColour = 1;
        con.drawBox(150 + k, 150 + k, 500 + k, 200 + k, introColour);
    }
}

// A jagged light red line 30 to 41 pixels a step, at heights 120 to 131, past the right edge.
void drawHorizon(Console& con) {
    int horizonX = 0;
    int horizonY = 124;
    con.plotPoint(horizonX, horizonY, 12);
    while (horizonX < 801) {
        horizonX += 30 + static_cast<int>(con.random() * 12);
        horizonY = 120 + static_cast<int>(con.random() * 12);
        con.drawLineTo(horizonX, horizonY, 12);
    }
}

void drawPyramids(Console& con) {
    // The small one on the right: front face, side face, then the dark ridge between them.
    con.drawLine(560, 150, 590, 120, 14);
    con.drawLine(590, 120, 620, 150, 14);
    con.drawLine(620, 150, 560, 150, 14);
    con.floodFill(595, 130, 14, 14);
    con.drawLine(590, 120, 625, 145, 14);
    con.drawLine(625, 145, 620, 150, 14);
    con.floodFill(620, 145, 14, 14);
    con.drawLine(590, 120, 620, 150, 8);
    // The large one on the left: both faces filled at once, then the ridge.
    con.drawLine(200, 220, 100, 310, 14);
    con.drawLine(100, 310, 300, 310, 14);
    con.drawLine(200, 220, 310, 300, 14);
    con.drawLine(310, 300, 300, 310, 14);
    con.floodFill(150, 300, 14, 14);
    con.drawLine(200, 220, 300, 310, 8);
}

void showLandscape(Console& con) {
    con.clearScreen();
    drawHorizon(con);
    con.floodFill(0, 300, 6, 12);
    drawPyramids(con);
    con.setTextColour(11);
    con.printAt(4, 30, kAuthorName);
}

}  // namespace

std::vector<ScreenText> introScreenTexts(Language language) {
    const IntroTexts& texts = introTexts(language);
    return {texts.presents, texts.gameBy};
}

void runIntroSequence(Game& g) {
    Console& con = g.con;
    const IntroTexts& texts = introTexts(g.language);
    con.trace("intro");
    showPlanets(con);
    con.waitForKey();
    showBoxStack(con);
    con.setTextColour(13);
    printText(con, texts.presents);
    con.waitForKey();
    con.setTextColour(14);
    printText(con, texts.gameBy);
    con.waitForKey();
    showLandscape(con);
    con.waitForKey();
}
