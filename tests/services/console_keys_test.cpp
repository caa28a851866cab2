#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/headless_run.h"
#include "services/console.h"
#include "services/key_queue.h"
#include "services/screen_text.h"
#include "tests/support/recording_backend.h"

namespace {

KeyScript scriptOf(const std::vector<ScriptedKey>& keys) {
    return KeyScript{keys};
}

TEST(KeyQueue, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
    KeyQueue queue;
    for (int round = 0; round < 3; ++round) {  // rounds move the ring's start around
        for (int i = 0; i < 15; ++i) EXPECT_TRUE(queue.push(std::string(1, char('a' + i))));
        EXPECT_FALSE(queue.push("z"));
        EXPECT_EQ(queue.size(), 15u);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(queue.pop(), std::string(1, char('a' + i)));
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(queue.pop(), "");
        queue.push("x");
        EXPECT_EQ(queue.pop(), "x");
    }
}

class ConsoleKeys : public ::testing::Test {
  protected:
    std::vector<std::string> trace;

    void collect(Console& con) {
        con.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }
};

TEST_F(ConsoleKeys, ScriptedKeysArriveAtTheirPollAndAreTraced) {
    RecordingBackend backend;
    ConsoleSettings settings;
    settings.script = scriptOf({{3, "x"}, {5, " "}, {6, "\r"}});
    settings.recordKeys = true;
    Console con(backend, settings);
    collect(con);
    std::vector<std::string> keys;
    keys.reserve(7);
    for (int i = 0; i < 7; ++i) keys.push_back(con.pollKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"", "", "x", "", " ", "\r", ""}));
    EXPECT_EQ(trace, (std::vector<std::string>{"key x", "key  ", "key \\n"}));
    const std::vector<ScriptedKey> recorded = con.recordedKeys().keys();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].poll, 3);
    EXPECT_EQ(recorded[1].key, " ");
    EXPECT_EQ(recorded[2].poll, 6);
}

TEST_F(ConsoleKeys, LiveKeysCountOnlyOnceTheScriptIsUsedUp) {
    RecordingBackend backend;
    backend.liveKey = "z";
    ConsoleSettings settings;
    settings.script = scriptOf({{12, "a"}});
    settings.pollIntervalSeconds = kPollBatchSeconds;  // every poll waits, and types "z"
    Console con(backend, settings);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(con.pollKey(), "") << i;
    EXPECT_EQ(con.pollKey(), "a");
    EXPECT_EQ(con.pollKey(), "z");
}

TEST_F(ConsoleKeys, HeadlessRunStopsAtTheSettlePollsThIdlePollAfterTheScript) {
    struct Case {
        std::vector<ScriptedKey> keys;
        int settlePolls;
        std::int64_t stopPoll;
    };
    const std::vector<Case> cases{{{}, 5, 5}, {{{3, "a"}}, 5, 8}, {{{2, "a"}, {40, "b"}}, 5, 45}};
    for (const Case& c : cases) {
        RecordingBackend backend;
        ConsoleSettings settings;
        settings.script = scriptOf(c.keys);
        settings.headless = true;
        settings.settlePolls = c.settlePolls;
        Console con(backend, settings);
        std::string typed;
        while (!con.stopped()) typed += con.pollKey();
        EXPECT_EQ(con.pollCount(), c.stopPoll);
        EXPECT_EQ(typed.size(), c.keys.size());
        EXPECT_EQ(con.waitForKey(), "");
        EXPECT_EQ(con.pollCount(), c.stopPoll);
    }
}

TEST_F(ConsoleKeys, IdlePollsKeepTheirPaceInBatches) {
    RecordingBackend backend;
    Console con(backend);  // 1 ms a poll
    for (int i = 0; i < 1000; ++i) con.pollKey();
    // The polls after the last whole batch ran ahead of the clock in the batch that the next
    // wait ends.
    const auto batches = static_cast<std::size_t>(1.0 / kPollBatchSeconds + 1e-9);
    EXPECT_NEAR(backend.nowSeconds(), kPollBatchSeconds * static_cast<double>(batches), 1e-9);
    ASSERT_EQ(backend.waits.size(), batches);
    for (std::size_t i = 0; i < backend.waits.size(); ++i) {
        EXPECT_NEAR(backend.waits[i], kPollBatchSeconds * static_cast<double>(i + 1), 1e-9) << i;
    }
}

