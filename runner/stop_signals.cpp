#include "runner/stop_signals.h"

#include "services/stop_request.h"

namespace {

constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Runs in signal context, so whatever it calls must be async-signal-safe.
extern "C" void onStopSignal(int signalNumber) {
    requestStop(signalNumber);
}

}  // namespace

StopSignals::StopSignals() {
    clearStopRequest();
    for (int i = 0; i < 4; ++i) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a wait or a blocking open is interrupted, so the stop comes at once.
        action.sa_flags = 0;
        action.sa_handler = kSignals[i] == SIGPIPE ? SIG_IGN : onStopSignal;
        sigaction(kSignals[i], &action, &previous_[i]);
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}
