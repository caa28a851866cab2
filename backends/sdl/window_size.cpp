/*
 * Works out window sizes in whole multiples of the unit, falling back to a bare 4:3 fit on small
 * screens.
 */
#include "backends/sdl/window_size.h"

#include <algorithm>

WindowSize scaledWindow(int scale) {
    return {kWindowUnit.width * scale, kWindowUnit.height * scale};
}

WindowSize fitWindow(WindowSize wanted, WindowSize usable) {
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
    // A usable 1920 x 1050 gives min(3, 2) = 2, so 1280 x 960.
    const int scale =
        std::min(usable.width / kWindowUnit.width, usable.height / kWindowUnit.height);
    if (scale >= 1) return scaledWindow(scale);
    // Smaller than one unit: 4:3 within the screen.
    if (usable.width * 3 > usable.height * 4) return {usable.height * 4 / 3, usable.height};
    return {usable.width, usable.width * 3 / 4};
}
