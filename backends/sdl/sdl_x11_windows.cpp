// Windows has no X server: SDL's own wait and its window events tell everything there.
#include "backends/sdl/sdl_x11.h"

int x11ConnectionFd(SDL_Window*) {
    return -1;
}

bool waitForX11Input(int, int) {
    return false;
}

bool x11WithoutWindowManager(SDL_Window*) {
    return false;
}

void catchX11ConnectionLoss(SDL_Window*) {}

bool x11ConnectionLost() {
    return false;
}

bool x11WindowDestroyed() {
    return false;
}
