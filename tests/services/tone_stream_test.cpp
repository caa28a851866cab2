#include "services/tone_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr float kAmp = ToneStream::kAmplitude;
constexpr auto kRamp = static_cast<std::size_t>(ToneStream::kRampSamples);
// Sound after silence starts this many samples after the stream's present position.
const auto kLead = static_cast<std::size_t>(std::lround(ToneStream::kLeadSeconds * kRateHz));

std::vector<float> renderSamples(ToneStream& stream, std::size_t count) {
    std::vector<float> samples(count);
    stream.render(samples);
    return samples;
}

int signChanges(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++changes;
    }
    return changes;
}

// The longest run of samples quieter than a tenth of the full level.
std::size_t longestQuietRun(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = std::fabs(samples[i]) < kAmp * 0.1f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::size_t firstSound(const std::vector<float>& samples, std::size_t from) {
    while (from < samples.size() && samples[from] == 0.0f) ++from;
    return from;
}

class ToneStreamPitch : public ::testing::TestWithParam<double> {};

TEST_P(ToneStreamPitch, SoundsTheQueuedFrequency) {
    const double frequencyHz = GetParam();
    ToneStream stream(kRateHz);
    stream.queueTone(frequencyHz, 0.0, 1.0);
    const auto samples = renderSamples(stream, kLead + kRateHz + 100);
    EXPECT_EQ(firstSound(samples, 0), kLead);
    // Two sign changes a period; the fade-in and the start may cost one.
    EXPECT_NEAR(signChanges(samples, kLead, kLead + kRateHz), 2.0 * frequencyHz, 2.0);
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    EXPECT_NEAR(peak, kAmp, kAmp * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SpeakerRange, ToneStreamPitch,
                         ::testing::Values(37.0, 50.0, 440.0, 1193182.0 / 1193.0, 4000.0),
                         [](const testing::TestParamInfo<double>& point) {
                             return std::to_string(static_cast<int>(point.param)) + "Hz";
                         });

TEST(ToneStream, SilenceWhereNothingOrZeroHertzIsQueued) {
    ToneStream stream(kRateHz);
    for (float sample : renderSamples(stream, 1000)) ASSERT_EQ(sample, 0.0f);
    stream.queueTone(0.0, 0.0, 0.1);
    for (float sample : renderSamples(stream, 8000)) ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(stream.renderedSamples(), 9000);
}

TEST(ToneStream, JoinedTonesSoundAsOneWithTheirPhaseCarriedOver) {
    // Ten short tones end to end must give exactly the samples of one long tone: no gap, no
    // fade and no restart of the wave at the joins, and no drift from rounding their lengths.
    const double toneSeconds = 0.5 * 65536.0 / 1193182.0;
    ToneStream joined(kRateHz);
    double start = 0.0;
    for (int i = 0; i < 10; ++i) {
        joined.queueTone(440.0, start, toneSeconds);
        start += toneSeconds;
    }
    ToneStream single(kRateHz);
    single.queueTone(440.0, 0.0, 10 * toneSeconds);
    const auto total = kLead + static_cast<std::size_t>(std::lround(start * kRateHz)) + 100;
    const auto a = renderSamples(joined, total);
    const auto b = renderSamples(single, total);
    for (std::size_t i = 0; i < total; ++i) ASSERT_FLOAT_EQ(a[i], b[i]) << "sample " << i;
}

TEST(ToneStream, ChangeOfPitchNeitherFadesNorSteps) {
    // 440 Hz for 0.101 s ends in the low half of a period, so a wave that restarted at the
    // join would jump straight from low to high.
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 0.101);
    stream.queueTone(660.0, 0.101, 0.1);
    const auto samples = renderSamples(stream, kLead + kRateHz / 4);
    const std::size_t join = kLead + 4848;
    // A fade at the join would leave a run of quiet samples; a zero crossing leaves at most one.
    EXPECT_LE(longestQuietRun(samples, join - 400, join + 400), 1u);
    // A band-limited edge moves at most 1.5 A from one sample to the next; a step moves 2 A.
    float largestStep = 0.0f;
    for (std::size_t i = join - 400; i < join + 400; ++i) {
        largestStep = std::max(largestStep, std::fabs(samples[i + 1] - samples[i]));
    }
    EXPECT_LT(largestStep, 1.6f * kAmp);
    EXPECT_NEAR(signChanges(samples, join, join + 4800), 132.0, 2.0);
}

TEST(ToneStream, EdgesAreBandLimited) {
    // A plain square wave jumps from -A to +A between two samples; the band-limited one has
    // a sample part way at every edge.
    ToneStream stream(kRateHz);
    stream.queueTone(1000.0, 0.0, 0.1);
    const auto samples = renderSamples(stream, kLead + kRateHz / 10);
    int edges = 0;
    for (std::size_t i = kLead + kRamp; i + 1 < samples.size(); ++i) {
        if ((samples[i] < 0.0f) == (samples[i + 1] < 0.0f)) continue;
        ++edges;
        EXPECT_LT(std::min(std::fabs(samples[i]), std::fabs(samples[i + 1])), 0.8f * kAmp)
            << "edge at sample " << i;
    }
    EXPECT_GT(edges, 190);
}

TEST(ToneStream, FadesInAndOutOverAFewSamples) {
    ToneStream stream(kRateHz);
    stream.queueTone(100.0, 0.0, 0.01);  // 480 samples, high for the first 240
    const auto samples = renderSamples(stream, kLead + 1000);
    const std::size_t end = kLead + 480;
    EXPECT_LT(std::fabs(samples[kLead + 1]), kAmp * 0.2f);
    EXPECT_NEAR(samples[kLead + kRamp + 10], kAmp, 1e-6f);
    // After the end the level falls away instead of stopping dead, and then stays at zero.
    EXPECT_GT(std::fabs(samples[end]), 0.0f);
    EXPECT_LT(std::fabs(samples[end + kRamp / 2]), kAmp * 0.6f);
    for (std::size_t i = end + kRamp; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
    }
}

TEST(ToneStream, LaterStartInsertsThatMuchSilence) {
    // As in a real run, the second tone is queued when its start has come on the program's
    // clock, with the first one's sound still under way in the stream.
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 0.1);
    auto samples = renderSamples(stream, 6240);
    stream.queueTone(440.0, 0.13, 0.1);
    const auto rest = renderSamples(stream, kRateHz / 4);
    samples.insert(samples.end(), rest.begin(), rest.end());
    EXPECT_EQ(firstSound(samples, kLead + 4800 + kRamp), kLead + 4800 + 1440);
}

