#pragma once

#include <optional>

#include "game/engine/game_state.h"

// A block of stone that drops from under the ceiling onto one ground cell of room 10.
struct CeilingCrusher {
    int column = 0;
    int crusherX = 0;  // left pixel column of the cell; the block is 8 pixels wide
};

// The short light line on the floor under the crusher's cell.
void drawCrusherMark(Game& g, const CeilingCrusher& crusher);
// The block grows down line by line to the ground row, crashes and is erased from the bottom
// up, leaving the column black; the room then starts the death sequence.
void dropCeilingCrusher(Game& g, int crusherX);

// The end-of-pass action of a crusher cell: the drop, then death. The figure is not erased
// first; the block covers it.
template <const CeilingCrusher& crusher>
std::optional<Transfer> ceilingCrusherHazard(Game& g) {
    dropCeilingCrusher(g, crusher.crusherX);
    return Transfer::death();
}
