#pragma once

#include "game/engine/game_state.h"

// Which side a jump left the room by, if a step of it reached an exit column.
enum class Edge { None, Left, Right };

// The exit edges a room has; a jump step onto such an edge column leaves at once.
struct EdgeExits {
    bool left = false;
    bool right = false;
};

// setTextColour(15) and the figure's glyph at its cell.
void printFigure(Game& g);
// A blank into the cell: all its pixels become index 0.
void eraseCell(Game& g, int row, int col);
// One column right (+1) or left (-1); no tone.
void walkFigure(Game& g, int step);
// The four-step arc, 50 Hz for half a tick a step; stops at the step that reaches an exit.
Edge jumpFigure(Game& g, int step, EdgeExits exits);
