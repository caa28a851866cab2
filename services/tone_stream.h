#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>

// The PC speaker as a stream of samples: tones are queued in time order by the program and
// rendered by the audio callback as a band-limited square wave. Holds no SDL state, so it can be
// driven sample by sample without an audio device.
class ToneStream {
  public:
    // Peak amplitude of the square wave: a moderate level that leaves room for the mixer.
    static constexpr float kAmplitude = 0.25f;
    // Samples over which the level fades in when sound starts and out when it stops.
    static constexpr int kRampSamples = 24;
    // How far behind the program's clock sound starts after silence: enough for the next tone
    // to be queued before the audio device asks for it, although the device fills its buffer
    // ahead and the program wakes a little late.
    static constexpr double kLeadSeconds = 0.03;
    // The most a start may lie ahead of what has been rendered, so latency cannot build up.
    static constexpr double kMaxLatencySeconds = 0.05;
    // On a device whose callbacks are timed: how far a new device is taken to render ahead of
    // the real time before it has said so itself, three periods of 10 ms.
    static constexpr double kFirstAheadSeconds = 0.03;
    // ... and the room left for the program waking a little late to queue the next tone.
    static constexpr double kWakeSlackSeconds = 0.0015;

    // `leadSeconds`: how far behind the program's clock sound starts after silence; at least
    // one buffer of the device that renders the stream.
    explicit ToneStream(int sampleRateHz, double leadSeconds = kLeadSeconds);

    // Appends `frequencyHz` (0: silence) from `startSeconds` for `durationSeconds` on the
    // program's clock. A start where the previous tone ended joins it sample-exactly; a later
    // start inserts that much silence, up to kMaxLatencySeconds beyond what has been rendered.
    // Given the program's clock now, a tone after the stream ran dry starts no later than the
    // lead (plus how far ahead it was asked for), even when the device renders slower than
    // that clock runs. Given also the device's clock now (see render), it starts instead where
    // the device's callbacks show that it can start: as far ahead of real time as the device
    // renders, and no further, so a tone follows its key by the same delay every time.
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds,
                   std::optional<double> nowSeconds = std::nullopt,
                   std::optional<double> deviceSeconds = std::nullopt);
    // Drops everything queued; the sound fades out within kRampSamples.
    void clear();
    // Fills `out` with the next samples (the audio thread calls this); silence where nothing
    // is queued. `deviceSeconds`: when the callback ran, on a clock of the device's own.
    void render(std::span<float> out, std::optional<double> deviceSeconds = std::nullopt);
    // A device starts (or goes on after a hold) at `deviceSeconds`: what it renders from now
    // on is measured afresh, starting from what the last one was seen to render ahead.
    void deviceStarted(double deviceSeconds);

    // Samples rendered since the stream was made, silence included.
    std::int64_t renderedSamples() const;
    // Tones and gaps queued and not yet rendered.
    std::size_t queuedSegments() const;
    // True when everything queued has been rendered and the sound has faded out.
    bool silent() const;
    // Samples queued and not yet rendered.
    std::int64_t pendingSamples() const;

    int sampleRateHz() const { return sampleRateHz_; }

  private:
    struct Segment {
        double frequencyHz;
        std::int64_t samples;
    };

    float nextSample(double frequencyHz);
    // Where a tone asked for now can start at the earliest and not run dry.
    std::int64_t freshStartSample(std::optional<double> deviceSeconds) const;
    void startDevice(double deviceSeconds);
    void firstCallback(double deviceSeconds);
    // What a start is taken to render ahead of its first callback, in samples.
    double startAheadGuess() const;
    void addLinePoint(double seconds, double samples);

    const int sampleRateHz_;
    const double leadSeconds_;
    mutable std::mutex mutex_;
    std::deque<Segment> segments_;
    // The program's clock as sample positions: a time t is sample round(t * rate) + offset.
    // Joined tones and gaps keep the offset, so their lengths add up without drift; it moves
    // only when the stream ran dry or fell too far behind.
    bool haveTimeline_ = false;
    std::int64_t offsetSamples_ = 0;
    std::int64_t lastEndSample_ = 0;  // where the last queued tone ends
    std::int64_t renderedSamples_ = 0;
    // The device's render line: at real time t (seconds on its clock) the device has rendered
    // at most t * rate + the largest of the recent callbacks' (rendered - t * rate). A device
    // that takes two or three periods at once on opening shows that at once.
    struct LinePoint {
        double seconds;
        double samples;  // rendered - seconds * rate
    };
    static constexpr std::size_t kLinePoints = 16;
    std::array<LinePoint, kLinePoints> line_{};
    std::size_t linePoints_ = 0;  // filled from the front, then as a ring
    std::size_t lineNext_ = 0;
    bool deviceTimed_ = false;
    double startedSeconds_ = 0.0;  // when the latest device started (its first callback)
    bool awaitingFirstCallback_ = false;
    std::int64_t startedRendered_ = 0;  // what had been rendered then
    double startAheadSamples_ = 0.0;    // how far the latest start rendered ahead so far
    double aheadSamples_ = -1.0;        // the most an earlier start did; < 0: none yet
    // Oscillator state, carried across frequency changes.
    double phase_ = 0.0;       // 0..1 over one period; the wave is high in the first half
    double soundingHz_ = 0.0;  // the frequency heard while the level fades out
    int rampStep_ = 0;         // 0 silent .. kRampSamples full level
};
