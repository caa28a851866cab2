#include "platform/stop_request.h"

#include <csignal>

namespace {

// The one state a signal handler may touch.
volatile std::sig_atomic_t requestedBy = 0;

}  // namespace

void requestStop(int signalNumber) noexcept {
    requestedBy = signalNumber;
}

int stopRequest() noexcept {
    return requestedBy;
}

void clearStopRequest() noexcept {
    requestedBy = 0;
}
