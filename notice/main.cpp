#include <array>

#include "notice/notice_screen.h"
#include "runner/headless_run.h"
#include "runner/run_program.h"

namespace {

constexpr std::array<KeyHelp, 1> kNoticeKeys{{{"any key", "ends the program"}}};

}  // namespace

int main(int argc, char** argv) {
    // The window's icon is the desktop entry's: the face, drawn on a console of its own.
    constexpr int kWindowIconPx = 64;
    const WindowIcon icon = windowIconOf(drawNoticeIconScene, kNoticeIconSquare, kWindowIconPx);
    const ProgramInfo info{
        .name = "lesen",
        .title = "Lesen",
        .summary = "lesen: the notice that comes with Morvax Nightfall.",
        .keys = kNoticeKeys,
    };
    return runProgram(argc, argv, info, runNoticeScreen, 0.001, icon);
}
