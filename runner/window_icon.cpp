/*
 * Runs the scene headlessly first, then makes the icon's pixels from that run's screen and
 * background.
 */
#include "runner/window_icon.h"

#include "runner/headless_run.h"

WindowIcon windowIconOf(const std::function<void(Console&)>& scene, const ScreenSquare& area,
                        int sizePx) {
    const HeadlessRun run = runHeadless(scene, {});
    return {sizePx, squarePictureRgba(run.screen, run.background, area, sizePx)};
}
