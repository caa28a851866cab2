#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/tone_stream.h"

// The PC speaker on SDL's audio device. The device runs only while there is something to
// hear: after a while of silence it is closed, so its thread no longer wakes the machine 94
// times a second, and the next tone opens it again.
class SdlSpeaker {
  public:
    // How long after the last sound the device stays open: long enough that tones a few
    // polls apart keep it, short enough that an idle program soon sleeps for good.
    static constexpr double kIdleCloseSeconds = 1.0;

    SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker();

    // Opens the device once to find out whether there is one; false (and `reason` set) when
    // not, and the speaker stays silent for good.
    bool start(std::string& reason);
    // As Backend::queueTone; opens the device again if it was closed.
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds,
                   double nowSeconds);
    // Called at every wake-up of the program: closes the device once it has been silent for
    // kIdleCloseSeconds.
    void idle(double nowSeconds);
    // Lets what is queued play to its end (at most `limitSeconds`), as when the program ends.
    void drain(double limitSeconds);
    // Drops what is queued at once.
    void clear() { tones_.clear(); }
    // The level of what is heard: 0 silent, 1 full.
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    // Holds the sound where it is (the Pause key), or lets it go on.
    void pause(bool paused);
    // False when there is no audio device: nothing would ever play a queued tone.
    bool available() const { return available_; }
    std::int64_t renderedSamples() const { return tones_.renderedSamples(); }
    std::size_t queuedSegments() const { return tones_.queuedSegments(); }
    // Closes the device for good (before SDL itself is shut down).
    void closeDevice();

  private:
    static void fill(void* userdata, std::uint8_t* stream, int lengthBytes);
    bool openDevice();

    ToneStream tones_;
    std::atomic<float> gain_{1.0f};
    bool available_ = false;
    bool paused_ = false;
    std::uint32_t device_ = 0;
    double quietFromSeconds_ = 0.0;  // when the last queued sound ends, on the program's clock
};