TEST(ToneStream, ToneAfterTheStreamRanDryStartsAfreshWithTheLead) {
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 0.1);
    renderSamples(stream, 9000);
    stream.queueTone(440.0, 0.13, 0.1);  // its place in the stream is already past
    stream.queueTone(440.0, 0.23, 0.1);  // and this one joins it where it now ends
    const auto samples = renderSamples(stream, kLead + 9600);
    EXPECT_EQ(firstSound(samples, 0), kLead);
    EXPECT_LE(longestQuietRun(samples, kLead + kRamp, kLead + 9600), 1u);
}

TEST(ToneStream, FirstToneStartsWithTheLeadAfterIdling) {
    ToneStream stream(kRateHz);
    renderSamples(stream, 3000);
    stream.queueTone(440.0, 2.5, 0.1);
    EXPECT_EQ(firstSound(renderSamples(stream, kLead + 100), 0), kLead);
}

TEST(ToneStream, LatencyOfALateStartIsCapped) {
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 0.1);
    renderSamples(stream, kLead + 4800);
    stream.queueTone(440.0, 60.0, 0.1);
    const auto samples = renderSamples(stream, kRateHz);
    const auto capSamples =
        static_cast<std::size_t>(std::lround(ToneStream::kMaxLatencySeconds * kRateHz));
    EXPECT_EQ(firstSound(samples, kRamp), capSamples);
}

TEST(ToneStream, ClearStopsTheSoundAtOnce) {
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 10.0);
    renderSamples(stream, kLead + 1000);
    stream.clear();
    const auto samples = renderSamples(stream, 1000);
    EXPECT_GT(std::fabs(samples[0]), 0.0f);
    for (std::size_t i = kRamp; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
    }
}

