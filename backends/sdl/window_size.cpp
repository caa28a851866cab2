/*
 * Works out window sizes as the 640 x 480 unit times a whole number, with the strip's height
 * derived from the scaled picture, and falls back to windowLayout where not even one unit fits.
 */
#include "backends/sdl/window_size.h"

#include <algorithm>

#include "backends/window/caption_strip.h"

WindowSize scaledWindow(int scale, bool captions) {
    const int pictureHeight = kWindowUnit.height * scale;
    return {kWindowUnit.width * scale,
            pictureHeight + (captions ? captionStripHeight(pictureHeight) : 0)};
}

WindowSize fitWindow(WindowSize wanted, WindowSize usable, bool captions) {
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
    const WindowSize unit = scaledWindow(1, captions);
    // Whole division on both axes, the tighter one deciding: without captions, 1920 x 1080 gives
    // min(3, 2) = 2, so 1280 x 960.
    const int scale = std::min(usable.width / unit.width, usable.height / unit.height);
    if (scale >= 1) return scaledWindow(scale, captions);
    // Smaller than one unit: the largest picture (4:3) and its strip within the screen.
    const WindowLayout layout = windowLayout(usable.width, usable.height, captions);
    return {layout.picture.width, layout.picture.height + layout.strip.height};
}
