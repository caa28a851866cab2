#pragma once

#include "game/engine/game_state.h"

// A brick pillar one cell wide on rows 20 to 22 (y 270 to 307), whose left pixel column is x0:
// light grey bricks in dark grey mortar, ten courses and a double joint down the middle.
// Room 1 closes its left side with one; room 3's wall at column 42 is another.
void drawBrickPillar(Game& g, int x0);
