#pragma once

#include <utility>
#include <vector>

#include "services/framebuffer.h"

// A pixel position, for comparing sets of lit pixels.
using Pixel = std::pair<int, int>;

// Every pixel of colour `colour`, row by row from the top left.
std::vector<Pixel> pixelsOfColour(const Framebuffer& screen, int colour);
// Every pixel that is not 0, row by row from the top left.
std::vector<Pixel> litPixels(const Framebuffer& screen);
// The number of pixels of colour `colour` on the whole screen.
int countColour(const Framebuffer& screen, int colour);
// The number of pixels of colour `colour` in the box x1..x2, y1..y2 (inclusive).
int countInBox(const Framebuffer& screen, int x1, int y1, int x2, int y2, int colour);
// The number of pixels of colour `colour` in text cell (row, col).
int countInCell(const Framebuffer& screen, int row, int col, int colour);
// True if every pixel of cell (row, col) is the same in both pictures.
bool sameCell(const Framebuffer& a, const Framebuffer& b, int row, int col);
// True if every pixel outside the box x1..x2, y1..y2 (inclusive) is 0.
bool blankOutside(const Framebuffer& screen, int x1, int y1, int x2, int y2);
