#include "services/screen_text.h"

#include <array>
#include <cstdint>

#include "services/codepage.h"
#include "services/font.h"

namespace {

// The order in which codes are tried, so that a glyph two codes share reads as the plainer
// one: printable ASCII first, then the upper half, then the pictures of 1-31 and 127.
constexpr std::array<std::uint8_t, 255> makeSearchOrder() {
    std::array<std::uint8_t, 255> order{};
    std::size_t n = 0;
    for (int code = 0x21; code < 0x7F; ++code) order[n++] = static_cast<std::uint8_t>(code);
    for (int code = 0x80; code < 0x100; ++code) order[n++] = static_cast<std::uint8_t>(code);
    for (int code = 0x01; code < 0x20; ++code) order[n++] = static_cast<std::uint8_t>(code);
    order[n++] = 0x7F;
    order[n++] = 0x20;
    return order;
}

constexpr std::array<std::uint8_t, 255> kSearchOrder = makeSearchOrder();

// The character a cell shows, or 0 when its pixels are no glyph in a single colour.
char readCell(const Framebuffer& screen, int row, int col) {
    if (row < 1 || row > kTextRows || col < 1 || col > kTextColumns) return 0;
    const int left = (col - 1) * kCellWidth;
    const int top = (row - 1) * kCellHeight;
    GlyphRows lit{};
    int colour = 0;
    for (int dy = 0; dy < kCellHeight; ++dy) {
        unsigned bits = 0;
        for (int dx = 0; dx < kCellWidth; ++dx) {
            const int pixel = screen.at(left + dx, top + dy);
            if (pixel == 0) continue;
            if (colour != 0 && pixel != colour) return 0;
            colour = pixel;
            bits |= 0x80u >> dx;
        }
        lit[dy] = static_cast<std::uint8_t>(bits);
    }
    if (colour == 0) return ' ';
    for (const std::uint8_t code : kSearchOrder) {
        if (glyphFor(code) == lit) return static_cast<char>(code);
    }
    return 0;
}

}  // namespace

int cellCount(std::string_view text) {
    int cells = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        decodeUtf8(text, pos);
        ++cells;
    }
    return cells;
}

std::string readCellCodes(const Framebuffer& screen, int row, int col, int count) {
    std::string cp437;
    for (int i = 0; i < count; ++i) cp437 += readCell(screen, row, col + i);
    return cp437;
}

std::string readCells(const Framebuffer& screen, int row, int col, int count) {
    std::string cp437 = readCellCodes(screen, row, col, count);
    for (char& code : cp437) {
        if (code == 0) code = '?';
    }
    return cp437ToUtf8(cp437);
}
