#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/framebuffer.h"

// The screen as the bytes of a 640 x 350 RGB PNG in its displayed colours; nothing, with
// `error` set, if the encoder fails.
std::optional<std::string> encodeScreenPng(const Framebuffer& screen, int background,
                                           std::string& error);

// Writes the screen's PNG as an output file (see AtomicFile: whole or not at all, a device is
// written through). Returns "" or a message naming the file.
std::string writeScreenPng(const std::string& path, const Framebuffer& screen, int background);
// The PNG of a picture of RGBA bytes, row by row; nothing, with `error` set, if it fails.
std::optional<std::string> encodeRgbaPng(int width, int height,
                                         const std::vector<std::uint8_t>& rgba, std::string& error);
// Writes a picture of RGBA bytes, row by row, in the same way: "" or a message naming the file.
std::string writeRgbaPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba);

// A decoded PNG, for tests and tools: RGB triples row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[y * width + x]; }
};
std::optional<RgbImage> readPng(const std::string& path);
