// morvax: the haunted cemetery.
#include <array>

#include "game/engine/room_framework.h"
#include "game/game.h"
#include "game/icon.h"
#include "runner/headless_run.h"
#include "runner/run_program.h"

namespace {

// The game's keys, as its help lists them.
constexpr std::array<KeyHelp, 8> kGameKeys{{
    {".  ,", "title menu: arrow down, up"},
    {"-", "title menu: choose"},
    {"p  o", "walk right, left"},
    {"q  a", "jump right, left"},
    {"space", "flip a lever (standing right in front of it)"},
    {"j or J, Enter", "after a death: another round (anything else: the title)"},
    {"0", "win screen: back to the title"},
    {"any key", "on through the intro, the story and the controls"},
}};

}  // namespace

int main(int argc, char** argv) {
    // The window's icon is the desktop entry's: the same scene, drawn on a console of its own.
    constexpr int kWindowIconPx = 64;
    const WindowIcon icon = windowIconOf(drawIconScene, kIconSquare, kWindowIconPx);
    const ProgramInfo info{
        .name = "morvax",
        .title = "Morvax Nightfall",
        .summary = "Morvax Nightfall: escape from a haunted cemetery at night.",
        .keys = kGameKeys,
    };
    return runProgram(argc, argv, info, runGame, kIdlePassSeconds, icon);
}