// The device closes after silence and the next tone reopens it: the stream says when nothing is
// left to hear, and a cleared stream starts the next tone after its own lead, however long it
// was not rendered.
TEST(ToneStreamIdle, SilentOnceAllIsHeardAndANewTimelineAfterClearing) {
    const double leadSeconds = 0.0137;
    const auto lead = static_cast<std::size_t>(std::lround(leadSeconds * kRateHz));
    ToneStream stream(kRateHz, leadSeconds);
    EXPECT_TRUE(stream.silent());
    stream.queueTone(440.0, 0.0, 0.01);
    stream.queueTone(0.0, 0.01, 0.01);  // a melody's rest is still something to play
    EXPECT_FALSE(stream.silent());
    const auto first = renderSamples(stream, lead + 480);
    EXPECT_EQ(firstSound(first, 0), lead);
    EXPECT_FALSE(stream.silent());
    renderSamples(stream, 480 + kRamp);
    EXPECT_TRUE(stream.silent());
    // Closed for a while (nothing rendered), then cleared and opened for a tone at 5 s.
    stream.clear();
    stream.queueTone(440.0, 5.0, 0.01);
    const auto again = renderSamples(stream, lead + 100);
    EXPECT_EQ(firstSound(again, 0), lead);
}

// A device that renders slower than the program's clock runs: after a silence the next tone
// still starts one lead after it is queued, not later by all the drift so far.
TEST(ToneStreamIdle, AfterSilenceATonesWaitIsTheLeadWhateverTheDrift) {
    ToneStream stream(kRateHz);
    stream.queueTone(440.0, 0.0, 0.1, 0.0);
    renderSamples(stream, kLead + 4800 + kRamp);  // the tone, heard to its end
    // 2 s later on the program's clock, though the device rendered only 1 s of silence.
    renderSamples(stream, kRateHz - kLead - 4800 - kRamp);
    stream.queueTone(440.0, 2.0, 0.1, 2.0);
    const auto samples = renderSamples(stream, kRateHz);
    EXPECT_EQ(firstSound(samples, 0), kLead);
    // A tone asked for 5 ms ahead of now (its pass is due then) waits that much longer.
    renderSamples(stream, kRateHz);
    stream.queueTone(440.0, 4.005, 0.1, 4.0);
    EXPECT_EQ(firstSound(renderSamples(stream, kRateHz), 0), kLead + 240);
}

}  // namespace

// --- Devices whose callbacks are timed -------------------------------------------------------

// An audio device as the stream meets it: `burst` periods taken at once when it starts (its
// queue filled), then one period every period on the dot, or a fraction slower. Every sample is
// kept with the time it is played: a device with a queue of q periods plays what a callback
// renders q - 1 periods after the callback.
struct TimedDevice {
    static constexpr int kPeriod = 480;
    TimedDevice(ToneStream& tones, int periodsAtOnce, double slower)
        : stream(tones), burst(periodsAtOnce), slowness(slower) {}
    ToneStream& stream;
    int burst;
    double slowness;  // 0.01: one per cent slower than its rate
    double startSeconds = 0.0;
    double firstDelaySeconds = 0.0;  // its thread's first callback comes this much later
    long callbacks = 0;
    std::vector<float> samples;
    std::vector<double> playedSeconds;

    double callbackSeconds(long k) const {
        const double period = kPeriod / static_cast<double>(kRateHz) * (1.0 + slowness);
        return startSeconds + firstDelaySeconds +
               (k < burst ? 0.0 : static_cast<double>(k - burst + 1) * period);
    }
    void start(double seconds, double firstDelay = 0.0) {
        startSeconds = seconds;
        firstDelaySeconds = firstDelay;
        callbacks = 0;
        stream.deviceStarted(seconds);
    }
    // Runs every callback due by `seconds`.
    void runUntil(double seconds) {
        while (callbackSeconds(callbacks) <= seconds) {
            const double at = callbackSeconds(callbacks);
            std::vector<float> out(kPeriod);
            stream.render(out, at);
            const double playFrom =
                at + (burst - 1) * kPeriod / static_cast<double>(kRateHz) * (1.0 + slowness);
            for (int i = 0; i < kPeriod; ++i) {
                samples.push_back(out[static_cast<std::size_t>(i)]);
                playedSeconds.push_back(playFrom + i / static_cast<double>(kRateHz));
            }
            ++callbacks;
        }
    }
};

