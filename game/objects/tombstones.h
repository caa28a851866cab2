#pragma once

#include <optional>

#include "game/engine/game_state.h"

// A solid grey dome on character 239 in one ground cell (22, column).
struct Tombstone {
    int column = 0;
    int colour = 0;  // 7 light grey or 8 dark grey
    int fillX = 0;   // the fill point (fillX, 305), inside the closed arch
};

// A small cross of five one-pixel lines whose left pixel column is x0.
struct TombCross {
    int x0 = 0;
    int colour = 0;  // 6 brown or 8 dark grey
};

void drawTombstone(Game& g, const Tombstone& stone);
void drawTombCross(Game& g, const TombCross& cross);

// The touch effects, run when a pass ends on the object's cell; the room then starts the death
// sequence. The tombstone is drawn again over the figure; the cross's cell is blanked first.
void touchTombstone(Game& g, const Tombstone& stone);
void touchTombCross(Game& g, const TombCross& cross, int column);

// The end-of-pass action of a deadly tombstone or cross: its touch effect, then death. One
// function per instance, so a room's test table can name it directly.
template <const Tombstone& stone>
std::optional<Transfer> tombstoneHazard(Game& g) {
    touchTombstone(g, stone);
    return Transfer::death();
}
template <const TombCross& cross>
std::optional<Transfer> tombCrossHazard(Game& g) {
    touchTombCross(g, cross, cross.x0 / 8 + 1);
    return Transfer::death();
}
