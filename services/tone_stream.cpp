#include "services/tone_stream.h"

#include <algorithm>
#include <cmath>

namespace {

// Above this the speaker's tone is inaudible and a square wave no longer fits the stream.
constexpr double kHighestToneHz = 20000.0;
// The largest double below 1.
constexpr double kBelowOne = 1.0 - 0x1p-53;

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
                           std::optional<double> nowSeconds) {
    if (!(durationSeconds > 0.0)) return;
    const double rate = sampleRateHz_;
    const std::lock_guard lock(mutex_);
    const std::int64_t lead = std::llround(leadSeconds_ * rate);
    const std::int64_t maxLatency = std::llround(kMaxLatencySeconds * rate);
    const std::int64_t startTick = std::llround(startSeconds * rate);
    const std::int64_t endTick = std::llround((startSeconds + durationSeconds) * rate);
    if (!haveTimeline_) offsetSamples_ = renderedSamples_ + lead - startTick;
    std::int64_t startSample = startTick + offsetSamples_;
    // Within a sample of the previous end (or before it) the tone joins on seamlessly.
    if (startSample <= lastEndSample_ + 1) startSample = lastEndSample_;
    if (startSample < renderedSamples_) {
        // The stream ran dry before this tone came: start it afresh with the lead.
        startSample = renderedSamples_ + lead;
    } else if (startSample > renderedSamples_ + maxLatency) {
        startSample = std::max(lastEndSample_, renderedSamples_ + maxLatency);
    }
    if (nowSeconds && startSample > lastEndSample_ && renderedSamples_ >= lastEndSample_) {
        // After silence: a device slower than the program's clock would otherwise add its
        // whole drift so far to the wait for this tone.
        const std::int64_t ahead =
            std::max<std::int64_t>(0, std::llround((startSeconds - *nowSeconds) * rate));
        startSample = std::min(startSample, renderedSamples_ + lead + ahead);
    }
    offsetSamples_ = startSample - startTick;
    haveTimeline_ = true;

    const std::int64_t silenceFrom = std::max(lastEndSample_, renderedSamples_);
    if (startSample > silenceFrom) segments_.push_back({0.0, startSample - silenceFrom});
    const std::int64_t endSample = std::max(startSample, endTick + offsetSamples_);
    if (endSample > startSample) segments_.push_back({frequencyHz, endSample - startSample});
    lastEndSample_ = endSample;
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

void ToneStream::render(std::span<float> out) {
    const std::lock_guard lock(mutex_);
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
