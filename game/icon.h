#pragma once

#include <cstdint>
#include <vector>

#include "services/console.h"
#include "services/framebuffer.h"

// The icon of the game, of the window and of the desktop: the figure beside a tombstone and a
// tomb cross on the cemetery's ground under the moon, drawn by the game's own routines.

// Clears the screen and draws the icon's scene in its bottom left corner; a program for a
// headless console, which leaves the game's own screen and random sequence alone.
void drawIconScene(Console& con);

// The icon, sizePx square, as RGBA bytes row by row, from the scene on `screen`. The square
// shows as much of the screen as looks square on a 4:3 monitor, each output pixel the average
// of the screen pixels it covers.
std::vector<std::uint8_t> iconRgba(const Framebuffer& screen, int sizePx);
