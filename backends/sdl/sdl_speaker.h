#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/tone_stream.h"

// The PC speaker on SDL's audio device. The device runs only while there is something to
// hear: after a while of silence it is closed, so its thread no longer wakes the machine 94
// times a second, and the next tone opens it again. Tones are placed by the real time of the
// device's callbacks (see ToneStream). A device that stops taking sound (a sink that blocks
// its writes) never holds the program: it is closed on a thread of its own, and given up on,
// silent, when that close does not end.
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
    // Closes the device for good (before SDL itself is shut down); false when its close did
    // not end in time (the device no longer takes sound), and SDL's audio must be left alone.
    bool closeDevice();
    // True while a device that took no more sound is not closed: nothing is played.
    bool stalled() const { return closing_ != nullptr && !closing_->ended.load(); }
    // True when the device takes no more sound, open or closing.
    bool stuck() const { return stalled() || (device_ != 0 && !paused_ && !taking()); }

  private:
    static void fill(void* userdata, std::uint8_t* stream, int lengthBytes);
    static int closeOnItsThread(void* data);
    bool openDevice();
    // Starts closing the device, on a thread of its own.
    void startClose();
    // Waits up to `limitSeconds` for a close under way to end (not at all when the device took
    // no more sound: its close may never end); true when none is under way.
    bool closeEnded(double limitSeconds);
    // True while the device asks for sound at its pace.
    bool taking() const;
    // Seconds on the clock of the device's callbacks.
    static double deviceSeconds();

    ToneStream tones_;
    std::atomic<float> gain_{1.0f};
    bool available_ = false;
    bool paused_ = false;
    std::uint32_t device_ = 0;
    double quietFromSeconds_ = 0.0;  // when the last queued sound ends, on the program's clock
    // When the device last asked for sound, on deviceSeconds' clock.
    std::atomic<double> lastFillSeconds_{0.0};
    // A close under way: its device, and whether it has ended.
    struct Closing {
        std::uint32_t device = 0;
        bool wasTaking = true;
        std::atomic<bool> ended{false};
    };
    Closing* closing_ = nullptr;
};
