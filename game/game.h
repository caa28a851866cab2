#pragma once

#include "game/engine/game_state.h"

// Runs one transfer: the room, screen or sequence it names, which returns the next one.
Transfer runTransfer(Game& g, Transfer transfer);
// Runs transfers from `first` on until the program quits or the console stops.
void runTransfers(Game& g, Transfer first);
// The whole game program: opens the screen, the intro once, then the title and what follows,
// every screen in `language`.
void runGame(Console& con, Language language = Language::German);
