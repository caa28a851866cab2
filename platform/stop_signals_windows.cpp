// The stop on Windows: the console's control events ask the run to end as the signals do on
// Linux, with the numbers of those signals, so the exit codes are the same.
#include <windows.h>

#include "platform/stop_request.h"
#include "platform/stop_signals.h"

namespace {

constexpr int kHangUp = 1;      // SIGHUP: the console was closed
constexpr int kInterrupt = 2;   // SIGINT: Ctrl+C or Ctrl+Break
constexpr int kTerminate = 15;  // SIGTERM: the user logs off or Windows shuts down

// Windows ends the program as soon as the handler of a close, logoff or shutdown returns, so
// it waits for the run to write its outputs (Windows allows about five seconds for it).
HANDLE runEnded = nullptr;
constexpr DWORD kLongestWaitMs = 10000;

// The signal that stands for a console event, or 0.
int signalOfEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return kInterrupt;
        case CTRL_CLOSE_EVENT:
            return kHangUp;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return kTerminate;
        default:
            return 0;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int signalNumber = signalOfEvent(event);
    if (signalNumber == 0) return FALSE;
    if (stopEndsProgram()) {
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitStatusOfSignal(signalNumber)));
    }
    requestStop(signalNumber);
    if (signalNumber == kInterrupt) return TRUE;
    if (runEnded != nullptr) WaitForSingleObject(runEnded, kLongestWaitMs);
    return TRUE;
}

}  // namespace

struct StopSignals::Previous {};

StopSignals::StopSignals() : previous_(std::make_unique<Previous>()) {
    clearStopRequest();
    // One event for the process's life: a handler may still wait on it as a run ends.
    if (runEnded == nullptr) runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (runEnded != nullptr) ResetEvent(runEnded);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    // The run lives inside this object's life, so its outputs are written by now: a waiting
    // close handler may let Windows end the program.
    if (runEnded != nullptr) SetEvent(runEnded);
}

const StopExitCodes& stopExitCodes() {
    return kConsoleStopExitCodes;
}
