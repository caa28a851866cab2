// morvax: the haunted cemetery.
#include "game/engine/dispatcher.h"
#include "game/engine/room_framework.h"
#include "services/platform.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, "morvax", runGame, kIdlePassSeconds);
}