// The stretches of sound heard from `from` on, split at silences of 1 ms or more.
std::vector<std::pair<std::size_t, std::size_t>> heardStretches(const std::vector<float>& samples,
                                                                std::size_t from) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] == 0.0f) continue;
        if (!out.empty() && i - out.back().second < 48) {
            out.back().second = i + 1;
        } else {
            out.emplace_back(i, i + 1);
        }
    }
    return out;
}

// A jump (four half-tick tones back to back) from a key at `keySeconds`, each tone queued when
// the previous one has ended on the program's clock, the program waking `lateSeconds` late.
void playJump(TimedDevice& device, double keySeconds, double lateSeconds) {
    const double stepSeconds = 0.5 * 65536.0 / 1193182.0;
    double start = keySeconds;
    double now = keySeconds;
    for (int step = 0; step < 4; ++step) {
        device.runUntil(now);
        device.stream.queueTone(50.0, start, stepSeconds, now, now);
        start += stepSeconds;
        now = start + lateSeconds;
    }
    device.runUntil(start + 0.1);
}

// The first tone after silence sounds with the tones after it as one stretch, on a device that
// renders its period ahead and on one that fills a queue of two periods and renders 30 ms ahead,
// on a device that ran silent for a while, on one just opened again by the key (its first
// callback a while later), and on one a per cent slow; and it follows the key by the same
// delay whenever the key comes.
TEST(ToneStreamTimedDevice, AJumpAfterSilenceSoundsWholeAndFollowsItsKeyByOneDelay) {
    struct Case {
        const char* name;
        int burst;
        double slowness;
        bool reopened;
    };
    const Case cases[] = {
        {"one period ahead, open", 1, 0.0, false},
        {"one period ahead, reopened", 1, 0.0, true},
        {"one per cent slow, open", 1, 0.01, false},
        {"strict, two-period queue, open", 3, 0.0, false},
        {"strict, two-period queue, reopened", 3, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToneStream stream(kRateHz, 0.013);
        TimedDevice device(stream, c.burst, c.slowness);
        device.start(0.0);
        // The intro's tones heard once, so the device has been seen to start.
        playJump(device, 0.1, 0.0005);
        std::vector<double> delays;
        double key = 1.0;
        for (int jump = 0; jump < 12; ++jump) {
            key += 0.3 + 0.0008 * jump;  // the keys at every phase of the device's period
            if (c.reopened) {
                key += 1.5;
                device.runUntil(key - 1.2);
                stream.clear();  // closed after a second of silence ...
                // ... and opened again by the key, its first callback up to a period later
                device.start(key, 0.0009 * (jump % 12));
            }
            const std::size_t from = device.samples.size();
            playJump(device, key, 0.001);
            const auto stretches = heardStretches(device.samples, from);
            ASSERT_EQ(stretches.size(), 1u) << "jump " << jump;
            const std::size_t length = stretches[0].second - stretches[0].first;
            EXPECT_NEAR(static_cast<double>(length), 4 * 0.5 * 65536.0 / 1193182.0 * kRateHz,
                        kRamp + 2);
            delays.push_back(device.playedSeconds[stretches[0].first] - key);
        }
        const auto [least, most] = std::minmax_element(delays.begin(), delays.end());
        EXPECT_LE(*most - *least, 0.0003);
        if (c.burst == 1) {
            // One period, which the device may have just taken, and the room for waking late;
            // on the slow device what it fell behind over the last tenth of a second.
            EXPECT_LE(*most, 0.0101 + ToneStream::kWakeSlackSeconds + 0.1 * c.slowness + 0.0001);
        }
    }
}
