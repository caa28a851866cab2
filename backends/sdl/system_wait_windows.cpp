#include "backends/sdl/system_wait.h"

#include <SDL.h>
#include <windows.h>

namespace {

// Messages may be queued that no pump has taken: at the start, and after a wait ended for input.
bool messagesMayWait = true;

// SDL asks to hear when the mouse pointer leaves the window (TrackMouseEvent) each time it
// enters. The window has no use for the pointer, and wine keeps such a request by looking at
// the pointer with a timer every 400 ms, which wakes the wait two and a half times a second for
// as long as the pointer rests over the window. The request is taken back once it was made.
void forgetPointerLeaving() {
    TRACKMOUSEEVENT tracked{};
    tracked.cbSize = sizeof tracked;
    tracked.dwFlags = TME_QUERY;
    if (TrackMouseEvent(&tracked) == 0 || (tracked.dwFlags & TME_LEAVE) == 0) return;
    tracked.cbSize = sizeof tracked;
    tracked.dwFlags = TME_CANCEL | TME_LEAVE;
    TrackMouseEvent(&tracked);
}

}  // namespace

std::optional<bool> waitForSystemInput(int timeoutMs) {
    // Any message for this thread's windows ends it, one already queued too.
    const DWORD woken = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    const bool input = woken == WAIT_OBJECT_0;
    messagesMayWait = messagesMayWait || input;
    return input;
}

void pumpSystemEvents() {
    if (!messagesMayWait) {
        // What SDL_PumpEvents does besides the window's messages that can have news unasked.
        SDL_JoystickUpdate();
        return;
    }
    messagesMayWait = false;
    SDL_PumpEvents();
    forgetPointerLeaving();
}
