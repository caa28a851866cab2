// Draws the icons of both programs with their own routines on a headless console and writes
// them as DIR/<size>x<size>/apps/<name>.png for each size, the hicolor theme's layout.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "backends/screenshot/png.h"
#include "game/icon.h"
#include "notice/notice_screen.h"
#include "runner/headless_run.h"
#include "services/square_picture.h"

namespace {

struct Icon {
    std::string_view name;
    std::function<void(Console&)> scene;
    ScreenSquare square;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons DIR SIZE...\n");
        return 2;
    }
    const Icon icons[] = {
        {"org.morvax.Morvax", drawIconScene, kIconSquare},
        {"org.morvax.Lesen", drawNoticeIconScene, kNoticeIconSquare},
    };
    for (const Icon& icon : icons) {
        const HeadlessRun scene = runHeadless(icon.scene, {});
        for (int i = 2; i < argc; ++i) {
            const std::string_view size = argv[i];
            int sizePx = 0;
            const auto [end, fault] =
                std::from_chars(size.data(), size.data() + size.size(), sizePx);
            if (fault != std::errc() || end != size.data() + size.size() || sizePx < 1) {
                std::fprintf(stderr, "make_icons: not a size: %s\n", argv[i]);
                return 2;
            }
            const std::string square = std::string(size) + "x" + std::string(size);
            const std::filesystem::path folder = std::filesystem::path(argv[1]) / square / "apps";
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            const std::string path = (folder / (std::string(icon.name) + ".png")).string();
            const std::string error = writeRgbaPng(
                path, sizePx, sizePx,
                squarePictureRgba(scene.screen, scene.background, icon.square, sizePx));
            if (!error.empty()) {
                std::fprintf(stderr, "make_icons: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
