#include "backends/sdl/system_wait.h"

#include <windows.h>

std::optional<bool> waitForSystemInput(int timeoutMs) {
    // Any message for this thread's windows ends it, one already queued too.
    const DWORD woken = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return woken == WAIT_OBJECT_0;
}
