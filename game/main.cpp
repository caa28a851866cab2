// morvax: the haunted cemetery.
#include "game/engine/room_framework.h"
#include "game/game.h"
#include "game/icon.h"
#include "runner/headless_run.h"
#include "runner/run_program.h"
#include "services/square_picture.h"

int main(int argc, char** argv) {
    // The window's icon is the desktop entry's: the same scene, drawn on a console of its own.
    constexpr int kWindowIconPx = 64;
    const HeadlessRun iconScene = runHeadless(drawIconScene, {});
    const WindowIcon icon{kWindowIconPx, squarePictureRgba(iconScene.screen, iconScene.background,
                                                           kIconSquare, kWindowIconPx)};
    return runProgram(argc, argv, "morvax", runGame, kIdlePassSeconds, icon);
}
