#include "services/tone_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Above this the speaker's tone is inaudible and a square wave no longer fits the stream.
constexpr double kHighestToneHz = 20000.0;
// The largest double below 1.
constexpr double kBelowOne = 1.0 - 0x1p-53;
// The device's render line is the largest of its callbacks' over this long: long enough for a
// few periods, so the early and the late callbacks of its jitter are both in it, short enough
// that a device slower than its rate (or a stale guess) adds no more than a millisecond.
constexpr double kLineWindowSeconds = 0.1;
// What a device renders ahead is learnt from the callbacks this soon after it started: the
// periods it takes at once to fill its queue.
constexpr double kStartWindowSeconds = 0.25;

// The polynomial correction that rounds off a step of the square wave over the two samples
// around it, which keeps most of the step's aliasing out of the audible band.
double polyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

}  // namespace

ToneStream::ToneStream(int sampleRateHz, double leadSeconds)
    : sampleRateHz_(sampleRateHz), leadSeconds_(leadSeconds) {}

void ToneStream::queueTone(double frequencyHz, double startSeconds, double durationSeconds,
                           std::optional<double> nowSeconds, std::optional<double> deviceSeconds) {
    if (!(durationSeconds > 0.0)) return;
    const double rate = sampleRateHz_;
    const std::lock_guard lock(mutex_);
    const std::int64_t maxLatency = std::llround(kMaxLatencySeconds * rate);
    const std::int64_t startTick = std::llround(startSeconds * rate);
    const std::int64_t endTick = std::llround((startSeconds + durationSeconds) * rate);
    const bool timed = deviceTimed_ && deviceSeconds.has_value();
    const std::int64_t fresh = freshStartSample(deviceSeconds);
    if (!haveTimeline_) offsetSamples_ = fresh - startTick;
    std::int64_t startSample = startTick + offsetSamples_;
    // Within a sample of the previous end (or before it) the tone joins on seamlessly.
    if (startSample <= lastEndSample_ + 1) startSample = lastEndSample_;
    if (startSample < renderedSamples_) {
        // The stream ran dry before this tone came: start it afresh.
        startSample = fresh;
    } else if (startSample > renderedSamples_ + maxLatency) {
        startSample = std::max(lastEndSample_, renderedSamples_ + maxLatency);
    }
    if (nowSeconds && startSample > lastEndSample_ && renderedSamples_ >= lastEndSample_) {
        // After silence the tone starts as if asked for afresh, later by how far ahead of now it
        // was asked for. Without the device's clock only if that is sooner: a device slower
        // than the program's clock would otherwise add its whole drift so far to the wait.
        const std::int64_t ahead =
            std::max<std::int64_t>(0, std::llround((startSeconds - *nowSeconds) * rate));
        startSample = timed ? fresh + ahead : std::min(startSample, fresh + ahead);
    }
    offsetSamples_ = startSample - startTick;
    haveTimeline_ = true;

    const std::int64_t silenceFrom = std::max(lastEndSample_, renderedSamples_);
    if (startSample > silenceFrom) segments_.push_back({0.0, startSample - silenceFrom});
    const std::int64_t endSample = std::max(startSample, endTick + offsetSamples_);
    if (endSample > startSample) segments_.push_back({frequencyHz, endSample - startSample});
    lastEndSample_ = endSample;
}

std::int64_t ToneStream::freshStartSample(std::optional<double> deviceSeconds) const {
    const double rate = sampleRateHz_;
    if (!deviceTimed_ || !deviceSeconds)
        return renderedSamples_ + std::llround(leadSeconds_ * rate);
    // The largest recent point of the line, or the latest if the device has been quiet longer.
    const LinePoint* latest = nullptr;
    double line = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < linePoints_; ++i) {
        const LinePoint& point = line_[i];
        if (latest == nullptr || point.seconds > latest->seconds) latest = &point;
        if (point.seconds >= *deviceSeconds - kLineWindowSeconds) {
            line = std::max(line, point.samples);
        }
    }
    if (!std::isfinite(line)) line = latest != nullptr ? latest->samples : 0.0;
    const auto edge = static_cast<std::int64_t>(std::ceil(*deviceSeconds * rate + line));
    return std::max(renderedSamples_, edge) + std::llround(kWakeSlackSeconds * rate);
}

void ToneStream::deviceStarted(double deviceSeconds) {
    const std::lock_guard lock(mutex_);
    startDevice(deviceSeconds);
}

void ToneStream::startDevice(double deviceSeconds) {
    const double rate = sampleRateHz_;
    // The most an earlier start was seen to render ahead is the guess for this one: a device
    // fills its queue with the first periods of sound, or with silence if it runs a moment
    // before the stream is handed to it, so one start may show less than another.
    if (deviceTimed_ && startAheadSamples_ > 0.0) {
        aheadSamples_ = std::max(aheadSamples_, startAheadSamples_);
    }
    deviceTimed_ = true;
    startedSeconds_ = deviceSeconds;
    startedRendered_ = renderedSamples_;
    startAheadSamples_ = 0.0;
    awaitingFirstCallback_ = true;
    linePoints_ = 0;
    lineNext_ = 0;
    addLinePoint(deviceSeconds,
                 static_cast<double>(startedRendered_) + startAheadGuess() - deviceSeconds * rate);
}

