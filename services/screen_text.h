#pragma once

#include <string>
#include <string_view>

#include "services/framebuffer.h"

// A text a screen prints from cell (row, col) on, one cell per character.
struct ScreenText {
    int row = 0;
    int col = 0;
    std::string_view text;
};

// The number of cells `text` (UTF-8 of code page 437 characters) takes.
int cellCount(std::string_view text);
// The last column `text` takes when printed from `col`.
inline int lastColumn(const ScreenText& placed) {
    return placed.col + cellCount(placed.text) - 1;
}

// Reads back the text of `count` cells from (row, col) by matching each cell against the font:
// a cell whose set pixels form a glyph (in any one colour, on index 0) gives that character
// as UTF-8, a blank cell gives a blank, anything else gives "?".
std::string readCells(const Framebuffer& screen, int row, int col, int count);
// The same as CP437 codes, with 0 for a cell that shows no glyph.
std::string readCellCodes(const Framebuffer& screen, int row, int col, int count);
