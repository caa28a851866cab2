/*
 * Draws the teleporter pads and plays both ends of a jump. Departure and arrival share one flicker
 * routine that redraws a zig-zag in random colours with a tone each time; they differ in what
 * happens to the bolt and the figure around it.
 */
#include "game/objects/teleporter.h"
#include "game/objects/crackle.h"

#include <array>

#include "game/engine/captions.h"
#include "game/engine/figure.h"

namespace {

constexpr int kPlateColour = 11;
constexpr int kPlateWidth = 18;

struct Line {
    int x1, y1, x2, y2;
};

// A zig-zag bolt two pixels wide, drawn as three pairs of one-pixel lines.
using ZigZag = std::array<Line, 6>;

constexpr ZigZag kDepartureZigZag{{
    {331, 291, 326, 300},
    {332, 291, 327, 300},
    {326, 300, 336, 296},
    {327, 300, 337, 296},
    {336, 296, 331, 307},
    {337, 296, 332, 307},
}};

// The departure bolt shifted 74 pixels left, the same distance as between the two pads' plates
// (322 and 248).
constexpr ZigZag kArrivalZigZag{{
    {257, 291, 252, 300},
    {258, 291, 253, 300},
    {252, 300, 262, 296},
    {253, 300, 263, 296},
    {262, 296, 257, 307},
    {263, 296, 258, 307},
}};

constexpr int kFlickers = 60;

// The arrival flash puts the figure between the plates, on the ground row.
constexpr int kArrivalColumn = 33;

void drawZigZag(Console& con, const ZigZag& lines, int colour) {
    for (const Line& l : lines) con.drawLine(l.x1, l.y1, l.x2, l.y2, colour);
}

// Each flicker draws its colour (1 to 15) first, then its tone (37 to 137 Hz).
void flicker(Console& con, const ZigZag& lines) {
    for (int i = 0; i < kFlickers; ++i) {
        // Never 0, the black that erases.
        const int colour = Console::roundToInt(con.random() * 14 + 1);
        const int frequencyHz = cracklePitchHz(con);
        drawZigZag(con, lines, colour);
        con.playTone(frequencyHz, kCrackleToneTicks);
    }
}

}  // namespace

void drawTeleporterPlates(Game& g, int leftX) {
    // The plates span y 287 to 290 and 308 to 311, leaving 291 to 307 for the bolt.
    g.con.fillBox(leftX, 290, leftX + kPlateWidth, 287, kPlateColour);
    g.con.fillBox(leftX, 308, leftX + kPlateWidth, 311, kPlateColour);
}

void drawArrivalTeleporter(Game& g) {
    drawBrickPost(g, kArrivalTeleporterPost);
    drawTeleporterPlates(g, kArrivalTeleporterPlatesX);
}

void departureFlash(Game& g) {
    // Needs the figure's old position, so callers move the figure only afterwards.
    eraseCell(g, g.figureRow, g.figureCol);
    nameSounds(g, captions::kTeleporter);
    flicker(g.con, kDepartureZigZag);
}

void arrivalFlash(Game& g, std::int16_t& arrivalPending) {
    nameSounds(g, captions::kTeleporter);
    flicker(g.con, kArrivalZigZag);
    arrivalPending = 0;
    // Erase before printing: the bolt crosses column 33 and would cut through the figure.
    drawZigZag(g.con, kArrivalZigZag, 0);
    g.figureRow = kGroundRow;
    g.figureCol = kArrivalColumn;
    printFigure(g);
}
