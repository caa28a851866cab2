// Destroys another client's X window by its id, as a window manager may: the test of a run
// whose window goes away under it. With --close it asks the window to close instead, as a
// window manager's close button does (WM_DELETE_WINDOW).
// Usage: x_destroy_window [--close] WINDOW_ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool ask = argc == 3 && std::strcmp(argv[1], "--close") == 0;
    if (argc != 2 && !ask) {
        std::fprintf(stderr, "usage: x_destroy_window [--close] WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_destroy_window: no display\n");
        return 1;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[argc - 1], nullptr, 0));
    if (ask) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    } else {
        XDestroyWindow(display, window);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
