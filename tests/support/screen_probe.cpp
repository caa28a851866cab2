/*
 * Scans whole screens for tests that ask where something was drawn, how much of a colour there is,
 * or whether drawing stayed within a box, treating colour 0 as unlit.
 */
#include "tests/support/screen_probe.h"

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

bool blankOutside(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // Pixels inside the box are not judged, so an entirely blank screen passes, as does
            // any picture when the box covers the screen.
            const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            if (!inside && screen.at(x, y) != 0) return false;
        }
    }
    return true;
}
