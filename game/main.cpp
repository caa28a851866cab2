// morvax: the haunted cemetery.
#include <array>
#include <string_view>

#include "game/game.h"
#include "game/game_keys.h"
#include "game/icon.h"
#include "runner/run_program.h"

namespace {

// The keys that walk: with walk = toggle a tap of one walks on until another key.
constexpr std::array<std::string_view, 2> kWalkKeys{"p", "o"};

// The window's icon is the desktop entry's: the same scene.
constexpr ProgramInfo kGame{
    .name = "morvax",
    .title = "Morvax Nightfall",
    .summary = "Morvax Nightfall: escape from a haunted cemetery at night.",
    .keys = kGameKeys,
    .pad = kPadHelp,
    .idlePassSeconds = kIdlePassSeconds,
    .saves = true,
    .iconScene = drawIconScene,
    .iconArea = kIconSquare,
    .walkKeys = kWalkKeys,
};

}  // namespace

int main(int argc, char** argv) {
    return runProgram(argc, argv, kGame, runGame);
}
