#pragma once

#include <string>

#include "services/framebuffer.h"

// Reads back the text of `count` cells from (row, col) by matching each cell against the font:
// a cell whose set pixels form a glyph (in any one colour, on index 0) gives that character
// as UTF-8, a blank cell gives a blank, anything else gives "?".
std::string readCells(const Framebuffer& screen, int row, int col, int count);
