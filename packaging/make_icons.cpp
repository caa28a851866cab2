// Draws the icons of both programs with their own routines on a headless console and writes
// them as DIR/<size>x<size>/apps/<name>.png for each size, the hicolor theme's layout; with
// --ico, as DIR/morvax.ico and DIR/lesen.ico, Windows' icon files with one PNG for each size;
// with --web, the browser edition's: DIR/<program>-32.png (the favicon), -192.png, -512.png
// and -maskable-512.png (the picture in the middle of its background, inside the circle a
// home screen may cut it to).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/screenshot/png.h"
#include "game/icon.h"
#include "notice/notice_screen.h"
#include "platform/atomic_file.h"
#include "runner/headless_run.h"
#include "services/square_picture.h"

namespace {

// One picture to export: name is the file name in the theme folders, program the one used for the
// .ico file, and square the part of the drawn screen that is cut out.
struct Icon {
    std::string_view name;
    std::string_view program;
    std::function<void(Console&)> scene;
    ScreenSquare square;
};

// An icon file's numbers are little-endian.
void appendLittleEndian(std::string& bytes, std::uint32_t value, int byteCount) {
    // Lowest byte first: 54 in four bytes becomes 54, 0, 0, 0.
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An .ico file of PNG pictures, square, of the given sizes (at most 256 pixels, written 0).
std::string iconFile(const std::vector<std::pair<int, std::string>>& pictures) {
    constexpr std::uint32_t kHeaderBytes = 6;
    constexpr std::uint32_t kEntryBytes = 16;
    std::string bytes;
    appendLittleEndian(bytes, 0, 2);  // reserved
    appendLittleEndian(bytes, 1, 2);  // an icon, not a cursor
    appendLittleEndian(bytes, static_cast<std::uint32_t>(pictures.size()), 2);
    // The picture data begins after the header and all the entries, so with three pictures the
    // first one lies at 6 + 3 * 16 = 54. Each entry then moves the offset on by the size of its
    // own PNG.
    auto offset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * pictures.size());
    for (const auto& [sizePx, png] : pictures) {
        // The side has a single byte, which cannot hold 256; the format reads 0 as 256.
        const auto side = static_cast<std::uint32_t>(sizePx >= 256 ? 0 : sizePx);
        appendLittleEndian(bytes, side, 1);
        appendLittleEndian(bytes, side, 1);
        appendLittleEndian(bytes, 0, 1);   // no palette
        appendLittleEndian(bytes, 0, 1);   // reserved
        appendLittleEndian(bytes, 1, 2);   // planes
        appendLittleEndian(bytes, 32, 2);  // bits per pixel
        appendLittleEndian(bytes, static_cast<std::uint32_t>(png.size()), 4);
        appendLittleEndian(bytes, offset, 4);
        offset += static_cast<std::uint32_t>(png.size());
    }
    // The data must follow in the same order as the entries, or the offsets written above would
    // point at the wrong pictures.
    for (const auto& picture : pictures) bytes += picture.second;
    return bytes;
}

const Icon kIcons[] = {
    {"org.morvax.morvax", "morvax", drawIconScene, kIconSquare},
    {"org.morvax.lesen", "lesen", drawNoticeIconScene, kNoticeIconSquare},
};

// Accepts a text only if all of it is a number from 1 to 256. "48px" fails because the parse ends
// before the text does, "+48" because from_chars takes no plus sign, and a number too large for an
// int comes back as a fault.
std::optional<int> sizeOf(std::string_view text) {
    int sizePx = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), sizePx);
    if (fault != std::errc() || end != text.data() + text.size() || sizePx < 1 || sizePx > 256) {
        return std::nullopt;
    }
    return sizePx;
}

