#include "game/objects/ring_trap.h"

#include "game/engine/captions.h"
#include "game/engine/figure.h"

namespace {

// The rings' centre lies in the middle of the cell's width, low in the ground row.
constexpr int kCentreY = 303;
constexpr int kStripTopY = 306;
constexpr int kStripBottomY = 307;
constexpr int kStripColour = 2;

constexpr int kRings = 30;
// The tones start one above this and climb a hertz a ring, then fall back the same way.
constexpr int kBaseToneHz = 37;
constexpr double kRingTicks = 0.266667;

constexpr int leftPixelOf(int column) {
    return 8 * (column - 1);
}

constexpr int centreXOf(const RingTrap& trap) {
    return leftPixelOf(trap.column) + 4;
}

// A roll of 1 keeps the previous ring's colour.
int nextRingColour(int rollOf0To3, int previousColour) {
    switch (rollOf0To3) {
        case 0:
            return 12;
        case 2:
            return 14;
        case 3:
            return 4;
        default:
            return previousColour;
    }
}

}  // namespace

void drawRingTrapStrip(Game& g, const RingTrap& trap) {
    const int x0 = leftPixelOf(trap.column);
    g.con.fillBox(x0, kStripTopY, x0 + 8, kStripBottomY, kStripColour);
}

void burstRingTrap(Game& g, const RingTrap& trap, int& ringColour) {
    Console& con = g.con;
    const int x = centreXOf(trap);

    eraseCell(g, g.figureRow, g.figureCol);
    int r = 0;
    int frequencyHz = kBaseToneHz;
    nameSounds(g, captions::kRingsGrow);
    for (int i = 0; i < kRings; ++i) {
        ++r;
        ringColour = nextRingColour(Console::roundToInt(con.random() * 3), ringColour);
        con.drawEllipse(x, kCentreY, r, ringColour);
        ++frequencyHz;
        con.playTone(frequencyHz, kRingTicks);
    }
    con.drawEllipse(x, kCentreY, kRings, 0);
    nameSounds(g, captions::kRingsFade);
    for (int i = 0; i < kRings; ++i) {
        --r;
        con.drawEllipse(x, kCentreY, r, 0);
        --frequencyHz;
        con.playTone(frequencyHz, kRingTicks);
    }
}
