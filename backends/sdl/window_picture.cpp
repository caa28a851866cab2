/*
 * Brings the emulated screen into the window's SDL surface, scaling and sending just the
 * rectangles that differ from what the window already shows. A draw fetches the surface first,
 * since a new one forces a whole redraw, then compares the screen with the remembered copy, cuts
 * the change to the time budget, scales it and sends it. Only then is the copy brought up to date,
 * so rows left out are found again by the next draw. Each draw also times itself, and those times
 * feed the estimates that set the next cut.
 */
#include "backends/sdl/window_picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

PixelRect pixelRect(const WindowArea& area) {
    return {area.x, area.y, area.width, area.height};
}

// True when the scaler's pixels (8-bit channels in the low three bytes) are the surface's own.
bool takesScaledPixels(const SDL_PixelFormat& format) {
    // Red and blue may stand in either order because the colours are mapped to the surface's
    // format before the scaler gets them; only green has one fixed place.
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
    // The result is an area in window pixels: in a place twice as wide and twice as high as the
    // screen, a cell of 8 by 14 counts as 448.
    return static_cast<double>(rect.width) * place.width / kScreenWidth *
           (static_cast<double>(rect.height) * place.height / kScreenHeight);
}

}  // namespace

SDL_Surface* WindowPicture::surface() {
    SDL_Surface* current = SDL_GetWindowSurface(window_);
    if (current == nullptr) return nullptr;
    // The size is compared as well as the address, since a new surface may be given the address of
    // the old one. The flag stays set until a draw gets through, so an early return there loses
    // nothing.
    if (current != surface_ || current->w != surfaceWidth_ || current->h != surfaceHeight_) {
        surface_ = current;
        surfaceWidth_ = current->w;
        surfaceHeight_ = current->h;
        wholeWindow_ = true;
    }
    return current;
}

namespace {

// Adds `rect` to `change`: below the rectangle it continues straight down it lengthens that
// one, and with no room left it is joined to the last.
void addRect(WindowPicture::Change& change, PixelRect rect) {
    // Bands arrive from top to bottom, so the search runs back from the newest rectangle and stops
    // at one that ends above this one with a gap. For example, {16, 0, 8, 14} followed by {16, 14,
    // 8, 14} becomes {16, 0, 8, 28}.
    for (int i = change.count - 1; i >= 0; --i) {
        PixelRect& above = change.rects[static_cast<std::size_t>(i)];
        if (above.y + above.height < rect.y) break;
        if (above.x == rect.x && above.width == rect.width && above.y + above.height == rect.y) {
            above.height += rect.height;
            return;
        }
    }
    if (change.count == WindowPicture::kMostRects) {
        // The joined rectangle encloses both, so it may take in pixels that did not change.
        // Drawing those again costs time but leaves the picture right, while dropping the new
        // rectangle would leave old pixels on show.
        PixelRect& last = change.rects[static_cast<std::size_t>(change.count - 1)];
        const int right = std::max(last.x + last.width, rect.x + rect.width);
        const int bottom = std::max(last.y + last.height, rect.y + rect.height);
        last.x = std::min(last.x, rect.x);
        last.y = std::min(last.y, rect.y);
        last.width = right - last.x;
        last.height = bottom - last.y;
        return;
    }
    change.rects[static_cast<std::size_t>(change.count++)] = rect;
}

void setBounds(WindowPicture::Change& change) {
    // The edges start turned inside out so that the first rectangle sets all four; with no
    // rectangle they would give a negative size, hence the empty result below.
    int left = kScreenWidth;
    int top = kScreenHeight;
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < change.count; ++i) {
        const PixelRect& rect = change.rects[static_cast<std::size_t>(i)];
        left = std::min(left, rect.x);
        top = std::min(top, rect.y);
        right = std::max(right, rect.x + rect.width);
        bottom = std::max(bottom, rect.y + rect.height);
    }
    change.bounds =
        change.count == 0 ? PixelRect{} : PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

WindowPicture::Change WindowPicture::changed(const Framebuffer& screen, int background) const {
    Change change;
    // Comparing pixels is no use here: a new surface holds nothing of the picture, and another
    // background can change the colour of pixels whose numbers stayed the same.
    if (wholeWindow_ || background != shownBackground_) {
        change.rects[0] = {0, 0, kScreenWidth, kScreenHeight};
        change.count = 1;
        setBounds(change);
        return change;
    }
    if (wholeRowsFrom_ >= 0) {
        // The rest of a whole draw, and whatever changed above it since.
        int top = wholeRowsFrom_;
        // Rows from wholeRowsFrom_ down have not reached the window since the whole draw began, so
        // they are taken without comparing. With 200 there and a change in row 50, the rectangle
        // runs from row 50 to the bottom.
        for (int y = 0; y < wholeRowsFrom_; ++y) {
            const std::size_t from = static_cast<std::size_t>(y) * kScreenWidth;
            if (std::memcmp(&screen.pixels[from], &shown_.pixels[from], kScreenWidth) != 0) {
                top = y;
                break;
            }
        }
        change.rects[0] = {0, top, kScreenWidth, kScreenHeight - top};
        change.count = 1;
        setBounds(change);
        return change;
    }
    // Cell by cell (8 pixels across, 14 down): each band of cells gives the runs of its cells
    // that changed, as high as the rows that changed in it.
    constexpr int kColumns = kScreenWidth / kCellWidth;
    for (int bandTop = 0; bandTop < kScreenHeight; bandTop += kCellHeight) {
        std::array<bool, kColumns> cells{};
        int top = -1;
        int bottom = -1;
        for (int y = bandTop; y < std::min(bandTop + kCellHeight, kScreenHeight); ++y) {
            const std::uint8_t* now = &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth];
            const std::uint8_t* was = &shown_.pixels[static_cast<std::size_t>(y) * kScreenWidth];
            // Most of the work is saved here: an equal row needs no look at its cells.
            if (std::memcmp(now, was, kScreenWidth) == 0) continue;
            if (top < 0) top = y;
            bottom = y;
            for (int cell = 0; cell < kColumns; ++cell) {
                if (!cells[static_cast<std::size_t>(cell)] &&
                    std::memcmp(now + static_cast<std::ptrdiff_t>(cell) * kCellWidth,
                                was + static_cast<std::ptrdiff_t>(cell) * kCellWidth,
                                kCellWidth) != 0) {
                    cells[static_cast<std::size_t>(cell)] = true;
                }
            }
        }
        if (top < 0) continue;
        for (int cell = 0; cell < kColumns;) {
            if (!cells[static_cast<std::size_t>(cell)]) {
                ++cell;
                continue;
            }
            int end = cell;
            while (end < kColumns && cells[static_cast<std::size_t>(end)]) ++end;
            // Changed rows 3 to 5 in cells 2 and 3 give {16, 3, 16, 3}. All runs of a band share
            // its top and bottom, even where one cell changed in fewer rows.
            addRect(change, {cell * kCellWidth, top, (end - cell) * kCellWidth, bottom - top + 1});
            cell = end;
        }
    }
    setBounds(change);
    return change;
}

