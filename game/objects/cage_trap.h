#pragma once

#include "game/engine/game_state.h"

// A cage around a stretch of the ground row, with a dead man who walks to the figure.
struct CageTrap {
    int rightLegX = 0;       // R: left edge of the right leg
    int leftLegX = 0;        // L: right edge of the left leg
    int walkerStartCol = 0;  // S: where the dead man appears
};

// Draws the cage, runs the dead man to the figure's column and returns with him on its cell;
// the room then starts the death sequence.
void runCageTrap(Game& g, const CageTrap& trap);
