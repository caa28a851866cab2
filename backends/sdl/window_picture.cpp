/*
 * Draws the program's screen into the window's surface, repainting only what changed. A draw
 * fetches the surface, compares the screen with the copy in shown_, cuts the change to the time
 * budget, scales that region into place, sends it to the display and updates the copy.
 * wholeWindow_, wholeRowsFrom_ and resendAll_ ask for more than the comparison finds: a new
 * surface, the rest of a whole draw cut short, and pixels to send again. The time each draw took
 * feeds the cost figures behind the next estimate and row limit.
 */
#include "backends/sdl/window_picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// The largest rectangle of aspect 4:3 centred in an output of `width` x `height`.
PixelRect pictureRect(int width, int height) {
    PixelRect rect{0, 0, width, height};
    // Cross-multiplied to compare the shapes in whole numbers: 1920 x 1080 gives 5760 > 4320, so
    // the picture is 1440 wide with 240 left on each side; 800 x 800 gives 2400 < 3200, so it is
    // 600 high with 100 above and below.
    if (width * 3 > height * 4) {
        rect.width = height * 4 / 3;
    } else {
        rect.height = width * 3 / 4;
    }
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

// True when the scaler's pixels (8-bit channels in the low three bytes) are the surface's own.
bool takesScaledPixels(const SDL_PixelFormat& format) {
    // Red and blue may be either way round, since draw maps the colours with the surface's own
    // format before scaling.
    return format.BytesPerPixel == 4 && format.Gmask == 0x00FF00u &&
           ((format.Rmask == 0xFF0000u && format.Bmask == 0x0000FFu) ||
            (format.Rmask == 0x0000FFu && format.Bmask == 0xFF0000u));
}

// A part of a picture is never smaller than this many screen rows.
constexpr int kSmallestPartRows = 8;

SDL_Rect sdlRect(const PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// A rough count of the pixels a draw of `rect` on the screen scales in a picture of `place`.
double scaledPixels(const PixelRect& rect, const PixelRect& place) {
    return static_cast<double>(rect.width) * place.width / kScreenWidth *
           (static_cast<double>(rect.height) * place.height / kScreenHeight);
}

}  // namespace

SDL_Surface* WindowPicture::surface() {
    SDL_Surface* current = SDL_GetWindowSurface(window_);
    if (current == nullptr) return nullptr;
    // The size is compared as well as the pointer, because a new surface can be allocated at the
    // old one's address.
    if (current != surface_ || current->w != surfaceWidth_ || current->h != surfaceHeight_) {
        surface_ = current;
        surfaceWidth_ = current->w;
        surfaceHeight_ = current->h;
        wholeWindow_ = true;
    }
    return current;
}

PixelRect WindowPicture::changedRect(const Framebuffer& screen, int background) const {
    // A new background alters how index 0 looks without altering any pixel index, so comparing
    // with shown_ would miss it.
    if (wholeWindow_ || background != shownBackground_) {
        return {0, 0, kScreenWidth, kScreenHeight};
    }
    if (wholeRowsFrom_ >= 0) {
        // The rest of a whole draw, and whatever changed above it since.
        int top = wholeRowsFrom_;
        // Rows from wholeRowsFrom_ down are taken without comparing: shown_ may match them while
        // the window still has their old colours or none. Above it the comparison holds, and the
        // first differing row moves the top up.
        for (int y = 0; y < wholeRowsFrom_; ++y) {
            const std::size_t from = static_cast<std::size_t>(y) * kScreenWidth;
            if (std::memcmp(&screen.pixels[from], &shown_.pixels[from], kScreenWidth) != 0) {
                top = y;
                break;
            }
        }
        return {0, top, kScreenWidth, kScreenHeight - top};
    }
    int top = kScreenHeight;
    int bottom = -1;
    int left = kScreenWidth;
    int right = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* now = &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth];
        const std::uint8_t* was = &shown_.pixels[static_cast<std::size_t>(y) * kScreenWidth];
        if (std::memcmp(now, was, kScreenWidth) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        // memcmp found a difference in this row, so both scans stop there without a bounds check.
        int first = 0;
        while (now[first] == was[first]) ++first;
        int last = kScreenWidth - 1;
        while (now[last] == was[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

double WindowPicture::estimatedSeconds(const Framebuffer& screen, int background) {
    SDL_Surface* target = surface();
    if (target == nullptr) return 0.0;
    const PixelRect changed = changedRect(screen, background);
    // With nothing to scale, a pending resend is judged to cost just the fixed part.
    if (changed.empty()) return resendAll_ ? fixedSeconds_ : 0.0;
    const PixelRect place = pictureRect(target->w, target->h);
    return fixedSeconds_ + scaledPixels(changed, place) * secondsPerPixel_;
}

WindowPicture::Drawn WindowPicture::draw(const Framebuffer& screen, int background,
                                         double budgetSeconds) {
    SDL_Surface* target = surface();
    if (target == nullptr) return Drawn::Nothing;
    PixelRect changed = changedRect(screen, background);
    if (changed.empty() && !resendAll_) return Drawn::Nothing;
    const Uint64 startCounter = SDL_GetPerformanceCounter();
    const PixelRect place = pictureRect(target->w, target->h);
    // A tiny window can round a side down to zero: 1 x 1 gives a height of 1 * 3 / 4 = 0.
    if (place.empty()) return Drawn::Nothing;
    // Only the rows that fit the time given, from the top; the next draw takes the rest.
    const bool whole = wholeWindow_ || background != shownBackground_ || wholeRowsFrom_ >= 0;
    bool part = false;
    // The default budget is infinite, so this never holds then and the change is drawn whole.
    if (!changed.empty() && budgetSeconds < estimatedSeconds(screen, background)) {
        // For a full-width change in a 1280 x 960 picture, one row scales to about 3511 pixels, or
        // 7.02 µs at 2e-9 s each. A budget of 2 ms less 0.2 ms fixed then allows 256 rows. A
        // budget below the fixed part gives a negative count, which the minimum raises to 8, so
        // every part makes progress.
        const double rowSeconds = scaledPixels({0, 0, changed.width, 1}, place) * secondsPerPixel_;
        const int rows = std::max(kSmallestPartRows,
                                  static_cast<int>((budgetSeconds - fixedSeconds_) / rowSeconds));
        if (rows < changed.height) {
            changed.height = rows;
            part = true;
        }
    }

    std::array<std::uint32_t, 16> colours{};
    for (int index = 0; index < 16; ++index) {
        const Rgb rgb = displayedColour(index, background);
        colours[static_cast<std::size_t>(index)] =
            SDL_MapRGBA(target->format, rgb.r, rgb.g, rgb.b, 255);
    }
    // Leaving here changes none of the draw's state, so the next draw finds the same work still to
    // do.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return Drawn::Nothing;
    if (wholeWindow_) {
        // The black bars beside or above and below the picture, once for each new surface.
        const Uint32 black = SDL_MapRGBA(target->format, 0, 0, 0, 255);
        const SDL_Rect bars[] = {
            {0, 0, target->w, place.y},
            {0, place.y + place.height, target->w, target->h - place.y - place.height},
            {0, place.y, place.x, place.height},
            {place.x + place.width, place.y, target->w - place.x - place.width, place.height},
        };
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
        }
    }
    // The region is relative to the picture, not the window; place.x and place.y are added
    // wherever it meets the surface.
    const PixelRect region = scaler_.outputRectOf(place.width, place.height, changed);
    if (!region.empty() && takesScaledPixels(*target->format)) {
        // SDL's pitch is in bytes and may include padding, so rows are stepped by it and not by
        // the width. The span ends with the last row's pixels, as the padding after them need not
        // belong to it.
        const auto pitchPixels = static_cast<std::size_t>(target->pitch) / 4;
        auto* origin = static_cast<std::uint32_t*>(target->pixels) +
                       static_cast<std::size_t>(place.y + region.y) * pitchPixels +
                       static_cast<std::size_t>(place.x + region.x);
        scaler_.scaleRegion(screen, colours, place.width, place.height, region,
                            std::span(origin, pitchPixels * (region.height - 1) + region.width),
                            pitchPixels);
    } else if (!region.empty()) {
        // Any other pixel layout: scaled in the usual one, converted on the way in.
        SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, region.width, region.height, 32,
                                                              SDL_PIXELFORMAT_XRGB8888);
        if (staging != nullptr) {
            // The colours were mapped for the target's format, so they are mapped again for the
            // staging surface's.
            for (int index = 0; index < 16; ++index) {
                const Rgb rgb = displayedColour(index, background);
                colours[static_cast<std::size_t>(index)] =
                    SDL_MapRGBA(staging->format, rgb.r, rgb.g, rgb.b, 255);
            }
            const auto pitchPixels = static_cast<std::size_t>(staging->pitch) / 4;
            scaler_.scaleRegion(screen, colours, place.width, place.height, region,
                                std::span(static_cast<std::uint32_t*>(staging->pixels),
                                          pitchPixels * (region.height - 1) + region.width),
                                pitchPixels);
            // SDL doesn't allow a blit to a locked surface; it is locked again afterwards to pair
            // with the unlock below.
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            SDL_Rect into{place.x + region.x, place.y + region.y, region.width, region.height};
            SDL_BlitSurface(staging, nullptr, target, &into);
            SDL_FreeSurface(staging);
            if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    // The bars lie outside the region, so a new surface has to be sent entire.
    if (wholeWindow_ || resendAll_) {
        SDL_UpdateWindowSurface(window_);
    } else if (!region.empty()) {
        const SDL_Rect sent =
            sdlRect({place.x + region.x, place.y + region.y, region.width, region.height});
        SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
    }
    // Whole rows are copied though fewer columns may have been scaled: outside those columns the
    // two already agreed. Rows left out of a part keep their old copy, so the next comparison
    // finds them again.
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * kScreenWidth;
        std::memcpy(&shown_.pixels[from], &screen.pixels[from], kScreenWidth);
    }
    shownBackground_ = background;
    wholeWindow_ = false;
    resendAll_ = false;
    // Once wholeWindow_ and the background are settled, only wholeRowsFrom_ remembers that the
    // lower rows still need drawing. A part of an ordinary change needs no such mark, as shown_
    // still differs there.
    if (part && whole) {
        wholeRowsFrom_ = changed.y + changed.height;
    } else if (!part) {
        wholeRowsFrom_ = -1;
    }

    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double pixels = scaledPixels(changed, place);
    // Small draws show the fixed part, large ones the part per pixel; both follow the machine.
    if (pixels < 20000.0) {
        // A fixed part of 0.2 ms and a draw of 0.7 ms give 0.16 + 0.14 = 0.3 ms. A resend without
        // changes has zero pixels and lands here, which keeps the division below from zero.
        fixedSeconds_ = 0.8 * fixedSeconds_ + 0.2 * seconds;
    } else {
        secondsPerPixel_ =
            0.7 * secondsPerPixel_ + 0.3 * std::max(0.0, seconds - fixedSeconds_) / pixels;
    }
    return part ? Drawn::Part : Drawn::Whole;
}