double WindowPicture::estimatedSeconds(const Change& change, const PixelRect& place) const {
    // Rectangles are counted one by one, so pixels where two overlap count twice, just as they are
    // scaled twice.
    double pixels = 0.0;
    for (int i = 0; i < change.count; ++i) {
        pixels += scaledPixels(change.rects[static_cast<std::size_t>(i)], place);
    }
    return fixedSeconds_ + pixels * secondsPerPixel_;
}

double WindowPicture::estimatedSeconds(const Framebuffer& screen, int background) {
    // This has to come before the comparison: it notices a new surface, which turns the change
    // into the whole screen.
    SDL_Surface* target = surface();
    if (target == nullptr) return 0.0;
    const Change change = changed(screen, background);
    // With the picture unchanged, a pending resend or a new caption strip still costs the fixed
    // part; otherwise a draw would have nothing to do.
    if (change.empty()) return resendAll_ || (captions_ && stripDirty_) ? fixedSeconds_ : 0.0;
    return estimatedSeconds(change,
                            pixelRect(windowLayout(target->w, target->h, captions_).picture));
}

void WindowPicture::showCaptions(const std::array<std::string, kCaptionLines>& lines) {
    // This touches only the strip's own framebuffer; the flag makes the next draw scale it into
    // the window, even if the picture stands still.
    drawCaptionStrip(lines, strip_);
    stripDirty_ = true;
}

