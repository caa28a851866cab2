/*
 * Composes the title afresh from stored state at each call; an expired message stays stored and is
 * skipped by time.
 */
#include "backends/window/window_title.h"

#include <limits>

void WindowTitle::showMessage(std::string message, double nowSeconds) {
    message_ = std::move(message);
    messageEndSeconds_ = nowSeconds + kMessageSeconds;
}

std::string WindowTitle::text(double nowSeconds) const {
    std::string text = name_;
    if (paused_) text += " - paused (any key goes on)";
    if (!message_.empty() && nowSeconds < messageEndSeconds_) text += " - " + message_;
    return text;
}

double WindowTitle::nextChangeSeconds(double nowSeconds) const {
    // Must match the test in text(): a message shown at 10.0 gives 13.0, the first moment text()
    // omits it.
    if (!message_.empty() && nowSeconds < messageEndSeconds_) return messageEndSeconds_;
    return std::numeric_limits<double>::max();
}
