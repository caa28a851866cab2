// Draws the icon with the game's own routines on a headless console and writes it as
// DIR/<size>x<size>/apps/NAME.png for each size, the hicolor theme's layout.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/icon.h"
#include "runner/headless_run.h"
#include "services/screenshot/png.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons DIR NAME SIZE...\n");
        return 2;
    }
    const HeadlessRun scene = runHeadless(drawIconScene, {});
    for (int i = 3; i < argc; ++i) {
        const std::string_view size = argv[i];
        int sizePx = 0;
        const auto [end, fault] = std::from_chars(size.data(), size.data() + size.size(), sizePx);
        if (fault != std::errc() || end != size.data() + size.size() || sizePx < 1) {
            std::fprintf(stderr, "make_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        const std::string square = std::string(size) + "x" + std::string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / square / "apps";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        const std::string error = writeRgbaPng((folder / (std::string(argv[2]) + ".png")).string(),
                                               sizePx, sizePx, iconRgba(scene.screen, sizePx));
        if (!error.empty()) {
            std::fprintf(stderr, "make_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
