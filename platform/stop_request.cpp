#include "platform/stop_request.h"

#include <atomic>

namespace {

// The one state a signal handler, or Windows' console-control thread, may touch: lock-free,
// so it is safe in a handler and across threads alike.
std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> stopEnds{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void requestStop(int signalNumber) noexcept {
    requestedBy.store(signalNumber, std::memory_order_relaxed);
}

int stopRequest() noexcept {
    return requestedBy.load(std::memory_order_relaxed);
}

void clearStopRequest() noexcept {
    requestedBy.store(0, std::memory_order_relaxed);
}

void setStopEndsProgram(bool endsProgram) noexcept {
    stopEnds.store(endsProgram, std::memory_order_relaxed);
}

bool stopEndsProgram() noexcept {
    return stopEnds.load(std::memory_order_relaxed);
}
