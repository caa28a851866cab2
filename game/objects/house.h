#pragma once

#include "game/engine/game_state.h"

// A dark grey house with two light cyan windows, a brown door and a red gable roof, standing on
// the ground row; its wall's left edge is at `leftX`. Rooms 3 and 7 each have one, out of reach.
void drawHouse(Game& g, int leftX);
