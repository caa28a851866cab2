#pragma once

struct SDL_Window;

// The file descriptor of the X server connection behind `window`, or -1 when the window is not
// on X11. Waiting on it directly is far cheaper than SDL's own wait, which pumps the whole
// event machinery twice on every wake-up; apart so that the X headers stay out of the rest.
int x11ConnectionFd(SDL_Window* window);
