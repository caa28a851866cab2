/*
 * Restores the start values of one game; state in rooms.ofProgram survives.
 */
#include "game/engine/game_state.h"

void newGameReset(Game& g) {
    g.progress = GameProgress{};
    for (std::any& state : g.rooms.ofGame) state.reset();
    g.figureRow = kGroundRow;
    g.figureCol = 2;
}
