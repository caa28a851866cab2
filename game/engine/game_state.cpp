#include "game/engine/game_state.h"

void newGameReset(Game& g) {
    g.progress = GameProgress{};
    g.figureRow = kGroundRow;
    g.figureCol = 2;
}
