// On X11 the backend waits on the X connection itself (sdl_x11.h); elsewhere SDL's wait does.
#include "backends/sdl/system_wait.h"

#include <SDL.h>

std::optional<bool> waitForSystemInput(int) {
    return std::nullopt;
}

void pumpSystemEvents() {
    SDL_PumpEvents();
}
