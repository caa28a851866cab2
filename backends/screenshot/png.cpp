/*
 * Turns pictures into PNG data with libpng's simplified API, either kept in memory or written to a
 * file, and reads PNG files back as RGB triples. Screen pictures first pass through the colour
 * lookup and become plain RGB bytes, while RGBA pictures go to the encoder as they come. Both
 * kinds share one encoder, and the file writers add only the error text and the atomic write. No
 * state is kept between calls.
 */
#include "backends/screenshot/png.h"

#include <png.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace {

constexpr int kChannels = 3;

// The PNG of `bytes` (`format` pixels, row by row); nothing, with `error` set, if the encoder
// fails.
std::optional<std::string> encodePng(int width, int height, png_uint_32 format,
                                     const std::vector<png_byte>& bytes, std::string& error) {
    // The size macro below reads width, height and format from this struct, so they must be set
    // before the buffer is made. `bytes` must hold width * height pixels of `format`: a 2 x 2 RGBA
    // picture needs 16 bytes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Encoded once, into a buffer as large as the encoder can need.
    std::string png(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
    png_alloc_size_t size = png.size();
    // `size` goes in as the buffer's capacity and comes back as the bytes used, to which the
    // string is then cut. The positive row stride means the top row comes first; 640 RGB pixels
    // give 1920.
    const bool encoded =
        png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(),
                                  width * int(PNG_IMAGE_PIXEL_SIZE(format)), nullptr) != 0;
    if (!encoded) error = image.message;
    png_image_free(&image);
    if (!encoded) return std::nullopt;
    png.resize(size);
    return png;
}

// Encoding finishes before the file is touched, so an encoder failure leaves whatever stood at
// `path` unchanged.
std::string writePng(const std::string& path, int width, int height, png_uint_32 format,
                     const std::vector<png_byte>& bytes) {
    std::string error;
    const std::optional<std::string> png = encodePng(width, height, format, bytes, error);
    if (!png) return "cannot write " + path + ": " + error;
    return writeFileAtomically(path, *png);
}

std::vector<png_byte> displayedRgb(const Framebuffer& screen, int background) {
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * kChannels);
    for (const std::uint8_t colour : screen.pixels) {
        // Only the low four bits select a colour: 0x1F is looked up as 15.
        const Rgb shown = displayedColour(colour & 0x0F, background);
        rgb.push_back(shown.r);
        rgb.push_back(shown.g);
        rgb.push_back(shown.b);
    }
    return rgb;
}

}  // namespace

std::optional<std::string> encodeScreenPng(const Framebuffer& screen, int background,
                                           std::string& error) {
    return encodePng(kScreenWidth, kScreenHeight, PNG_FORMAT_RGB, displayedRgb(screen, background),
                     error);
}

std::string writeScreenPng(const std::string& path, const Framebuffer& screen, int background) {
    return writePng(path, kScreenWidth, kScreenHeight, PNG_FORMAT_RGB,
                    displayedRgb(screen, background));
}

std::optional<std::string> encodeRgbaPng(int width, int height,
                                         const std::vector<std::uint8_t>& rgba,
                                         std::string& error) {
    return encodePng(width, height, PNG_FORMAT_RGBA, rgba, error);
}

std::string writeRgbaPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba) {
    return writePng(path, width, height, PNG_FORMAT_RGBA, rgba);
}

std::optional<RgbImage> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
    // Asks libpng to convert whatever the file holds to 8-bit RGB. It must come before the buffer
    // is sized, since PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // With no background given, libpng blends transparent pixels onto what the buffer holds, here
    // zeros, so they come out black. A stride of 0 means rows without padding, which the loop
    // below relies on.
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
