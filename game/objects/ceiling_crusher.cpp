/*
 * Marks a crusher's cell on the floor and animates drop, crash and rise in one call, paced by the
 * tone after each pixel line.
 */
#include "game/objects/ceiling_crusher.h"
#include "game/engine/captions.h"
#include "game/objects/crackle.h"

namespace {

constexpr int kMarkY = 309;
constexpr int kMarkColour = 7;
constexpr int kBlockColour = 8;
// From just under the ceiling band to the bottom of the ground row.
constexpr int kTopY = 11;
constexpr int kBottomY = 307;

constexpr int kDropHz = 37;
constexpr int kLiftHz = 100;
constexpr double kLineTicks = 0.05;
constexpr int kCrashTones = 25;

}  // namespace

void drawCrusherMark(Game& g, const CeilingCrusher& crusher) {
    // At y 309 the mark lies below the block's last line, 307, so drop and erasing leave it alone.
    g.con.drawLine(crusher.crusherX, kMarkY, crusher.crusherX + 6, kMarkY, kMarkColour);
}

void dropCeilingCrusher(Game& g, int crusherX) {
    Console& con = g.con;
    nameSounds(g, captions::kCeilingLowers);
    for (int y = kTopY; y <= kBottomY; ++y) {
        con.drawLine(crusherX, y, crusherX + 7, y, kBlockColour);
        con.playTone(kDropHz, kLineTicks);
    }
    nameSounds(g, captions::kCrash);
    playCrackle(con, kCrashTones);
    nameSounds(g, captions::kCeilingRises);
    for (int y = kBottomY; y >= kTopY; --y) {
        con.drawLine(crusherX, y, crusherX + 7, y, 0);
        con.playTone(kLiftHz, kLineTicks);
    }
}
