#pragma once

struct SDL_Window;

// The file descriptor of the X server connection behind `window`, or -1 when the window is not
// on X11. Waiting on it directly is far cheaper than SDL's own wait, which pumps the whole
// event machinery twice on every wake-up; apart so that the X headers stay out of the rest.
int x11ConnectionFd(SDL_Window* window);
// Waits up to `timeoutMs` for input on the X connection `fd`; true when some came (or a signal
// ended the wait early), false when the time passed.
bool waitForX11Input(int fd, int timeoutMs);

// True when `window` is on X11 and no window manager runs there (none has announced itself on
// the root window, as the desktop's rules ask). Without one, nobody acts on SDL's requests for
// fullscreen, so the window has to cover the screen itself.
bool x11WithoutWindowManager(SDL_Window* window);

// Makes a lost connection to the X server behind `window` (the server ended, or killed this
// client, as a window manager may) and the window's destruction by another client states the
// backend reads, instead of Xlib's exit of the whole program, which would lose the run's
// outputs.
void catchX11ConnectionLoss(SDL_Window* window);
// True once the connection to the X server is lost; every X call does nothing from then on.
bool x11ConnectionLost();
// True once the X server has said that the window no longer exists.
bool x11WindowDestroyed();
