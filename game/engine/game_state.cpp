#include "game/engine/game_state.h"

void newGameReset(Game& g) {
    g.progress = GameProgress{};
    g.figureRow = 22;
    g.figureCol = 2;
}
