#include "backends/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVAX_XLIB)
#include <X11/Xatom.h>
#endif

namespace {

// Set by Xlib's I/O error handlers, on the thread that found the connection gone.
std::atomic<bool> connectionLost{false};
// Set by the X error handler when the server no longer knows the window: another client (a
// window manager, say) destroyed it.
std::atomic<bool> windowDestroyed{false};

#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVAX_XLIB)
// Xlib calls this first on a lost connection: it would print and go on to exit.
int onIoError(Display*) {
    connectionLost = true;
    return 0;
}

// Then this, which by default exits; returning leaves the display marked dead, so later calls
// return at once and the program unwinds as if the window had been closed.
void onIoErrorExit(Display*, void*) {
    connectionLost = true;
}

// The window the X error handler watches, and the handler before it (SDL's, which reports an
// error and lets Xlib's default exit the program).
Window watchedWindow = 0;
XErrorHandler previousErrorHandler = nullptr;

// An error about the watched window that no longer exists ends the run as closing it does;
// every other error goes on to the handler before.
int onXError(Display* display, XErrorEvent* error) {
    if (watchedWindow != 0 && error->resourceid == watchedWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        windowDestroyed = true;
        return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}
#endif

}  // namespace

int x11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

bool x11WithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVAX_XLIB)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;  // no window manager ever announced itself
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool announced = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return !announced;
#else
    (void)window;
    return false;
#endif
}

void catchX11ConnectionLoss(SDL_Window* window) {
    connectionLost = false;
    windowDestroyed = false;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVAX_XLIB)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(onIoError);
        XSetIOErrorExitHandler(info.info.x11.display, onIoErrorExit, nullptr);
        watchedWindow = info.info.x11.window;
        previousErrorHandler = XSetErrorHandler(onXError);
    }
#else
    (void)window;
#endif
}

bool x11ConnectionLost() {
    return connectionLost;
}

bool x11WindowDestroyed() {
    return windowDestroyed;
}

bool waitForX11Input(int fd, int timeoutMs) {
    pollfd display{fd, POLLIN, 0};
    return ::poll(&display, 1, timeoutMs) != 0;
}