bool WindowPicture::scaleInto(SDL_Surface* target, PictureScaler& scaler, const Framebuffer& source,
                              int background, const std::array<std::uint32_t, 16>& colours,
                              const WindowArea& place, const PixelRect& region, int intoX,
                              int intoY) {
    // The caller holds the lock on a surface that needs one. `region` is counted from the
    // picture's corner, while `intoX` and `intoY` are counted from the surface's.
    if (takesScaledPixels(*target->format)) {
        const auto pitchPixels = static_cast<std::size_t>(target->pitch) / 4;
        auto* origin = static_cast<std::uint32_t*>(target->pixels) +
                       static_cast<std::size_t>(intoY) * pitchPixels +
                       static_cast<std::size_t>(intoX);
        // The span ends with the region's last pixel, not with a full last row, which could reach
        // past the surface: a pitch of 800 and a region of 100 by 3 give 1700 pixels.
        scaler.scaleRegion(source, colours, place.width, place.height, region,
                           std::span(origin, pitchPixels * (region.height - 1) + region.width),
                           pitchPixels);
        return true;
    }
    // Any other pixel layout: scaled in the usual one, converted on the way in.
    SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, region.width, region.height, 32,
                                                          SDL_PIXELFORMAT_XRGB8888);
    if (staging == nullptr) return false;
    std::array<std::uint32_t, 16> stagingColours{};
    // The caller's colours are mapped for the target's format, so the staging surface needs its
    // own set.
    for (int index = 0; index < 16; ++index) {
        const Rgb rgb = displayedColour(index, background);
        stagingColours[static_cast<std::size_t>(index)] =
            SDL_MapRGBA(staging->format, rgb.r, rgb.g, rgb.b, 255);
    }
    const auto pitchPixels = static_cast<std::size_t>(staging->pitch) / 4;
    scaler.scaleRegion(source, stagingColours, place.width, place.height, region,
                       std::span(static_cast<std::uint32_t*>(staging->pixels),
                                 pitchPixels * (region.height - 1) + region.width),
                       pitchPixels);
    // SDL does not blit to a locked surface, so the caller's lock is let go for the copy and taken
    // again for the drawing that follows.
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_Rect into{intoX, intoY, region.width, region.height};
    SDL_BlitSurface(staging, nullptr, target, &into);
    SDL_FreeSurface(staging);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    return true;
}

