#pragma once

#include <array>
#include <cstdint>

#include "backends/sdl/picture_scaler.h"
#include "services/framebuffer.h"

struct SDL_Window;
struct SDL_Surface;

// The screen as the window shows it, scaled to 4:3 and letterboxed in black, drawn straight
// into the window's own pixels. It keeps a copy of what the window shows, so a new picture
// costs only the rows and columns that changed: those are scaled again and only their place
// is sent to the display.
class WindowPicture {
  public:
    explicit WindowPicture(SDL_Window* window) : window_(window) {}

    // The window's pixels are new (its size changed): the next draw paints all of them.
    void invalidate() { wholeWindow_ = true; }
    // The display lost what the window showed, but its pixels are still right: the next draw
    // sends them all again.
    void resend() { resendAll_ = true; }

    // What drawing `screen` would take now, in seconds, judged by the draws so far; 0 when the
    // window already shows it.
    double estimatedSeconds(const Framebuffer& screen, int background);
    // Draws `screen` with index 0 shown as `background`. False when there was nothing to do.
    bool draw(const Framebuffer& screen, int background);

  private:
    // The screen pixels that differ from what the window shows, all of them when the window
    // needs a whole picture.
    PixelRect changedRect(const Framebuffer& screen, int background) const;
    // The window's surface, noticing when the window made a new one.
    SDL_Surface* surface();

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    bool wholeWindow_ = true;
    bool resendAll_ = false;
    Framebuffer shown_{};
    int shownBackground_ = -1;
    PictureScaler scaler_;
    // Running cost of a draw: a fixed part and a part per window pixel scaled.
    double fixedSeconds_ = 0.0002;
    double secondsPerPixel_ = 2e-9;
};
