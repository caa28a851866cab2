// Writes a run that flashes on purpose, as --frames, --frame-times and --trace would: the whole
// picture white and black in turn ten times a second for two seconds in the scene "room 2", and
// one red flash in "room 3". The flash checker must find both.
// Usage: flash_frames DIR  (writes DIR/frames/, DIR/times.txt, DIR/trace.txt)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/screenshot/png.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flash_frames DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "frames");
    std::ofstream times(dir / "times.txt");
    std::ofstream trace(dir / "trace.txt");
    int frame = 0;
    const auto show = [&](int colour, double seconds) {
        Framebuffer screen;
        screen.pixels.fill(static_cast<std::uint8_t>(colour));
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", ++frame);
        const std::string error = writeScreenPng((dir / "frames" / name).string(), screen, 0);
        if (!error.empty()) std::fprintf(stderr, "flash_frames: %s\n", error.c_str());
        times << frame << ' ' << seconds << '\n';
        trace << "frame " << frame << '\n';
    };
    trace << "room 2\n";
    for (int i = 0; i < 20; ++i) show(i % 2 == 0 ? 15 : 0, 0.1 * i);
    trace << "room 3\n";
    show(4, 2.5);  // red
    show(0, 2.7);  // and back: one red flash
    return 0;
}
