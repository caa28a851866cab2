// A window that keeps the pictures of passes that ran ahead until they are due (as the SDL
// window does) never makes the program wait for one. Over the whole winning game every tone is
// then handed to the speaker no later than it starts, also those that join the run before them
// after a few passes (which a device that has played past their start can no longer join), the
// sound is the headless run's, and the same pictures come in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/game_state.h"
#include "game/game.h"
#include "services/console.h"
#include "services/key_script.h"
#include "tests/support/recording_backend.h"

namespace {

std::uint64_t hashOf(const Framebuffer& screen, int background) {
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ static_cast<std::uint64_t>(background);
    for (const std::uint8_t pixel : screen.pixels) hash = (hash ^ pixel) * 0x100000001b3ULL;
    return hash;
}

struct Handed {
    std::uint64_t hash;
    double dueSeconds;
};

class PictureBackend : public RecordingBackend {
  public:
    explicit PictureBackend(bool keeps) : keeps_(keeps) {}
    bool keepsPicturesUntilDue() const override { return keeps_; }
    void present(const Framebuffer& screen, int background) override {
        pictures.push_back({hashOf(screen, background), nowSeconds()});
    }
    void presentWhenDue(const Framebuffer& screen, int background, double dueSeconds) override {
        pictures.push_back({hashOf(screen, background), dueSeconds});
    }
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override {
        RecordingBackend::queueTone(frequencyHz, startSeconds, durationSeconds);
        handedAtSeconds.push_back(nowSeconds());
    }
    std::vector<Handed> pictures;
    std::vector<double> handedAtSeconds;  // the clock when each tone was handed over

  private:
    bool keeps_;
};

KeyScript winningGame() {
    std::ifstream in(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.rec");
    std::ostringstream text;
    text << in.rdbuf();
    const KeyScriptParse parsed = parseRecording(text.str());
    EXPECT_TRUE(parsed.script) << parsed.error;
    return parsed.script.value_or(KeyScript{});
}

void play(PictureBackend& backend) {
    ConsoleSettings settings;
    settings.script = winningGame();
    settings.headless = true;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    Console console(backend, settings);
    runGame(console);
}

TEST(KeptPictures, TheWinningGameHandsEveryToneOverByItsStartAndShowsTheSamePictures) {
    PictureBackend waiting(false);
    PictureBackend keeping(true);
    play(waiting);
    play(keeping);

    ASSERT_GT(keeping.tones.size(), 500U);
    ASSERT_EQ(keeping.tones.size(), waiting.tones.size());
    int lateBefore = 0;
    for (std::size_t i = 0; i < keeping.tones.size(); ++i) {
        const QueuedTone& tone = keeping.tones[i];
        EXPECT_EQ(tone.frequencyHz, waiting.tones[i].frequencyHz) << i;
        EXPECT_NEAR(tone.startSeconds, waiting.tones[i].startSeconds, 1e-9) << i;
        EXPECT_NEAR(tone.durationSeconds, waiting.tones[i].durationSeconds, 1e-12) << i;
        EXPECT_LE(keeping.handedAtSeconds[i], tone.startSeconds + 1e-9) << "tone " << i;
        if (waiting.handedAtSeconds[i] > waiting.tones[i].startSeconds + 0.001) ++lateBefore;
    }
    // Waiting for the pictures, the joined runs' tones came some milliseconds after their start.
    EXPECT_GT(lateBefore, 5);

    ASSERT_EQ(keeping.pictures.size(), waiting.pictures.size());
    for (std::size_t i = 0; i < keeping.pictures.size(); ++i) {
        EXPECT_EQ(keeping.pictures[i].hash, waiting.pictures[i].hash) << "picture " << i;
    }
}

// A key typed while a picture of a pass that ran ahead is kept (a random event's, drawn in an
// idle batch) is taken at once, not after that picture is due.
TEST(KeptPictures, AKeyIsTakenAtOnceWhileAPictureOfAPassAheadIsKept) {
    struct Case {
        bool keeps;
        double takenAtSeconds;
    };
    for (const Case c : {Case{true, 0.010}, Case{false, 0.030}}) {
        PictureBackend backend(c.keeps);
        backend.typedKey = "q";
        backend.typedAtSeconds = 0.010;
        Console con(backend);  // 1 ms a poll, in batches of 48 ms
        con.openScreen();
        std::string key;
        while (key.empty()) {
            key = con.pollKey();
            if (con.pollCount() == 30) con.plotPoint(5, 5, 14);  // 30 ms ahead
        }
        EXPECT_EQ(key, "q") << c.keeps;
        EXPECT_NEAR(backend.nowSeconds(), c.takenAtSeconds, 1e-9) << c.keeps;
        ASSERT_FALSE(backend.pictures.empty());
        EXPECT_NEAR(backend.pictures.back().dueSeconds, 0.030, 1e-9) << c.keeps;
    }
}

}  // namespace
