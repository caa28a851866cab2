#include "game/engine/game_state.h"

void newGameReset(Game& g) {
    g.progress.room10ArrivalPending = 1;
    g.progress.hangedManMessagePending = 1;
    g.progress.room7ArrivalPending = 0;
    g.progress.room5TrapArmed = 1;
    g.progress.room3LeverDown = 0;
    g.progress.shaftFallPending = 0;
    g.progress.room6LeverDown = 0;
    g.figureRow = 22;
    g.figureCol = 2;
}
