#include "backends/headless/headless_backend.h"

#include <algorithm>

bool HeadlessBackend::waitUntil(double deadlineSeconds, KeyQueue& /*keys*/) {
    nowSeconds_ = std::max(nowSeconds_, deadlineSeconds);
    return true;
}

void HeadlessBackend::present(const Framebuffer& screen, int background) {
    ++framesShown_;
    if (onPresent) onPresent(framesShown_, screen, background);
}

void HeadlessBackend::queueTone(double /*frequencyHz*/, double /*startSeconds*/,
                                double /*durationSeconds*/) {
    // No speaker: the tone's length has already moved the clock through waitUntil.
}
