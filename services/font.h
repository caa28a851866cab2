#pragma once

#include <array>
#include <cstdint>

// One 8 x 14 glyph of the screen font: row 0 on top; bit 7 of a row is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 14>;

// The glyph of CP437 character `code` (0 and 32 are blank; 239 "∩" is an arch whose legs reach
// pixel row 11 with its inside open at pixel columns 2-4).
const GlyphRows& glyphFor(std::uint8_t code);
