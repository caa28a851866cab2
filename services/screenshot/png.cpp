/*
 * Stores a screen or an RGBA picture as a PNG file and loads a PNG back as RGB pixels, through
 * libpng's simplified API. Both writers share one routine that fills a neighbouring temporary file
 * and renames it only once the data was encoded, flushed and closed without error, so a failure
 * before that leaves an earlier picture of that name as it was. The writers return an empty string
 * on success and a message otherwise; the reader returns no value on failure.
 */
#include "services/screenshot/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 3;

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

}  // namespace

namespace {

// Encodes `bytes` (`format` pixels, row by row) beside `path`, then renames it into place.
std::string writePng(const std::string& path, int width, int height, png_uint_32 format,
                     const std::vector<png_byte>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return failure(path, std::strerror(errno));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The row stride counts components, which are one byte each here: a row of 10 pixels is 30 in
    // RGB and 40 in RGBA.
    const bool encoded =
        png_image_write_to_stdio(&image, file, 0, bytes.data(),
                                 width * int(PNG_IMAGE_PIXEL_SIZE(format)), nullptr) != 0;
    std::string reason = encoded ? std::string() : std::string(image.message);
    png_image_free(&image);
    // A full disk shows only when the buffered bytes reach it.
    if (std::fflush(file) != 0 && reason.empty()) reason = std::strerror(errno);
    // The file is closed even after a failed flush, and the first reason found is the one
    // reported.
    if (std::fclose(file) != 0 && reason.empty()) reason = std::strerror(errno);
    if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    if (!reason.empty()) {
        std::remove(temporary.c_str());
        return failure(path, reason);
    }
    return {};
}

}  // namespace

std::string writeScreenPng(const std::string& path, const Framebuffer& screen, int background) {
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * kChannels);
    for (const std::uint8_t colour : screen.pixels) {
        // The mask keeps the index within 0 to 15, so 0x1F shows as colour 15.
        const Rgb shown = displayedColour(colour & 0x0F, background);
        rgb.push_back(shown.r);
        rgb.push_back(shown.g);
        rgb.push_back(shown.b);
    }
    return writePng(path, kScreenWidth, kScreenHeight, PNG_FORMAT_RGB, rgb);
}

std::string writeRgbaPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba) {
    return writePng(path, width, height, PNG_FORMAT_RGBA, rgba);
}

std::optional<RgbImage> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
    // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows without padding, which the pixel loop below relies on.
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.reserve(bytes.size() / kChannels);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += kChannels) {
        result.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    return result;
}
