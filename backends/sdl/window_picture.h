#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "backends/sdl/picture_scaler.h"
#include "backends/window/caption_strip.h"
#include "services/framebuffer.h"

struct SDL_Window;
struct SDL_Surface;

// The screen as the window shows it, scaled to 4:3 and letterboxed in black, drawn straight
// into the window's own pixels. It keeps a copy of what the window shows, so a new picture
// costs only the cells that changed: a few rectangles of them (the outline of a box is its
// four sides, not the screen) are scaled again and only their places sent to the display.
// With captions, the caption strip goes below the picture (see windowLayout), drawn at the
// picture's scale when its lines change; the picture itself stays as it is.
class WindowPicture {
  public:
    explicit WindowPicture(SDL_Window* window, bool captions = false)
        : window_(window), captions_(captions) {}

    // The strip's lines are now `lines` (from the top, CP437): the next draw shows them.
    void showCaptions(const std::array<std::string, kCaptionLines>& lines);

    // The window's pixels are new (its size changed): the next draw paints all of them.
    void invalidate() { wholeWindow_ = true; }
    // The display lost what the window showed, but its pixels are still right: the next draw
    // sends them all again.
    void resend() { resendAll_ = true; }

    // What drawing `screen` would take now, in seconds, judged by the draws so far; 0 when the
    // window already shows it.
    double estimatedSeconds(const Framebuffer& screen, int background);
    // What a draw did: nothing (the window shows it already), a part of the change (the rows
    // that fitted the time given, from the top), or all of it.
    enum class Drawn { Nothing, Part, Whole };
    // Draws `screen` with index 0 shown as `background`. Given `budgetSeconds`, it draws only as
    // many rows of the change as fit in that time (a few at least), so a large change is shown
    // in parts by the next draws.
    Drawn draw(const Framebuffer& screen, int background,
               double budgetSeconds = std::numeric_limits<double>::infinity());

    // The most rectangles a change is kept as; more are joined.
    static constexpr int kMostRects = 24;
    // The screen pixels that differ from what the window shows, in rectangles ordered from
    // the top, all of them when the window needs a whole picture.
    struct Change {
        std::array<PixelRect, kMostRects> rects{};
        int count = 0;
        PixelRect bounds;  // around them all
        bool empty() const { return count == 0; }
    };
    Change changed(const Framebuffer& screen, int background) const;

  private:
    // The cost of drawing `change` in the picture's place `place`.
    double estimatedSeconds(const Change& change, const PixelRect& place) const;
    // The window's surface, noticing when the window made a new one.
    SDL_Surface* surface();
    // Scales `region` of `source` shown as a `place`-sized picture into the surface at
    // (`intoX`, `intoY`); false when nothing could be drawn.
    // `colours` are the surface's own for each index (`background` for any other layout).
    bool scaleInto(SDL_Surface* target, PictureScaler& scaler, const Framebuffer& source,
                   int background, const std::array<std::uint32_t, 16>& colours,
                   const WindowArea& place, const PixelRect& region, int intoX, int intoY);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    bool wholeWindow_ = true;
    bool resendAll_ = false;
    // A draw of the whole screen (a new surface or background) that was cut short: the rows
    // from here down still are to draw whole; -1 when none are.
    int wholeRowsFrom_ = -1;
    Framebuffer shown_{};
    int shownBackground_ = -1;
    PictureScaler scaler_;
    bool captions_ = false;
    Framebuffer strip_{};  // the strip's pixels in its first kCaptionStripRows rows
    bool stripDirty_ = true;
    PictureScaler stripScaler_;
    // Running cost of a draw: a fixed part and a part per window pixel scaled.
    double fixedSeconds_ = 0.0002;
    double secondsPerPixel_ = 2e-9;
};
