// The notice program's tones through the native tone stream, as the window's audio device
// takes them while the program runs: prints, as JSON, the length of the sound in samples, its
// zero crossings and its first samples, for the browser test to compare with the page's.
// Usage: tone_reference SAMPLE_RATE_HZ
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "notice/notice_screen.h"
#include "services/backend.h"
#include "services/console.h"
#include "services/key_script.h"
#include "services/tone_stream.h"

namespace {

constexpr int kSamplesShown = 2000;
constexpr double kTailSeconds = 0.5;

// The headless clock with a speaker that plays in step with it.
class StreamBackend final : public Backend {
  public:
    explicit StreamBackend(int rateHz) : stream_(rateHz) {}
    double nowSeconds() override { return nowSeconds_; }
    bool waitUntil(double deadlineSeconds, KeyQueue& /*keys*/) override {
        nowSeconds_ = std::max(nowSeconds_, deadlineSeconds);
        renderUntil(nowSeconds_);
        return true;
    }
    void present(const Framebuffer& /*screen*/, int /*background*/) override {}
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override {
        stream_.queueTone(frequencyHz, startSeconds, durationSeconds);
    }

    void renderUntil(double seconds) {
        const auto target = std::llround(seconds * stream_.sampleRateHz());
        const std::int64_t count = target - stream_.renderedSamples();
        if (count <= 0) return;
        const std::size_t from = samples.size();
        samples.resize(from + static_cast<std::size_t>(count));
        stream_.render(std::span(samples).subspan(from));
    }

    std::vector<float> samples;

  private:
    double nowSeconds_ = 0.0;
    ToneStream stream_;
};

}  // namespace

int main(int argc, char** argv) {
    int rateHz = 0;
    const std::string_view rateText = argc == 2 ? argv[1] : "";
    std::from_chars(rateText.data(), rateText.data() + rateText.size(), rateHz);
    if (rateHz < 8000) {
        std::fprintf(stderr, "usage: tone_reference SAMPLE_RATE_HZ\n");
        return 2;
    }
    StreamBackend backend(rateHz);
    ConsoleSettings settings;
    settings.script = parseKeyText("x").script;
    settings.headless = true;
    Console console(backend, settings);
    runNoticeScreen(console);
    backend.renderUntil(backend.nowSeconds() + kTailSeconds);

    const std::vector<float>& s = backend.samples;
    const auto first = std::find_if(s.begin(), s.end(), [](float v) { return v != 0.0f; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [](float v) { return v != 0.0f; });
    if (first == s.end()) {
        std::printf("{\"soundSamples\": 0, \"crossings\": 0, \"start\": []}\n");
        return 0;
    }
    const auto begin = static_cast<std::size_t>(first - s.begin());
    const auto end = static_cast<std::size_t>(s.rend() - last);
    int crossings = 0;
    float previous = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        if (s[i] == 0.0f) continue;
        if (previous != 0.0f && (s[i] > 0.0f) != (previous > 0.0f)) ++crossings;
        previous = s[i];
    }
    std::printf("{\"soundSamples\": %zu, \"crossings\": %d, \"start\": [", end - begin, crossings);
    for (std::size_t i = begin; i < std::min(end, begin + kSamplesShown); ++i) {
        std::printf("%s%.9g", i == begin ? "" : ",", static_cast<double>(s[i]));
    }
    std::printf("]}\n");
    return 0;
}
