/*
 * Drives a Console against a recording backend and checks what it plays, traces, shows and
 * computes. Playing a tone queues it at the backend, sends a line to the trace sink and moves the
 * backend's simulated clock on, so the tests hold queue, trace and clock against one another.
 * Times are in seconds on that clock, while playTone takes its length in timer ticks of
 * kTickSeconds. The later tests cover a closed window, the place of frames in a headless run's
 * trace, and the number helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/headless_run.h"
#include "services/console.h"
#include "tests/support/recording_backend.h"

namespace {

class ConsoleSound : public ::testing::Test {
  protected:
    ConsoleSound() {
        con.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }

    // Declared before con, which is constructed from it: members are initialised in this order.
    // The sink is set in the constructor body, when trace exists too.
    RecordingBackend backend;
    Console con{backend};
    std::vector<std::string> trace;
};

TEST_F(ConsoleSound, ManyShortTonesAddUpWithoutDrift) {
    for (int i = 0; i < 100; ++i) con.playTone(50, 0.5);
    EXPECT_NEAR(backend.nowSeconds(), 50 * kTickSeconds, 1e-12);
    // Waits that return late do not push the tones later: the timeline runs on.
    backend.oversleepSeconds = 0.001;
    for (int i = 0; i < 100; ++i) con.playTone(50, 0.5);
    // Starts taken from the late clock would gather 1 ms a tone, 0.1 s in all. Laid end to end on
    // the timeline, only the last wait's 1 ms is left.
    EXPECT_NEAR(backend.nowSeconds(), 100 * kTickSeconds + 0.001, 1e-12);
    ASSERT_EQ(backend.tones.size(), 200u);
    for (std::size_t i = 0; i < backend.tones.size(); ++i) {
        const double start = 0.5 * kTickSeconds * static_cast<double>(i);
        EXPECT_NEAR(backend.tones[i].startSeconds, start, 1e-12) << i;
        EXPECT_DOUBLE_EQ(backend.tones[i].frequencyHz, kTimerClockHz / 23864.0);
    }
    EXPECT_EQ(trace, std::vector<std::string>(200, "tone 50 0.5"));
}

// The pitch is traced as a whole number with halves to even, so 37.5 and 38.5 both show as 38.
// Ticks keep six significant digits: 4/15 becomes 0.266667.
TEST_F(ConsoleSound, ToneTraceShowsTheRoundedPitchAndTheTicks) {
    struct Case {
        double frequencyHz, ticks;
        const char* line;
    };
    const Case cases[] = {{50, 0.5, "tone 50 0.5"},       {38, 4.0 / 15.0, "tone 38 0.266667"},
                          {37.5, 1, "tone 38 1"},         {38.5, 2, "tone 38 2"},
                          {800.4, 18.2, "tone 800 18.2"}, {1000, 0.25, "tone 1000 0.25"}};
    for (const Case& c : cases) con.playTone(c.frequencyHz, c.ticks);
    ASSERT_EQ(trace.size(), std::size(cases));
    for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(trace[i], cases[i].line);
}

// The pitch is the timer clock over a whole divisor, so a request is met only approximately. The
// steps widen with the pitch: near 20000 Hz neighbouring divisors lie over 300 Hz apart.
TEST_F(ConsoleSound, SpeakerSoundsTheNearestTimerDivisor) {
    struct Case {
        double requestedHz, divisor;
    };
    const Case cases[] = {{50, 23864}, {800, 1491}, {37, 32248}, {440, 2712}, {20000, 60}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(soundingFrequencyHz(c.requestedHz), kTimerClockHz / c.divisor)
            << c.requestedHz;
    }
    // Zero has no divisor and comes back as 0, the frequency a melody's silences carry in the
    // queue.
    EXPECT_EQ(soundingFrequencyHz(0), 0.0);
}

TEST_F(ConsoleSound, ATonePlayedAfterAPauseOfPollsStartsWhenThePollsAreDue) {
    con.playTone(440, 1);
    const double firstEnd = backend.nowSeconds();
    for (int i = 0; i < 8; ++i) con.pollKey();  // 8 ms: still "straight back"
    con.playTone(440, 1);
    // The second tone joins the first one's end instead of starting 8 ms later, so just two ticks
    // have passed in all.
    EXPECT_NEAR(backend.tones[1].startSeconds, firstEnd, 1e-12);
    EXPECT_NEAR(backend.nowSeconds(), 2 * kTickSeconds, 1e-12);
    // 40 ms of polls: a new start, after all of them, although the last polls of the pause
    // ran ahead of the clock in their batch.
    for (int i = 0; i < 40; ++i) con.pollKey();
    // The clock still lags behind the 40 polls here. The tone must start at the time they stand
    // for, not at this reading.
    EXPECT_LT(backend.nowSeconds(), 2 * kTickSeconds + 0.040 - 1e-6);
    con.playTone(440, 1);
    EXPECT_NEAR(backend.tones[2].startSeconds, 2 * kTickSeconds + 0.040, 1e-12);
    EXPECT_NEAR(backend.nowSeconds(), 3 * kTickSeconds + 0.040, 1e-12);
}

TEST_F(ConsoleSound, MelodyAlternatesNotesAndSilencesOnOneTimeline) {
    con.playMelody("t120 l4 o3 c d");
    EXPECT_EQ(trace, (std::vector<std::string>{"melody t120 l4 o3 c d"}));
    ASSERT_EQ(backend.tones.size(), 4u);
    // Carries the end of the previous entry along, so a gap or an overlap between notes and
    // silences fails.
    double end = 0.0;
    for (const QueuedTone& tone : backend.tones) {
        EXPECT_NEAR(tone.startSeconds, end, 1e-12);
        end = tone.startSeconds + tone.durationSeconds;
    }
    // A quarter at 120 a minute is half a second, 7/8 of it sounding.
    EXPECT_NEAR(backend.tones[0].durationSeconds, 0.4375, 1e-9);
    EXPECT_EQ(backend.tones[1].frequencyHz, 0.0);
    EXPECT_NEAR(backend.tones[1].durationSeconds, 0.0625, 1e-9);
    EXPECT_GT(backend.tones[2].frequencyHz, backend.tones[0].frequencyHz);
    // The silence after the last note is waited for as well: 2 * (0.4375 + 0.0625) seconds.
    EXPECT_NEAR(backend.nowSeconds(), 1.0, 1e-9);
}

// The commands before the "q" are valid, and the message still has to quote the whole string.
// EXPECT_DEATH makes the call in a child process, so the abort does not end the test run.
TEST(ConsoleSoundDeath, MalformedMelodyAbortsWithTheMelodyNamed) {
    RecordingBackend backend;
    Console con(backend);
    EXPECT_DEATH(con.playMelody("l4 c q"), "playMelody: .* in \"l4 c q\"");
}

TEST_F(ConsoleSound, BeepIsAQuarterSecondAtEightHundredHertz) {
    con.beep();
    // A beep leaves its own line and no "tone" line, though it is queued like a tone with its
    // pitch rounded to a divisor.
    EXPECT_EQ(trace, (std::vector<std::string>{"beep"}));
    ASSERT_EQ(backend.tones.size(), 1u);
    EXPECT_DOUBLE_EQ(backend.tones[0].frequencyHz, soundingFrequencyHz(800));
    EXPECT_DOUBLE_EQ(backend.tones[0].durationSeconds, 0.25);
    EXPECT_DOUBLE_EQ(backend.nowSeconds(), 0.25);
}

TEST_F(ConsoleSound, ClosingTheWindowStopsTheRunAndEverythingAfter) {
    con.openScreen();
    con.plotPoint(1, 1, 4);
    backend.closed = true;
    // The closed window is noticed during this call, after its line is traced; that is why one
    // tone line is expected at the end.
    con.playTone(440, 10);
    ASSERT_TRUE(con.stopped());
    // A copy, so that drawing after the stop could not change it along with the screen.
    const Framebuffer before = con.screen();
    const std::size_t tones = backend.tones.size();
    const double clock = backend.nowSeconds();
    const int frames = backend.framesShown();

    con.clearScreen();
    con.openScreen();
    con.setBackground(1);
    con.printAt(1, 1, "Hallo");
    con.drawLine(0, 0, 639, 349, 5);
    con.drawBox(0, 0, 639, 349, 5);
    con.fillBox(0, 0, 639, 349, 5);
    con.drawEllipse(320, 175, 100, 5);
    con.floodFill(300, 300, 5);
    con.plotPoint(2, 2, 5);
    con.playTone(440, 10);
    con.playMelody("c d e");
    con.beep();
    con.trace("room 3");
    con.presentIfChanged();
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(con.waitForKey(), "");
    EXPECT_EQ(con.readLine(1, 1, "?"), "");

    EXPECT_TRUE(con.screen().pixels == before.pixels);
    EXPECT_EQ(con.background(), 0);
    EXPECT_EQ(backend.tones.size(), tones);
    EXPECT_EQ(backend.nowSeconds(), clock);
    EXPECT_EQ(backend.framesShown(), frames);
    EXPECT_EQ(trace, (std::vector<std::string>{"tone 440 10"}));
}

TEST(ConsoleFrames, APictureIsShownOnlyWhenItChangedAndInTraceOrder) {
    HeadlessRunSettings settings;
    settings.traceFrames = true;
    // Without a script the first idle poll already ends the run, hence the single poll expected
    // below.
    settings.settlePolls = 1;
    const HeadlessRun run = runHeadless(
        [](Console& con) {
            con.openScreen();
            con.playTone(100, 1);  // shows the opened screen
            con.playTone(100, 1);  // nothing new
            con.plotPoint(3, 3, 0);
            con.playTone(100, 1);  // a pixel set to its own colour is no change
            con.setBackground(1);
            con.trace("blue");
            con.pollKey();  // shows the blue screen, then settles
        },
        settings);
    // A tone's line comes before the frame it brings up. The new background counts as a change
    // although no pixel was drawn, and its frame waits for the poll, after "blue".
    EXPECT_EQ(run.trace, (std::vector<std::string>{"tone 100 1", "frame 1", "tone 100 1",
                                                   "tone 100 1", "blue", "frame 2"}));
    EXPECT_EQ(run.background, 1);
    EXPECT_EQ(run.polls, 1);
}

TEST(ConsoleNumbers, RandomIsTheSameUniformSequenceEveryRun) {
    RecordingBackend first;
    RecordingBackend second;
    Console a(first);
    Console b(second);
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.random();
        EXPECT_EQ(x, b.random());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        values.push_back(x);
    }
    // Not stuck and spread over the whole range: every tenth of [0, 1) is hit.
    std::vector<int> tenths(10, 0);
    // 0.37 counts towards tenth 3; as x stays below 1, the index is at most 9.
    for (const double x : values) ++tenths[static_cast<std::size_t>(x * 10)];
    for (const int hits : tenths) EXPECT_GT(hits, 0);
}

TEST(ConsoleNumbers, RoundToIntTakesTheNearestAndHalvesToEven) {
    const std::pair<double, int> cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {-0.5, 0},
                                            {-1.5, -2}, {-2.5, -2}, {2.4, 2},    {2.6, 3},
                                            {-2.6, -3}, {7.0, 7},   {21.875, 22}};
    for (const auto& [x, expected] : cases) EXPECT_EQ(Console::roundToInt(x), expected) << x;
}

}  // namespace
