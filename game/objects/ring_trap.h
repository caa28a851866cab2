#pragma once

#include "game/engine/game_state.h"

// A trap hidden in one ground cell, marked by a thin green strip along the cell's bottom.
struct RingTrap {
    int column = 0;
};

// The marker strip: two green pixel rows at the bottom of the cell, one pixel wider than it.
void drawRingTrapStrip(Game& g, const RingTrap& trap);
// The figure vanishes, thirty fiery rings grow from the cell's centre over rising tones and are
// wiped from the outside in over falling ones; the room then starts the death sequence. Each
// trap has a `ringColour` of its own, which the rings carry on from the trap's last burst.
void burstRingTrap(Game& g, const RingTrap& trap, int& ringColour);