// The picture at `sizePx`, or, maskable, at 60 % of it in the middle of its background: a
// launcher may cut a maskable icon to any shape that holds the middle circle of 80 %.
std::vector<std::uint8_t> webIcon(const HeadlessRun& scene, const Icon& icon, int sizePx,
                                  bool maskable) {
    if (!maskable) return squarePictureRgba(scene.screen, scene.background, icon.square, sizePx);
    const int innerPx = sizePx * 3 / 5;
    const std::vector<std::uint8_t> inner =
        squarePictureRgba(scene.screen, scene.background, icon.square, innerPx);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sizePx) * sizePx * 4);
    for (std::size_t at = 0; at < rgba.size(); at += 4) {
        for (std::size_t k = 0; k < 4; ++k) rgba[at + k] = inner[k];  // the corner's colour
    }
    const int offsetPx = (sizePx - innerPx) / 2;
    for (int y = 0; y < innerPx; ++y) {
        for (int x = 0; x < innerPx; ++x) {
            const auto from = (static_cast<std::size_t>(y) * innerPx + x) * 4;
            const auto to = (static_cast<std::size_t>(y + offsetPx) * sizePx + x + offsetPx) * 4;
            for (std::size_t k = 0; k < 4; ++k) rgba[to + k] = inner[from + k];
        }
    }
    return rgba;
}

int writeWebIcons(const std::filesystem::path& dir, std::span<const Icon> icons) {
    struct WebIcon {
        std::string_view suffix;
        int sizePx;
        bool maskable;
    };
    constexpr WebIcon kWebIcons[] = {{"-32", 32, false},
                                     {"-192", 192, false},
                                     {"-512", 512, false},
                                     {"-maskable-512", 512, true}};
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    for (const Icon& icon : icons) {
        const HeadlessRun scene = runHeadless(icon.scene, {});
        for (const WebIcon& web : kWebIcons) {
            const std::string path =
                (dir / (std::string(icon.program) + std::string(web.suffix) + ".png")).string();
            const std::vector<std::uint8_t> rgba = webIcon(scene, icon, web.sizePx, web.maskable);
            if (const std::string error = writeRgbaPng(path, web.sizePx, web.sizePx, rgba);
                !error.empty()) {
                std::fprintf(stderr, "make_icons: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--web") return writeWebIcons(argv[2], kIcons);
    const bool windowsIcons = argc > 1 && std::string_view(argv[1]) == "--ico";
    const int first = windowsIcons ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: make_icons [--ico] DIR SIZE...\n       make_icons --web DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[first];
    std::vector<int> sizes;
    for (int i = first + 1; i < argc; ++i) {
        const std::optional<int> sizePx = sizeOf(argv[i]);
        if (!sizePx) {
            std::fprintf(stderr, "make_icons: not a size from 1 to 256: %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(*sizePx);
    }
    for (const Icon& icon : kIcons) {
        const HeadlessRun scene = runHeadless(icon.scene, {});
        std::vector<std::pair<int, std::string>> pictures;
        for (const int sizePx : sizes) {
            const std::vector<std::uint8_t> rgba =
                squarePictureRgba(scene.screen, scene.background, icon.square, sizePx);
            std::string error;
            if (windowsIcons) {
                std::optional<std::string> png = encodeRgbaPng(sizePx, sizePx, rgba, error);
                if (png) pictures.emplace_back(sizePx, std::move(*png));
            } else {
                const std::string square = std::to_string(sizePx) + "x" + std::to_string(sizePx);
                const std::filesystem::path folder = dir / square / "apps";
                std::error_code ignored;
                std::filesystem::create_directories(folder, ignored);
                error = writeRgbaPng((folder / (std::string(icon.name) + ".png")).string(), sizePx,
                                     sizePx, rgba);
            }
            if (!error.empty()) {
                std::fprintf(stderr, "make_icons: %s\n", error.c_str());
                return 1;
            }
        }
        if (windowsIcons) {
            const std::string path = (dir / (std::string(icon.program) + ".ico")).string();
            if (const std::string error = writeFileAtomically(path, iconFile(pictures));
                !error.empty()) {
                std::fprintf(stderr, "make_icons: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
