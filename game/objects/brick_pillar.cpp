/*
 * Draws a brick post by filling an outlined box and ruling mortar lines over it.
 */
#include "game/objects/brick_pillar.h"

namespace {

constexpr int kMortarColour = 8;
constexpr int kBrickColour = 7;
constexpr int kBottomY = 307;
constexpr int kCourseStepY = 4;

}  // namespace

void drawBrickPost(Game& g, const BrickPost& post) {
    Console& con = g.con;
    const int x0 = post.leftX;
    const int x1 = post.leftX + 7;
    con.drawBox(x0, post.topY, x1, kBottomY, kMortarColour);
    // The seed must lie inside the closed outline, so topY has to be above y 300.
    con.floodFill(x0 + 4, 300, kBrickColour, kMortarColour);
    // With firstCourseY below lastCourseY on screen, neither courses nor joint appear.
    for (int y = post.firstCourseY; y <= post.lastCourseY; y += kCourseStepY) {
        con.drawLine(x0, y, x1, y, kMortarColour);
        con.drawLine(x0 + 4, post.firstCourseY, x0 + 4, post.lastCourseY, kMortarColour);
        con.drawLine(x0 + 3, post.firstCourseY, x0 + 3, post.lastCourseY, kMortarColour);
    }
}
