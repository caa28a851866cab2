// A stand-in for a window manager that takes every client's request to map a window and never
// maps it: the test of a program that waits in its window's opening for a window manager that
// does not answer. Says "ready" on stdout once it is the window manager. Usage: x_never_map
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Another window manager already runs: the selection below fails with BadAccess.
int onXError(Display* /*display*/, XErrorEvent* /*error*/) {
    std::fprintf(stderr, "x_never_map: another window manager runs\n");
    std::_Exit(1);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_never_map: no display\n");
        return 1;
    }
    XSetErrorHandler(onXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);  // a MapRequest, and nothing is done with it
    }
}
