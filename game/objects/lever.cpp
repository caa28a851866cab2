#include "game/objects/lever.h"
#include "game/engine/captions.h"

namespace {

// The post on the wall's left face, and the knob's centre in each position.
constexpr int kPostX = 327;
constexpr int kPostTopY = 290;
constexpr int kPostBottomY = 296;
constexpr int kPivotY = 293;
constexpr int kKnobX = 316;
constexpr int kKnobUpY = 287;
constexpr int kKnobDownY = 299;
constexpr int kKnobRadius = 3;

// The flip's tones: low going down, high going up.
constexpr int kLeverDownHz = 50;
constexpr int kLeverUpHz = 150;
constexpr double kLeverTicks = 0.5;

// Erases the post and the arm and knob at `oldKnobY`, then draws the lever with its knob at
// `newKnobY`.
void drawLeverAt(Game& g, const Lever& lever, int oldKnobY, int newKnobY) {
    Console& con = g.con;
    con.drawLine(kPostX, kPostTopY, kPostX, kPostBottomY, 0);
    con.drawLine(kPostX, kPivotY, kKnobX, oldKnobY, 0);
    for (int r = 1; r <= kKnobRadius; ++r) con.drawEllipse(kKnobX, oldKnobY, r, 0);
    con.drawLine(kPostX, kPostTopY, kPostX, kPostBottomY, lever.postColour);
    con.drawLine(kPostX, kPivotY, kKnobX, newKnobY, lever.postColour);
    con.drawEllipse(kKnobX, newKnobY, kKnobRadius, lever.knobColour);
    con.floodFill(kKnobX, newKnobY, lever.knobColour, lever.knobColour);
}

}  // namespace

void drawLeverUp(Game& g, const Lever& lever) {
    drawLeverAt(g, lever, kKnobDownY, kKnobUpY);
}

void drawLeverDown(Game& g, const Lever& lever) {
    drawLeverAt(g, lever, kKnobUpY, kKnobDownY);
}

void drawLever(Game& g, const Lever& lever, int leverDown) {
    if (leverDown == 1) {
        drawLeverDown(g, lever);
    } else {
        drawLeverUp(g, lever);
    }
}

void flipLever(Game& g, const Lever& lever, std::int16_t& leverDown) {
    if (leverDown == 0) {
        drawLeverDown(g, lever);
        nameSounds(g, captions::kLeverDown);
        g.con.playTone(kLeverDownHz, kLeverTicks);
        leverDown = 1;
    } else {
        drawLeverUp(g, lever);
        nameSounds(g, captions::kLeverUp);
        g.con.playTone(kLeverUpHz, kLeverTicks);
        leverDown = 0;
    }
}