double ToneStream::startAheadGuess() const {
    return aheadSamples_ >= 0.0 ? aheadSamples_ : kFirstAheadSeconds * sampleRateHz_;
}

void ToneStream::firstCallback(double deviceSeconds) {
    const double rate = sampleRateHz_;
    awaitingFirstCallback_ = false;
    // A device's first callback comes a while after it started (its thread may first play a
    // period of silence of its own): what it renders ahead counts from here, and a tone queued
    // meanwhile, placed as if the device had rendered at once, comes that much sooner.
    const std::int64_t late = std::llround((deviceSeconds - startedSeconds_) * rate);
    if (late > 0 && haveTimeline_ && !segments_.empty() && segments_.front().frequencyHz == 0.0 &&
        segments_.front().samples > 1) {
        const std::int64_t sooner = std::min(late, segments_.front().samples - 1);
        segments_.front().samples -= sooner;
        offsetSamples_ -= sooner;
        lastEndSample_ -= sooner;
    }
    startedSeconds_ = deviceSeconds;
    linePoints_ = 0;
    lineNext_ = 0;
    addLinePoint(deviceSeconds,
                 static_cast<double>(startedRendered_) + startAheadGuess() - deviceSeconds * rate);
}

void ToneStream::addLinePoint(double seconds, double samples) {
    line_[lineNext_] = {seconds, samples};
    lineNext_ = (lineNext_ + 1) % kLinePoints;
    linePoints_ = std::min(linePoints_ + 1, kLinePoints);
}

void ToneStream::clear() {
    const std::lock_guard lock(mutex_);
    segments_.clear();
    lastEndSample_ = renderedSamples_;
    haveTimeline_ = false;
}

std::int64_t ToneStream::pendingSamples() const {
    const std::lock_guard lock(mutex_);
    return std::max<std::int64_t>(0, lastEndSample_ - renderedSamples_);
}

bool ToneStream::silent() const {
    const std::lock_guard lock(mutex_);
    return segments_.empty() && rampStep_ == 0;
}

std::int64_t ToneStream::renderedSamples() const {
    const std::lock_guard lock(mutex_);
    return renderedSamples_;
}

std::size_t ToneStream::queuedSegments() const {
    const std::lock_guard lock(mutex_);
    return segments_.size();
}

void ToneStream::render(std::span<float> out, std::optional<double> deviceSeconds) {
    const std::lock_guard lock(mutex_);
    if (deviceSeconds && !deviceTimed_) startDevice(*deviceSeconds);
    if (deviceSeconds && awaitingFirstCallback_) firstCallback(*deviceSeconds);
    std::size_t done = 0;
    while (done < out.size()) {
        double frequencyHz = 0.0;
        std::size_t count = out.size() - done;
        if (!segments_.empty()) {
            Segment& segment = segments_.front();
            frequencyHz = segment.frequencyHz;
            count = std::min<std::size_t>(count, static_cast<std::size_t>(segment.samples));
            segment.samples -= static_cast<std::int64_t>(count);
            if (segment.samples == 0) segments_.pop_front();
        }
        for (std::size_t i = 0; i < count; ++i) out[done + i] = nextSample(frequencyHz);
        done += count;
    }
    renderedSamples_ += static_cast<std::int64_t>(out.size());
    if (deviceSeconds) {
        const double rate = sampleRateHz_;
        const auto rendered = static_cast<double>(renderedSamples_);
        addLinePoint(*deviceSeconds, rendered - *deviceSeconds * rate);
        if (*deviceSeconds - startedSeconds_ < kStartWindowSeconds) {
            startAheadSamples_ =
                std::max(startAheadSamples_, rendered - static_cast<double>(startedRendered_) -
                                                 (*deviceSeconds - startedSeconds_) * rate);
        }
    }
}

float ToneStream::nextSample(double frequencyHz) {
    const bool audible = frequencyHz > 0.0 && frequencyHz < kHighestToneHz;
    if (audible) {
        // Sound starting from silence begins in the middle of the high half, away from an edge;
        // a change of pitch keeps the phase, so the wave runs on without a step.
        if (rampStep_ == 0) phase_ = 0.25;
        soundingHz_ = frequencyHz;
        rampStep_ = std::min(kRampSamples, rampStep_ + 1);
    } else {
        rampStep_ = std::max(0, rampStep_ - 1);
        if (rampStep_ == 0) return 0.0f;
    }
    const double dt = soundingHz_ / sampleRateHz_;
    // The falling edge's own phase; for phase just below 0.5 the sum may round up to 1.0, which
    // would put the edge a whole period off.
    const double fallPhase = phase_ < 0.5 ? std::min(phase_ + 0.5, kBelowOne) : phase_ - 0.5;
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase_, dt);
    value -= polyBlep(fallPhase, dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    const double level = static_cast<double>(rampStep_) / kRampSamples;
    return static_cast<float>(value * level * kAmplitude);
}
