/*
 * Reads a drawn Framebuffer back so that tests can check it by position, by count, by text cell or
 * by what lies outside a box. Nothing here changes a picture. The cell count converts its cell to
 * pixel corners and hands them to the box count.
 */
#include "tests/support/picture.h"

std::vector<Pixel> pixelsOfColour(const Framebuffer& screen, int colour) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (screen.at(x, y) == colour) pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

std::vector<Pixel> litPixels(const Framebuffer& screen) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (screen.at(x, y) != 0) pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

int countColour(const Framebuffer& screen, int colour) {
    int count = 0;
    for (const auto pixel : screen.pixels) count += pixel == colour ? 1 : 0;
    return count;
}

int countInBox(const Framebuffer& screen, int x1, int y1, int x2, int y2, int colour) {
    int count = 0;
    // Both ends are included, so a box with equal corners is one pixel and one with x2 below x1
    // counts nothing.
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) count += screen.at(x, y) == colour ? 1 : 0;
    }
    return count;
}

int countInCell(const Framebuffer& screen, int row, int col, int colour) {
    // Rows and columns count from 1: cell (1, 1) starts at pixel (0, 0), and column 3 starts at 2
    // * kCellWidth.
    const int x0 = (col - 1) * kCellWidth;
    const int y0 = (row - 1) * kCellHeight;
    return countInBox(screen, x0, y0, x0 + kCellWidth - 1, y0 + kCellHeight - 1, colour);
}

bool sameCell(const Framebuffer& a, const Framebuffer& b, int row, int col) {
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x) {
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    }
    return true;
}

bool blankOutside(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            if (!inside && screen.at(x, y) != 0) return false;
        }
    }
    return true;
}
