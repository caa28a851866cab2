#pragma once

#include <array>
#include <cstdint>

// The 640 x 350 screen of the EGA's 16-colour mode, one colour index (0-15) per pixel.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

// The text overlay: 80 x 25 cells of 8 x 14 pixels, rows and columns counted from 1.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;

struct Framebuffer {
    std::array<std::uint8_t, std::size_t{kScreenWidth} * kScreenHeight> pixels{};

    static constexpr bool contains(int x, int y) {
        return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
    }
    std::uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
    void set(int x, int y, int colour) {
        pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour);
    }
};

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette; index 0 is shown as black or blue (see displayedColour).
inline constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The colour a pixel of index `colour` shows while the background is `background` (0 or 1):
// index 0 takes the background's colour, every other index its own.
constexpr Rgb displayedColour(int colour, int background) {
    return kPalette[colour == 0 ? background : colour];
}