// A picture drawn by a pass that ran ahead in its batch is shown when that pass is due, unless
// it is only a little early; the passes keep their count and their schedule.
TEST_F(ConsoleKeys, APictureOfAPassThatRanAheadIsHeldToItsTime) {
    RecordingBackend backend;
    std::vector<double> shownAt;
    backend.onPresent = [&](int, const Framebuffer&, int) {
        shownAt.push_back(backend.nowSeconds());
    };
    Console con(backend);  // 1 ms a poll
    con.openScreen();
    for (int poll = 1; poll <= 30; ++poll) {
        con.pollKey();
        if (poll == 1 || poll == 12 || poll == 17) con.plotPoint(poll, 0, 15);
    }
    // The opened screen and pass 1's picture, one poll early, are shown at once; pass 12's is
    // held until it is due; pass 17's is 5 ms early and shown at once.
    const std::vector<double> expected{0.0, 0.0, 0.012, 0.012};
    ASSERT_EQ(shownAt.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(shownAt[i], expected[i], 1e-12);
    EXPECT_EQ(con.pollCount(), 30);
    EXPECT_NEAR(backend.nowSeconds(), 0.012, 1e-12);
}

// Every wait of an idle batch wakes a little late, as a real system's does; the passes keep to
// their schedule all the same, so a minute of idling runs its nominal count of passes. After a
// stall longer than a batch, or after a tone, the schedule starts again from then.
TEST_F(ConsoleKeys, IdlePassesKeepTheirRateWhenWaitsWakeLate) {
    RecordingBackend backend;
    backend.oversleepSeconds = 0.0003;
    Console con(backend);  // 1 ms a poll
    for (int i = 0; i < 60000; ++i) con.pollKey();
    // Within one batch plus the last oversleep of the nominal 60 s.
    EXPECT_NEAR(backend.nowSeconds(), 60.0, kPollBatchSeconds + 0.0003);
    EXPECT_LT(std::abs(backend.nowSeconds() / 60.0 - 1.0), 0.0005);
    // A tone in between: the polls start again from its end.
    con.playTone(440, 1);
    const double toneEnd = backend.nowSeconds();
    for (int i = 0; i < 1000; ++i) con.pollKey();
    EXPECT_NEAR(backend.nowSeconds(), toneEnd + 1.0, kPollBatchSeconds + 0.0003);
    // A stall of the whole machine is not made up in a burst.
    backend.oversleepSeconds = 0.5;
    const std::int64_t before = con.pollCount();
    const double stallStart = backend.nowSeconds();
    while (backend.nowSeconds() < stallStart + 0.5) con.pollKey();
    backend.oversleepSeconds = 0.0;
    for (int i = 0; i < 100; ++i) con.pollKey();
    EXPECT_LT(con.pollCount() - before, 200);
}

// A key typed in the middle of a batch is taken at once by the poll that waited, and a tone it
// starts sounds at once; the polls keep their schedule as if the key had come at the end of
// its batch, so the pass rate stays the same however the keys come.
TEST_F(ConsoleKeys, AKeyEndsTheBatchAtOnceAndThePollsKeepTheirSchedule) {
    struct Case {
        double typedAtSeconds;
        std::int64_t takenAtPoll;
    };
    for (const Case c : {Case{0.0305, 48}, Case{0.0415, 48}, Case{0.0500, 96}}) {
        RecordingBackend backend;
        backend.typedKey = "q";
        backend.typedAtSeconds = c.typedAtSeconds;
        Console con(backend);  // 1 ms a poll
        std::vector<std::int64_t> keyPolls;
        double toneSeconds = 0.0;
        for (int i = 0; i < 1000; ++i) {
            const std::size_t waitsBefore = backend.waits.size();
            if (!con.pollKey().empty()) {
                keyPolls.push_back(con.pollCount());
                EXPECT_NEAR(backend.nowSeconds(), c.typedAtSeconds, 1e-9);
                con.playTone(440, 1);
                EXPECT_NEAR(backend.tones.back().startSeconds, c.typedAtSeconds, 1e-9);
                toneSeconds = kTickSeconds;
                continue;
            }
            if (backend.waits.size() == waitsBefore) continue;
            // Each wait ends at its poll's place on the schedule: 1 ms a poll, plus the tone.
            EXPECT_NEAR(backend.waits.back(),
                        0.001 * static_cast<double>(con.pollCount()) + toneSeconds, 1e-9)
                << c.typedAtSeconds << " at poll " << con.pollCount();
        }
        EXPECT_EQ(keyPolls, std::vector<std::int64_t>{c.takenAtPoll}) << c.typedAtSeconds;
    }
}

// A key typed ahead while the program was busy (here during the tone a key from idle started)
// is the first poll's after it, at once, as the headless clock gives it: what it draws is shown
// then, not held for the passes the batch that the first key ended had still to run.
TEST_F(ConsoleKeys, AKeyTypedAheadActsAtTheFirstPollAfterTheBusyTime) {
    for (const double typedAtSeconds : {0.0305, 0.0415}) {
        RecordingBackend backend;
        backend.typedKey = "q";
        backend.typedAtSeconds = typedAtSeconds;
        Console con(backend);  // 1 ms a poll, in batches of 48 ms
        std::string key;
        while (key.empty()) key = con.pollKey();
        ASSERT_EQ(key, "q");
        backend.liveKey = "a";  // typed during the tone
        con.playTone(50, 0.5);
        backend.liveKey.clear();
        const double busyUntil = typedAtSeconds + 0.5 * kTickSeconds;
        ASSERT_NEAR(backend.nowSeconds(), busyUntil, 1e-9);
        EXPECT_EQ(con.pollKey(), "a") << typedAtSeconds;
        con.plotPoint(10, 10, 15);
        con.presentIfChanged();
        EXPECT_NEAR(backend.nowSeconds(), busyUntil, 1e-9) << typedAtSeconds;
        con.playTone(50, 0.5);
        EXPECT_NEAR(backend.tones.back().startSeconds, busyUntil, 1e-9) << typedAtSeconds;
    }
}

HeadlessRun typeLine(const std::vector<ScriptedKey>& keys, int row, int col,
                     std::string_view prompt, std::string& line) {
    HeadlessRunSettings settings;
    settings.script = scriptOf(keys);
    settings.settlePolls = 20;
    return runHeadless(
        [&](Console& con) {
            con.openScreen();
            con.setTextColour(14);
            line = con.readLine(row, col, prompt);
        },
        settings);
}

TEST(ConsoleReadLine, EchoesEditsAndReturnsTheLineAsUtf8) {
    std::string line;
    const HeadlessRun run = typeLine({{1, "J"},
                                      {2, "x"},
                                      {3, "\x08"},
                                      {4, "\x84"},                 // ä
                                      {5, std::string("\0H", 2)},  // an arrow: no character
                                      {6, "\x1b"},
                                      {8, "\x08"},
                                      {9, "a"},
                                      {10, "\r"},
                                      {11, "n"}},
                                     11, 25, "Noch? ", line);
    EXPECT_EQ(line, "Ja");
    EXPECT_EQ(readCells(run.screen, 11, 25, 9), "Noch? Ja ");
    EXPECT_EQ(run.trace.back(), "line Ja");

    const HeadlessRun umlauts =
        typeLine({{1, "\x84"}, {2, "\x99"}, {3, "\xE1"}, {4, "\r"}}, 2, 1, "", line);
    EXPECT_EQ(line, "äÖß");
    EXPECT_EQ(readCells(umlauts.screen, 2, 1, 4), "äÖß ");
}

TEST(ConsoleReadLine, EchoStopsAtColumnEighty) {
    std::string line;
    std::vector<ScriptedKey> keys;
    keys.reserve(8);
    for (int i = 0; i < 6; ++i) keys.push_back({i + 1, std::string(1, char('1' + i))});
    keys.push_back({7, "\x08"});
    keys.push_back({8, "9"});
    keys.push_back({9, "\r"});
    const HeadlessRun run = typeLine(keys, 5, 75, "ab", line);
    EXPECT_EQ(line, "1239");
    EXPECT_EQ(readCells(run.screen, 5, 75, 6), "ab1239");
    EXPECT_EQ(readCells(run.screen, 6, 1, 80), std::string(80, ' '));
}

TEST(ConsoleReadLine, ReturnsEmptyWhenTheRunStopsBeforeEnter) {
    std::string line = "unchanged";
    const HeadlessRun run = typeLine({{1, "a"}}, 1, 1, "> ", line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(run.trace, (std::vector<std::string>{"key a"}));
}

}  // namespace

// While a picture builds up visibly, every drawing is shown and takes its time on the clock;
// nothing is polled, and keys typed meanwhile wait in the type-ahead buffer in order.
TEST_F(ConsoleKeys, VisibleDrawingShowsEachDrawingAndKeepsTypedKeys) {
    RecordingBackend backend;
    std::vector<double> shownAt;
    backend.onPresent = [&](int, const Framebuffer&, int) {
        shownAt.push_back(backend.nowSeconds());
    };
    Console con(backend);
    con.openScreen();
    con.drawLine(0, 0, 5, 0, 3);  // drawn whole, shown with the next
    con.beginVisibleDrawing();
    backend.liveKey = "k";
    con.drawBox(1, 1, 9, 9, 4);
    backend.liveKey = "l";
    con.fillBox(2, 2, 3, 3, 5);
    backend.liveKey.clear();
    con.printAt(2, 1, "ab");
    con.plotPoint(20, 20, 6);
    con.drawEllipse(100, 100, 10, 7);
    con.floodFill(100, 100, 8, 7);
    con.drawLineTo(30, 30, 9);
    con.clearScreen();
    con.endVisibleDrawing();
    con.drawLine(0, 0, 5, 0, 3);
    EXPECT_EQ(con.pollCount(), 0);
    ASSERT_EQ(shownAt.size(), 8u);
    for (std::size_t i = 0; i < shownAt.size(); ++i) {
        EXPECT_NEAR(shownAt[i], static_cast<double>(i) * kVisibleDrawingSeconds, 1e-12) << i;
    }
    EXPECT_NEAR(con.nowSeconds(), 8 * kVisibleDrawingSeconds, 1e-12);
    // Drawing again takes no time once the build-up has ended.
    con.drawBox(1, 1, 9, 9, 4);
    EXPECT_NEAR(con.nowSeconds(), 8 * kVisibleDrawingSeconds, 1e-12);
    EXPECT_EQ(con.pollKey(), "k");
    EXPECT_EQ(con.pollKey(), "l");
    EXPECT_EQ(con.pollKey(), "");
}
