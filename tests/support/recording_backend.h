#pragma once

#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"

// One tone as the console handed it to the speaker.
struct QueuedTone {
    double frequencyHz = 0.0;
    double startSeconds = 0.0;
    double durationSeconds = 0.0;
};

// The headless clock, plus what a test needs to see of the speaker and the keyboard: every
// queued tone, every wait, a live key typed at each wait, and a window that can be closed.
class RecordingBackend : public HeadlessBackend {
  public:
    bool waitUntil(double deadlineSeconds, KeyQueue& keys) override;
    bool waitUntilKey(double deadlineSeconds, KeyQueue& keys) override;
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override;
    void setKeyContext(KeyContext context) override { contexts.push_back(context); }

    std::vector<QueuedTone> tones;
    std::vector<double> waits;         // deadlines, in call order
    std::vector<KeyContext> contexts;  // what the console said the keys are read for, in order
    std::string liveKey;               // typed by the "user" at every wait when not empty
    bool closed = false;               // a closed window's waits return false at once
    double oversleepSeconds = 0.0;     // how late every wait returns, as a busy system's would
    // A key the "user" types once, at this time: a wait for a key that spans it ends then.
    std::string typedKey;
    double typedAtSeconds = 0.0;
};
