// Reads a window's pixels as xwd dumps them and says what a player sees there: the window's
// size, where the caption strip is, the strip's lines read back through the screen font, and
// whether the picture is the headless screenshot given, scaled as the window scales it.
// Usage: window_strip FILE.xwd on|off [--screenshot SHOT.png] [--png OUT.png]
// Prints "size W H", "strip X Y W H" (or "strip none"), "line 1: TEXT", "line 2: TEXT" and,
// with a screenshot, "picture same" or "picture differs: N pixels, the first at X,Y".
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/screenshot/png.h"
#include "backends/sdl/picture_scaler.h"
#include "backends/window/caption_strip.h"
#include "services/screen_text.h"

namespace {

// Unpacks a window dump into plain 0xRRGGBB pixels, then measures them against the layout code
// that the window backend supplies. The dump is read first, because its width and height decide
// the layout, and the layout in turn says where to sample the strip and where to compare the
// picture. Sampling shrinks the strip to an unscaled framebuffer so the screen font can be
// matched; the comparison goes the other way and enlarges the screenshot. Helpers that can fail
// return an empty optional and fill in the caller's error string, which main prints. Lookups in
// the pixel array are unchecked, so coordinates must be inside the window beforehand.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

// Needs four bytes from `at` onwards, which the caller must have checked. The cast to an unsigned
// byte matters where char is signed: 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher
// bytes. The bytes 00 00 02 80 give 640.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// Counts the zero bits below the mask's lowest set bit: 0x00FF00 gives 8. The test for zero ends
// the loop on an empty mask, which gives 0.
int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1U) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// An xwd dump of a 24- or 32-bit window: its header's fields are big-endian, its pixels in the
// byte order the header names.
std::optional<WindowPixels> readXwd(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed part of the header is 25 fields of four bytes, so 100 bytes must be there before
    // any field is read; the highest index used below is 19.
    constexpr std::size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4) {
        error = path + ": not an xwd dump";
        return std::nullopt;
    }
    const auto field = [&bytes](std::size_t index) { return bigEndian(bytes, index * 4); };
    const std::uint32_t headerSize = field(0);
    WindowPixels pixels;
    pixels.width = static_cast<int>(field(4));
    pixels.height = static_cast<int>(field(5));
    const bool lsbFirst = field(7) == 0;
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::array<std::uint32_t, 3> masks{field(14), field(15), field(16)};
    const std::uint32_t colours = field(19);
    // The pixels follow the header and the colour map, whose entries take 12 bytes each. The
    // header gives its own size because the window's name is stored within it. With a header of
    // 112 bytes and 256 colours, the pixels start at 112 + 3072 = 3184.
    const std::size_t start = headerSize + std::size_t{colours} * 12;
    // Depth and storage differ: a 24-bit window passes when its dump keeps each pixel in 32 bits.
    // The length is reckoned with bytesPerLine, since rows may be padded beyond width * 4.
    if (bitsPerPixel != 32 || bytes.size() < start + std::size_t{bytesPerLine} *
                                                         static_cast<std::size_t>(pixels.height)) {
        error = path + ": not a whole 32-bit xwd dump";
        return std::nullopt;
    }
    pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) *
                       static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::size_t at = start + std::size_t{bytesPerLine} * static_cast<std::size_t>(y) +
                                   static_cast<std::size_t>(x) * 4;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
                // Both orders end in the same number: 33 22 11 00 with the low byte first and 00
                // 11 22 33 with the high byte first each give 0x00112233.
                value |= lsbFirst ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            std::uint32_t rgb = 0;
            for (const std::uint32_t mask : masks) {
                // The masks run red, green, blue, so each pass pushes the earlier channels up by
                // eight bits and the result is 0xRRGGBB with a zero top byte.
                rgb = rgb << 8 | ((value & mask) >> shiftOf(mask) & 0xFFU);
            }
            pixels.rgb.push_back(rgb);
        }
    }
    return pixels;
}

// Takes the strongest channel instead of an average, so a pure blue 0x0000FF counts as 255, as
// bright as white.
int brightness(std::uint32_t rgb) {
    return static_cast<int>(std::max({(rgb >> 16) & 0xFFU, (rgb >> 8) & 0xFFU, rgb & 0xFFU}));
}

