#pragma once

#include "game/engine/game_state.h"

// A post of light grey bricks in dark grey mortar, one cell wide, standing on the ground row:
// its outline from topY down to y 307, then courses every four pixels and a two-pixel joint
// down the middle, from firstCourseY to lastCourseY.
struct BrickPost {
    int leftX = 0;  // the post is 8 pixels wide
    int topY = 0;
    int firstCourseY = 0;
    int lastCourseY = 0;
};

void drawBrickPost(Game& g, const BrickPost& post);
