#pragma once

#include <SDL.h>

#include "backends/sdl/window_size.h"

// Fullscreen on and off, with and without a window manager: with one, SDL asks it; without
// one (a bare X server) the window covers the display itself and goes back to where it was.
// The mouse pointer is hidden over the fullscreen picture.
class WindowFullscreen {
  public:
    bool on() const { return on_; }
    void set(SDL_Window* window, bool on);
    // The window's size when it is not fullscreen.
    WindowSize windowedSize(SDL_Window* window) const;

  private:
    bool on_ = false;
    bool own_ = false;     // the window covers the display by itself
    SDL_Rect windowed_{};  // where the window was before
};
