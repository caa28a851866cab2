// The PNG writer of the tools the browser build runs under Node.js (make_icons draws the site's
// icons): that build has no libpng, so Node's own zlib compresses the picture. It stands in for
// the screenshot library's PNG functions, which the tool's link then takes from here.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>

#include "backends/screenshot/png.h"
#include "platform/atomic_file.h"

namespace {

// Emscripten's umask is 0777, which would leave the files written with no permissions at all.
[[maybe_unused]] const mode_t kEmscriptenUmask = umask(022);

// The PNG's bytes in memory of malloc, their count in *byteCount. (JavaScript, which
// clang-format would take for C++.)
// clang-format off
EM_JS(std::uint8_t*, nodePng, (int width, int height, const std::uint8_t* rgba, int* byteCount), {
    const zlib = require('zlib');
    const crcTable = new Int32Array(256).map((_, n) => {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        return c;
    });
    const crc = (bytes) => {
        let c = -1;
        for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
        return (c ^ -1) >>> 0;
    };
    const chunk = (type, data) => {
        const out = Buffer.alloc(12 + data.length);
        out.writeUInt32BE(data.length, 0);
        out.write(type, 4, 'latin1');
        data.copy(out, 8);
        out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    const rows = Buffer.alloc((width * 4 + 1) * height);
    for (let y = 0; y < height; y++) {
        // Each row with filter 0, none.
        Buffer.from(HEAPU8.buffer, rgba + y * width * 4, width * 4).copy(rows, y * (width * 4 + 1) + 1);
    }
    const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                               chunk('IDAT', zlib.deflateSync(rows, {level: 9})),
                               chunk('IEND', Buffer.alloc(0))]);
    const bytes = _malloc(png.length);
    HEAPU8.set(png, bytes);
    HEAP32[byteCount >> 2] = png.length;
    return bytes;
});
// clang-format on

}  // namespace

std::optional<std::string> encodeRgbaPng(int width, int height,
                                         const std::vector<std::uint8_t>& rgba,
                                         std::string& error) {
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "the picture's bytes do not match its size";
        return std::nullopt;
    }
    int byteCount = 0;
    std::uint8_t* bytes = nodePng(width, height, rgba.data(), &byteCount);
    std::string png(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(byteCount));
    std::free(bytes);
    return png;
}

std::string writeRgbaPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba) {
    std::string error;
    const std::optional<std::string> png = encodeRgbaPng(width, height, rgba, error);
    if (!png) return "cannot write " + path + ": " + error;
    return writeFileAtomically(path, *png);
}

std::optional<std::string> encodeScreenPng(const Framebuffer& screen, int background,
                                           std::string& error) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t{kScreenWidth} * kScreenHeight * 4);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb shown = displayedColour(screen.at(x, y) & 0x0F, background);
            rgba.insert(rgba.end(), {shown.r, shown.g, shown.b, 255});
        }
    }
    return encodeRgbaPng(kScreenWidth, kScreenHeight, rgba, error);
}

std::string writeScreenPng(const std::string& path, const Framebuffer& screen, int background) {
    std::string error;
    const std::optional<std::string> png = encodeScreenPng(screen, background, error);
    if (!png) return "cannot write " + path + ": " + error;
    return writeFileAtomically(path, *png);
}

std::optional<RgbImage> readPng(const std::string& /*path*/) {
    return std::nullopt;
}
