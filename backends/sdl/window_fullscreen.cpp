/*
 * Takes a window in and out of fullscreen by saving its position and size first, then either
 * covering the display by hand or asking SDL, with own_ recording which way was used so that
 * leaving undoes the same one.
 */
#include "backends/sdl/window_fullscreen.h"

#include "backends/sdl/sdl_x11.h"

void WindowFullscreen::set(SDL_Window* window, bool on) {
    if (on == on_) return;
    if (on) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        own_ = x11WithoutWindowManager(window);
        SDL_Rect display;
        if (own_ && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
            SDL_RaiseWindow(window);
        } else {
            // Also reached when the display's bounds can't be read; clearing own_ makes leaving go
            // through SDL as entering did.
            own_ = false;
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (own_) {
        SDL_SetWindowSize(window, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        own_ = false;
    } else {
        SDL_SetWindowFullscreen(window, 0);
    }
    on_ = on;
    // SDL hides the pointer only while it is over its own window.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

WindowSize WindowFullscreen::windowedSize(SDL_Window* window) const {
    if (on_) return {windowed_.w, windowed_.h};
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}
