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

}  // namespace

void SdlSpeaker::fill(void* userdata, std::uint8_t* stream, int lengthBytes) {
    auto* speaker = static_cast<SdlSpeaker*>(userdata);
    const std::span samples(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(lengthBytes) / sizeof(float));
    speaker->tones_.render(samples);
    const float gain = speaker->gain_.load(std::memory_order_relaxed);
    if (gain != 1.0f) {
        for (float& sample : samples) sample *= gain;
    }
}

SdlSpeaker::SdlSpeaker() : tones_(kAudioRateHz, kLeadSeconds) {}

SdlSpeaker::~SdlSpeaker() {
    closeDevice();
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
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

void SdlSpeaker::pause(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlSpeaker::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // Nothing is rendered while it is closed: the next tone starts a new timeline.
    tones_.clear();
}

void SdlSpeaker::queueTone(double frequencyHz, double startSeconds, double durationSeconds,
                           double nowSeconds) {
    if (!available_ || !(durationSeconds > 0.0)) return;
    if (device_ == 0 && !openDevice()) return;
    tones_.queueTone(frequencyHz, startSeconds, durationSeconds, nowSeconds);
    quietFromSeconds_ = std::max({quietFromSeconds_, startSeconds + durationSeconds, nowSeconds});
}

void SdlSpeaker::idle(double nowSeconds) {
    if (device_ != 0 && !paused_ &&
        nowSeconds >= quietFromSeconds_ + kLeadSeconds + kIdleCloseSeconds && tones_.silent()) {
        closeDevice();
    }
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
    while (!tones_.silent() && elapsed() < limitSeconds) SDL_Delay(2);
    // The device still plays the last buffers it took.
    SDL_Delay(static_cast<Uint32>(2 * kBufferSeconds * 1000.0) + 1);
}
