// lesen: the notice that comes with the game.
#include <array>

#include "notice/notice_screen.h"
#include "runner/run_program.h"

namespace {

constexpr std::array<KeyHelp, 1> kNoticeKeys{{{"any key", "ends the program"}}};

// The window's icon is the desktop entry's: the face. The notice only waits for its key, so
// it keeps the console's own pass interval.
constexpr ProgramInfo kNotice{
    .name = "lesen",
    .title = "Lesen",
    .summary = "lesen: the notice that comes with Morvax Nightfall.",
    .keys = kNoticeKeys,
    .iconScene = drawNoticeIconScene,
    .iconArea = kNoticeIconSquare,
};

}  // namespace

int main(int argc, char** argv) {
    return runProgram(argc, argv, kNotice, runNoticeScreen);
}
