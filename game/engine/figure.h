#pragma once

#include "game/engine/game_state.h"
#include "game/engine/room_graph.h"

// setTextColour(15) and the figure's glyph at its cell.
void printFigure(Game& g);
// A blank into the cell: all its pixels become index 0.
void eraseCell(Game& g, int row, int col);
// One column right (+1) or left (-1); no tone.
void walkFigure(Game& g, int step);
// The four-step arc, 50 Hz for half a tick a step; stops at the step that reaches an exit.
Edge jumpFigure(Game& g, int step, EdgeExits exits);
