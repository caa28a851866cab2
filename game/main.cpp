// morvax: the haunted cemetery.
#include <array>

#include "game/game.h"
#include "game/icon.h"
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

// The window's icon is the desktop entry's: the same scene.
constexpr ProgramInfo kGame{
    .name = "morvax",
    .title = "Morvax Nightfall",
    .summary = "Morvax Nightfall: escape from a haunted cemetery at night.",
    .keys = kGameKeys,
    .pad = kPadHelp,
    .idlePassSeconds = kIdlePassSeconds,
    .iconScene = drawIconScene,
    .iconArea = kIconSquare,
};

}  // namespace

int main(int argc, char** argv) {
    return runProgram(argc, argv, kGame, runGame);
}
