#include "game/objects/cage_trap.h"

#include "game/engine/captions.h"

namespace {

constexpr int kCageColour = 8;
constexpr int kWalkerColour = 10;
// The cage's top edge, in the lower part of row 21, and the bottom of the bar and the legs.
constexpr int kCageTopY = 285;
constexpr int kBarBottomY = 293;
constexpr int kLegBottomY = 307;
constexpr int kLegWidth = 8;
// Each line of the cage sounds a short low click.
constexpr int kBuildHz = 37;
constexpr double kBuildTicks = 0.1;
// One step of the dead man, a tick long.
constexpr int kWalkHz = 37;

}  // namespace

void runCageTrap(Game& g, const CageTrap& trap) {
    Console& con = g.con;
    const int r = trap.rightLegX;
    const int l = trap.leftLegX;
    nameSounds(g, captions::kCageCloses);
    for (int y = kLegBottomY; y >= kCageTopY; --y) {
        con.drawLine(r, y, r + kLegWidth, y, kCageColour);
        con.playTone(kBuildHz, kBuildTicks);
    }
    for (int x = r; x >= l; --x) {
        con.drawLine(x, kCageTopY, x, kBarBottomY, kCageColour);
        con.playTone(kBuildHz, kBuildTicks);
    }
    for (int y = kCageTopY; y <= kLegBottomY; ++y) {
        con.drawLine(l, y, l - kLegWidth, y, kCageColour);
        con.playTone(kBuildHz, kBuildTicks);
    }

    con.setTextColour(kWalkerColour);
    con.printAt(kGroundRow, trap.walkerStartCol, kWalkerGlyph);
    nameSounds(g, captions::kDeadManRises);
    for (int frequencyHz = 51; frequencyHz <= 80; ++frequencyHz) con.playTone(frequencyHz, 1);

    nameSounds(g, captions::kFootsteps);
    // The dead man walks one cell a tick and stops on the figure's cell, whose glyph he
    // replaces; every cell he leaves is blanked. The figure always stands right of his start.
    // A figure left of his start is never met; he then stops at the screen's last column.
    for (int c = trap.walkerStartCol + 1; c <= 80; ++c) {
        con.printAt(kGroundRow, c - 1, " ");
        con.setTextColour(kWalkerColour);
        con.printAt(kGroundRow, c, kWalkerGlyph);
        con.playTone(kWalkHz, 1);
        if (c == g.figureCol) {
            con.printAt(kGroundRow, c, kWalkerGlyph);
            return;
        }
    }
}
