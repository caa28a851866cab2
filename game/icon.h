#pragma once

#include "services/console.h"
#include "services/square_picture.h"

// The icon of the game, of its window and of its desktop entry: the figure beside a tombstone
// and a tomb cross on the cemetery's ground under the moon, drawn by the game's own routines.

// Clears the screen and draws the icon's scene in its bottom left corner; a program for a
// headless console of its own, which leaves the game's screen and random sequence alone.
void drawIconScene(Console& con);

// Where the scene lies: 6 cells across, from 4 pixels left of the figure's cell, down to the
// ground's first rows.
inline constexpr ScreenSquare kIconSquare{4, 277, 48, 35};
