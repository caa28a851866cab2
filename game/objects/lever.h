#pragma once

#include <cstdint>

#include "game/engine/game_state.h"

// A switch on the left face of the wall at column 42 ("Schalter"), flipped from column 38.
struct Lever {
    int postColour = 0;  // post and arm
    int knobColour = 0;
};

void drawLeverUp(Game& g, const Lever& lever);
void drawLeverDown(Game& g, const Lever& lever);
// Draws the lever as `leverDown` says (0 up, 1 down), for a room's entry.
void drawLever(Game& g, const Lever& lever, int leverDown);
// Flips the lever its flag names: down with a low tone, up with a high one, half a tick each.
void flipLever(Game& g, const Lever& lever, std::int16_t& leverDown);
