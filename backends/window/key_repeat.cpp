/*
 * Tracks one repeating key: press() overwrites the one before, and change() leaves its next moment
 * alone. While held_ is set, take() in the header types the stored text. latched_ is only ever set
 * together with held_, so whatever ends a latch clears both.
 */
#include "backends/window/key_repeat.h"

#include <algorithm>
#include <limits>

void KeyRepeat::press(int keyId, std::string keyText, double nowSeconds) {
    held_ = settings_.ownRepeat && settings_.rateHz > 0.0;
    keyId_ = keyId;
    keyText_ = std::move(keyText);
    const std::vector<std::string>& toggles = settings_.toggleKeys;
    latched_ = held_ && std::find(toggles.begin(), toggles.end(), keyText_) != toggles.end();
    nextSeconds_ = nowSeconds + settings_.delayMs / 1000.0;
}

void KeyRepeat::change(KeyRepeatSettings settings) {
    settings_ = std::move(settings);
    const std::vector<std::string>& toggles = settings_.toggleKeys;
    if (latched_ && std::find(toggles.begin(), toggles.end(), keyText_) == toggles.end()) {
        held_ = false;
        latched_ = false;
    }
}

// The release of a key pressed earlier carries another id, so the newer key goes on repeating.
void KeyRepeat::release(int keyId) {
    if (keyId == keyId_ && !latched_) held_ = false;
}

void KeyRepeat::anotherKey(int keyId) {
    if (latched_ && keyId != keyId_) {
        held_ = false;
        latched_ = false;
    }
}

void KeyRepeat::releaseAll() {
    held_ = false;
    latched_ = false;
}

double KeyRepeat::nextRepeatSeconds() const {
    return held_ ? nextSeconds_ : std::numeric_limits<double>::max();
}
