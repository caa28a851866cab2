// morvax: the haunted cemetery.
#include "game/engine/room_framework.h"
#include "game/game.h"
#include "runner/run_program.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, "morvax", runGame, kIdlePassSeconds);
}
