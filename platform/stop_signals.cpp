/*
 * Installs handlers for the stop signals while a StopSignals lives and puts the earlier ones back
 * at its end. A caught signal becomes a stored request that the run reads later, or an immediate
 * exit while a StopEndsProgram lives.
 */
#include "platform/stop_signals.h"

#include <unistd.h>

#include <csignal>
#include <iterator>

#include "platform/stop_request.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

extern "C" void onStopSignal(int signalNumber) {
    // _exit runs no destructors or atexit functions, which could deadlock inside a handler; SIGINT
    // ends here with 128 + 2 = 130.
    if (stopEndsProgram()) ::_exit(exitStatusOfSignal(signalNumber));
    requestStop(signalNumber);
}

}  // namespace

struct StopSignals::Previous {
    struct sigaction actions[std::size(kSignals)];
};

StopSignals::StopSignals() : previous_(std::make_unique<Previous>()) {
    clearStopRequest();
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a wait or a blocking open is interrupted, so the stop comes at once.
        action.sa_flags = 0;
        action.sa_handler = kSignals[i] == SIGPIPE ? SIG_IGN : onStopSignal;
        sigaction(kSignals[i], &action, &previous_->actions[i]);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous_->actions[i], nullptr);
    }
}

const StopExitCodes& stopExitCodes() {
    return kSignalStopExitCodes;
}
