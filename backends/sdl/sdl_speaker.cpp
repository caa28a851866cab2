#include "backends/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <span>

namespace {

constexpr int kAudioRateHz = 48000;
// One device buffer: the device asks for this many samples at a time, 10 ms, a period size
// every sound system takes (and SDL's disk driver can pace exactly).
constexpr Uint16 kAudioBufferSamples = 480;
constexpr double kBufferSeconds = static_cast<double>(kAudioBufferSamples) / kAudioRateHz;
// The sound starts this far behind the program's clock: one buffer, which the device may
// have just taken, and a little for the program waking late to queue the next tone.
constexpr double kLeadSeconds = kBufferSeconds + 0.003;
// A close ends within a few buffers (the device plays out what it holds); one that takes this
// long waits on a sink that no longer takes sound, and never ends.
constexpr double kCloseLimitSeconds = 0.25;
// A device that has not asked for sound for this long takes none: nothing is waited for.
constexpr double kStalledSeconds = 0.1;

}  // namespace

double SdlSpeaker::deviceSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlSpeaker::fill(void* userdata, std::uint8_t* stream, int lengthBytes) {
    auto* speaker = static_cast<SdlSpeaker*>(userdata);
    const std::span samples(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(lengthBytes) / sizeof(float));
    const double now = deviceSeconds();
    speaker->lastFillSeconds_.store(now, std::memory_order_relaxed);
    speaker->tones_.render(samples, now);
    const float gain = speaker->gain_.load(std::memory_order_relaxed);
    if (gain != 1.0f) {
        for (float& sample : samples) sample *= gain;
    }
}

SdlSpeaker::SdlSpeaker() : tones_(kAudioRateHz, kLeadSeconds) {}

SdlSpeaker::~SdlSpeaker() {
    closeDevice();
}

int SdlSpeaker::closeOnItsThread(void* data) {
    auto* closing = static_cast<Closing*>(data);
    SDL_CloseAudioDevice(closing->device);
    closing->ended.store(true);
    return 0;
}

void SdlSpeaker::startClose() {
    // The thread owns it if the close never ends.
    auto* closing = new Closing;  // NOLINT(cppcoreguidelines-owning-memory)
    closing->device = device_;
    closing->wasTaking = paused_ || taking();
    device_ = 0;
    SDL_Thread* thread = SDL_CreateThread(closeOnItsThread, "morvax-audio-close", closing);
    if (thread == nullptr) {
        closeOnItsThread(closing);
    } else {
        SDL_DetachThread(thread);
    }
    closing_ = closing;
}

bool SdlSpeaker::taking() const {
    return deviceSeconds() - lastFillSeconds_.load(std::memory_order_relaxed) < kStalledSeconds;
}

bool SdlSpeaker::closeEnded(double limitSeconds) {
    if (closing_ == nullptr) return true;
    if (!closing_->wasTaking) limitSeconds = 0.0;
    const double start = deviceSeconds();
    while (!closing_->ended.load()) {
        if (deviceSeconds() - start >= limitSeconds) return false;
        SDL_Delay(1);
    }
    delete closing_;
    closing_ = nullptr;
    return true;
}

bool SdlSpeaker::start(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    available_ = openDevice();
    if (!available_) reason = SDL_GetError();
    return available_;
}

bool SdlSpeaker::openDevice() {
    // The last device may still be closing: while it does, there is no sound.
    if (!closeEnded(kCloseLimitSeconds)) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRateHz;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kAudioBufferSamples;
    wanted.callback = fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    lastFillSeconds_.store(deviceSeconds());
    if (!paused_) tones_.deviceStarted(deviceSeconds());
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

void SdlSpeaker::pause(bool paused) {
    if (device_ != 0 && paused_ && !paused) {
        // Held, the device rendered nothing of the stream: it is measured afresh.
        lastFillSeconds_.store(deviceSeconds());
        tones_.deviceStarted(deviceSeconds());
    }
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlSpeaker::closeDevice() {
    if (device_ != 0) {
        startClose();
        // Nothing is rendered while it is closed: the next tone starts a new timeline.
        tones_.clear();
    }
    return closeEnded(kCloseLimitSeconds);
}

void SdlSpeaker::queueTone(double frequencyHz, double startSeconds, double durationSeconds,
                           double nowSeconds) {
    if (!available_ || !(durationSeconds > 0.0)) return;
    if (device_ == 0 && !openDevice()) return;
    if (!paused_ && !taking()) {
        // A sink that stopped taking sound: nothing is kept for it, and its device is closed
        // after the usual silence.
        tones_.clear();
        return;
    }
    tones_.queueTone(frequencyHz, startSeconds, durationSeconds, nowSeconds, deviceSeconds());
    quietFromSeconds_ = std::max({quietFromSeconds_, startSeconds + durationSeconds, nowSeconds});
}

void SdlSpeaker::idle(double nowSeconds) {
    if (device_ != 0 && !paused_ &&
        nowSeconds >= quietFromSeconds_ + kLeadSeconds + kIdleCloseSeconds && tones_.silent()) {
        startClose();
        tones_.clear();
    }
    // A close that ended is tidied up here, without waiting for one that has not.
    if (closing_ != nullptr && closing_->ended.load()) closeEnded(0.0);
}

void SdlSpeaker::drain(double limitSeconds) {
    if (device_ == 0 || paused_ || tones_.silent()) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto elapsed = [start] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    // What is left takes its own length, unless the device does not play at all.
    const double leftSeconds = static_cast<double>(tones_.pendingSamples()) / kAudioRateHz;
    limitSeconds = std::min(limitSeconds, leftSeconds + 2 * kBufferSeconds);
    while (!tones_.silent() && elapsed() < limitSeconds && taking()) SDL_Delay(2);
    // The device still plays the last buffers it took.
    if (taking()) SDL_Delay(static_cast<Uint32>(2 * kBufferSeconds * 1000.0) + 1);
}