WindowPicture::Drawn WindowPicture::draw(const Framebuffer& screen, int background,
                                         double budgetSeconds) {
    SDL_Surface* target = surface();
    if (target == nullptr) return Drawn::Nothing;
    Change change = changed(screen, background);
    // The strip is drawn again with a new surface, and when its lines changed.
    const bool strip = captions_ && (stripDirty_ || wholeWindow_);
    if (change.empty() && !resendAll_ && !strip) return Drawn::Nothing;
    // The clock starts after the comparison, so the measured time covers the drawing and sending
    // alone.
    const Uint64 startCounter = SDL_GetPerformanceCounter();
    const WindowLayout layout = windowLayout(target->w, target->h, captions_);
    const PixelRect place = pixelRect(layout.picture);
    // A window with no room for the picture returns with every flag untouched, so the whole draw
    // is still due once there is room.
    if (place.empty()) return Drawn::Nothing;
    // Only the rows that fit the time given, from the top; the next draw takes the rest.
    const bool whole = wholeWindow_ || background != shownBackground_ || wholeRowsFrom_ >= 0;
    bool part = false;
    int cutRow = kScreenHeight;  // rows from here down are left for the next draw
    if (!change.empty() && budgetSeconds < estimatedSeconds(change, place)) {
        double rowPixels = 0.0;
        for (int i = 0; i < change.count; ++i) {
            rowPixels +=
                scaledPixels({0, 0, change.rects[static_cast<std::size_t>(i)].width, 1}, place);
        }
        // As if every rectangle spanned every row of the change: a part is never too large.
        const double rowSeconds = rowPixels * secondsPerPixel_;
        // With a budget of 3 ms, a fixed part of 1 ms and 0.03 ms a row, 66 rows fit. A budget
        // below the fixed part gives a negative count, which the minimum lifts to 8, so every draw
        // gets ahead.
        const int rows = std::max(kSmallestPartRows,
                                  static_cast<int>((budgetSeconds - fixedSeconds_) / rowSeconds));
        // A change no higher than the minimum is drawn whole, even over the budget.
        if (rows < change.bounds.height) {
            cutRow = change.bounds.y + rows;
            part = true;
            int kept = 0;
            for (int i = 0; i < change.count; ++i) {
                PixelRect rect = change.rects[static_cast<std::size_t>(i)];
                if (rect.y >= cutRow) continue;
                // A rectangle from row 40, 30 rows high, keeps 20 rows with the cut at row 60.
                // Kept ones move forward in the same array; `kept` never passes `i`, so none is
                // overwritten before it is read.
                rect.height = std::min(rect.height, cutRow - rect.y);
                change.rects[static_cast<std::size_t>(kept++)] = rect;
            }
            change.count = kept;
        }
    }

    std::array<std::uint32_t, 16> colours{};
    for (int index = 0; index < 16; ++index) {
        const Rgb rgb = displayedColour(index, background);
        colours[static_cast<std::size_t>(index)] =
            SDL_MapRGBA(target->format, rgb.r, rgb.g, rgb.b, 255);
    }
    // A failed lock leaves the flags and the remembered screen as they were, so the next draw
    // tries the same change again.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return Drawn::Nothing;
    if (wholeWindow_) {
        // The black bars beside or above and below the picture and its strip, once for each
        // new surface.
        const Uint32 black = SDL_MapRGBA(target->format, 0, 0, 0, 255);
        // Picture and strip count as one block here; the side bars are only as high as that block,
        // so they do not overlap the bars above and below.
        const int shownHeight = place.height + layout.strip.height;
        const SDL_Rect bars[] = {
            {0, 0, target->w, place.y},
            {0, place.y + shownHeight, target->w, target->h - place.y - shownHeight},
            {0, place.y, place.x, shownHeight},
            {place.x + place.width, place.y, target->w - place.x - place.width, shownHeight},
        };
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
        }
    }
    // One place more than the most rectangles a change can hold, for the caption strip.
    std::array<SDL_Rect, kMostRects + 1> sent{};
    int sentCount = 0;
    for (int i = 0; i < change.count; ++i) {
        const PixelRect region = scaler_.outputRectOf(place.width, place.height,
                                                      change.rects[static_cast<std::size_t>(i)]);
        if (region.empty()) continue;
        if (scaleInto(target, scaler_, screen, background, colours, layout.picture, region,
                      place.x + region.x, place.y + region.y)) {
            sent[static_cast<std::size_t>(sentCount++)] =
                sdlRect({place.x + region.x, place.y + region.y, region.width, region.height});
        }
    }
    if (strip && !layout.strip.empty()) {
        // The strip's rows as the top rows of a picture of the picture's size: its cells are
        // the size of the picture's own.
        const PixelRect region{0, 0, layout.strip.width, layout.strip.height};
        std::array<std::uint32_t, 16> stripColours{};
        for (int index = 0; index < 16; ++index) {
            // The strip keeps background 0 whatever the program's background is, and it is drawn
            // in full even when the picture is cut to the budget.
            const Rgb rgb = displayedColour(index, 0);
            stripColours[static_cast<std::size_t>(index)] =
                SDL_MapRGBA(target->format, rgb.r, rgb.g, rgb.b, 255);
        }
        if (scaleInto(target, stripScaler_, strip_, 0, stripColours, layout.picture, region,
                      layout.strip.x, layout.strip.y)) {
            sent[static_cast<std::size_t>(sentCount++)] = sdlRect(pixelRect(layout.strip));
        }
        stripDirty_ = false;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    // The black bars are not in the list of sent rectangles, so a new surface has to go out as a
    // whole.
    if (wholeWindow_ || resendAll_) {
        SDL_UpdateWindowSurface(window_);
    } else if (sentCount > 0) {
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), sentCount);
    }
    // What the window shows now: every changed pixel above the cut (the rest of those rows
    // did not change).
    if (!change.empty()) {
        const int from = change.bounds.y;
        // The bounds still describe the uncut change, so the cut limits them here. Rows below it
        // keep their old content in the copy and so still count as changed next time.
        const int to = std::min(change.bounds.y + change.bounds.height, cutRow);
        for (int y = from; y < to; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
            std::memcpy(&shown_.pixels[at], &screen.pixels[at], kScreenWidth);
        }
    }
    // These are settled even after a part: from here on wholeRowsFrom_ alone carries what is left
    // of a whole draw.
    shownBackground_ = background;
    wholeWindow_ = false;
    resendAll_ = false;
    // Only a part of a whole draw needs the mark. What is left of an ordinary change shows up
    // again when the next draw compares the rows.
    if (part && whole) {
        wholeRowsFrom_ = cutRow;
    } else if (!part) {
        wholeRowsFrom_ = -1;
    }

    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    double pixels = 0.0;
    for (int i = 0; i < change.count; ++i) {
        pixels += scaledPixels(change.rects[static_cast<std::size_t>(i)], place);
    }
    // Small draws show the fixed part, large ones the part per pixel; both follow the machine.
    if (pixels < 20000.0) {
        // The new time moves the estimate by a fifth of the difference: from 1 ms, a draw of 2 ms
        // leads to 1.2 ms, so one slow draw does not upset it.
        fixedSeconds_ = 0.8 * fixedSeconds_ + 0.2 * seconds;
    } else {
        // The fixed part is taken off first, never below zero. At 0.2 µs a pixel, 100000 pixels in
        // 11 ms with 1 ms fixed measure 0.1 µs, and the estimate becomes 0.17 µs.
        secondsPerPixel_ =
            0.7 * secondsPerPixel_ + 0.3 * std::max(0.0, seconds - fixedSeconds_) / pixels;
    }
    return part ? Drawn::Part : Drawn::Whole;
}
