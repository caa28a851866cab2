#pragma once

// A window's size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window shows the 640 x 350 picture at 4:3, so its natural size is 640 x 480.
inline constexpr WindowSize kWindowUnit{640, 480};
// The smallest the window may be made.
inline constexpr WindowSize kMinWindowSize{kWindowUnit.width / 4, kWindowUnit.height / 4};

// 640 x 480 times `scale`; with the caption strip below the picture, its height added
// (640 x 528 at scale 1).
WindowSize scaledWindow(int scale, bool captions = false);

// `wanted` if it fits into `usable`; else the largest multiple of the unit (with or without
// the caption strip) that does, or, on a screen smaller than that, the largest picture, with
// its strip, that does. An empty `usable` (the screen is unknown) fits everything.
WindowSize fitWindow(WindowSize wanted, WindowSize usable, bool captions = false);
