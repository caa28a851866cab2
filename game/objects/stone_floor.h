#pragma once

#include "game/engine/game_state.h"

// The floor of room 10 and the final corridor: a light grey surface line, dark grey stone to
// the bottom of the screen and 500 random light grey speckles.
void drawStoneFloor(Game& g);
