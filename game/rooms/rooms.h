#pragma once

#include "game/engine/game_state.h"

// Each room draws itself from scratch with the figure already placed, runs its loop and
// returns where the game goes next.
Transfer enterRoom1(Game& g);
Transfer enterRoom2(Game& g);
Transfer enterRoom3(Game& g);
Transfer enterRoom4(Game& g);
Transfer enterRoom5(Game& g);
Transfer enterRoom6(Game& g);
Transfer enterRoom7(Game& g);
Transfer enterRoom8(Game& g);
Transfer enterRoom9(Game& g);
Transfer enterRoom10(Game& g);
// The stone corridor after room 10, whose right edge wins the game.
Transfer enterFinalRoom(Game& g);