// The strip's pixels back at the screen's own size, each at the middle of where it was scaled
// to: lit (a glyph's pixel) where that is bright.
Framebuffer stripAtScreenSize(const WindowPixels& window, const WindowLayout& layout) {
    Framebuffer strip{};
    constexpr int kLit = 0x60;  // between the ground and any line's colour, blends and all
    for (int row = 0; row < kCaptionStripRows; ++row) {
        // The integer form of (row + 0.5) * height / kScreenHeight. It uses the picture's height,
        // as the strip is scaled like the picture. At a picture height of 1050, row 0 covers
        // window rows 0 to 2 and is sampled at 1050 / 700 = 1.
        const int y = layout.strip.y + (2 * row + 1) * layout.picture.height / (2 * kScreenHeight);
        for (int column = 0; column < kScreenWidth; ++column) {
            const int x =
                layout.strip.x + (2 * column + 1) * layout.picture.width / (2 * kScreenWidth);
            // The bounds come first because at() does not check them; a point beyond the window
            // stays unlit.
            if (y < window.height && x < window.width && brightness(window.at(x, y)) >= kLit) {
                strip.set(column, row, kCaptionNewestColour);
            }
        }
    }
    return strip;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this return, text that is empty or all spaces would make substr throw, as its start
    // would be npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The screenshot's colour indices (index 0 for the background's colour, which shows the same).
std::optional<Framebuffer> screenOfPng(const std::string& path, std::string& error) {
    const std::optional<RgbImage> image = readPng(path);
    if (!image || image->width != kScreenWidth || image->height != kScreenHeight) {
        error = path + ": not a 640 x 350 screenshot";
        return std::nullopt;
    }
    Framebuffer screen{};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb rgb = image->at(x, y);
            int index = -1;
            // The search stops at the first match, so a colour that occurs twice in the palette
            // gets its lower index.
            for (int i = 0; i < 16 && index < 0; ++i) {
                const Rgb& colour = kPalette[static_cast<std::size_t>(i)];
                if (colour.r == rgb.r && colour.g == rgb.g && colour.b == rgb.b) index = i;
            }
            if (index < 0) {
                error = path + ": a colour outside the palette at " + std::to_string(x) + "," +
                        std::to_string(y);
                return std::nullopt;
            }
            screen.set(x, y, index);
        }
    }
    return screen;
}

}  // namespace

// Exits with 2 on a bad command line and 1 when a file can't be read or written. A picture that
// differs still exits with 0, so a caller must read the printed verdict.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() < 2 || (args[1] != "on" && args[1] != "off")) {
        std::fputs("usage: window_strip FILE.xwd on|off [--screenshot SHOT.png] [--png OUT.png]\n",
                   stderr);
        return 2;
    }
    std::string screenshot;
    std::string pngOut;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        (args[i] == "--screenshot" ? screenshot : pngOut) = std::string(args[i + 1]);
    }
    std::string error;
    const std::optional<WindowPixels> window = readXwd(std::string(args[0]), error);
    if (!window) {
        std::fprintf(stderr, "window_strip: %s\n", error.c_str());
        return 1;
    }
    // The strip's place is worked out from the window's size and the on or off argument, not
    // searched for in the pixels.
    const WindowLayout layout = windowLayout(window->width, window->height, args[1] == "on");
    std::printf("size %d %d\n", window->width, window->height);
    if (layout.strip.empty()) {
        std::puts("strip none");
    } else {
        std::printf("strip %d %d %d %d\n", layout.strip.x, layout.strip.y, layout.strip.width,
                    layout.strip.height);
        const Framebuffer strip = stripAtScreenSize(*window, layout);
        for (std::size_t line = 0; line < kCaptionLines; ++line) {
            Framebuffer cells{};
            // Moves the line's rows to the top of a blank framebuffer, so readCells gets the same
            // position for every line. A line whose top is row 16 would be copied from index 16 *
            // 640 = 10240.
            std::copy_n(strip.pixels.begin() + std::ptrdiff_t{kCaptionLineTop[line]} * kScreenWidth,
                        kCellHeight * kScreenWidth, cells.pixels.begin());
            std::printf("line %zu: %s\n", line + 1,
                        trimmed(readCells(cells, 1, 1, kTextColumns)).c_str());
        }
    }
    if (!screenshot.empty()) {
        const std::optional<Framebuffer> screen = screenOfPng(screenshot, error);
        if (!screen) {
            std::fprintf(stderr, "window_strip: %s\n", error.c_str());
            return 1;
        }
        const WindowArea& place = layout.picture;
        std::array<std::uint32_t, 16> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            colours[i] = std::uint32_t{kPalette[i].r} << 16 | std::uint32_t{kPalette[i].g} << 8 |
                         kPalette[i].b;
        }
        std::vector<std::uint32_t> scaled(static_cast<std::size_t>(place.width) *
                                          static_cast<std::size_t>(place.height));
        PictureScaler scaler;
        scaler.scale(*screen, colours, place.width, place.height, scaled,
                     static_cast<std::size_t>(place.width));
        int differing = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < place.height; ++y) {
            for (int x = 0; x < place.width; ++x) {
                // Only the low 24 bits are compared, since the window's pixels have a zero top
                // byte.
                const std::uint32_t want =
                    scaled[static_cast<std::size_t>(y) * static_cast<std::size_t>(place.width) +
                           static_cast<std::size_t>(x)] &
                    0xFFFFFFU;
                if (window->at(place.x + x, place.y + y) == want) continue;
                // The old count is tested, so only the first difference in row order is kept. Its
                // coordinates are relative to the picture, not the window.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        if (differing == 0) {
            std::puts("picture same");
        } else {
            std::printf("picture differs: %d pixels, the first at %d,%d\n", differing, firstX,
                        firstY);
        }
    }
    if (!pngOut.empty()) {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(window->rgb.size() * 4);
        for (const std::uint32_t rgb : window->rgb) {
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb), 255});
        }
        // An empty string from writeRgbaPng means success. The whole window is written, strip
        // included, even when the picture differed.
        if (const std::string problem = writeRgbaPng(pngOut, window->width, window->height, rgba);
            !problem.empty()) {
            std::fprintf(stderr, "window_strip: %s\n", problem.c_str());
            return 1;
        }
    }
    return 0;
}
