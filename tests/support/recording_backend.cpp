/*
 * Logs what the console asks of the clock and the speaker, and plays the user by pushing keys
 * during waits.
 */
#include "tests/support/recording_backend.h"

bool RecordingBackend::waitUntil(double deadlineSeconds, KeyQueue& keys) {
    waits.push_back(deadlineSeconds);
    if (closed) return false;
    if (!liveKey.empty()) keys.push(liveKey);
    return HeadlessBackend::waitUntil(deadlineSeconds + oversleepSeconds, keys);
}

bool RecordingBackend::waitUntilKey(double deadlineSeconds, KeyQueue& keys) {
    if (!typedKey.empty() && typedAtSeconds <= deadlineSeconds) {
        waits.push_back(deadlineSeconds);
        // Calls the base wait directly, aiming at the key's time, so neither liveKey nor the
        // oversleep applies here.
        HeadlessBackend::waitUntil(typedAtSeconds, keys);
        keys.push(typedKey);
        typedKey.clear();
        return true;
    }
    return waitUntil(deadlineSeconds, keys);
}

void RecordingBackend::queueTone(double frequencyHz, double startSeconds, double durationSeconds) {
    tones.push_back({frequencyHz, startSeconds, durationSeconds});
}
