// Reduced flashes: a program that flashes the whole screen ten times a second is shown with no
// more than three flashes a second, and nothing else of the run changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "services/console.h"

namespace {

struct Shown {
    double seconds;
    int colour;  // of the top left pixel
};

struct FlashingRun {
    std::vector<Shown> shown;
    std::vector<std::string> trace;
    double seconds = 0;
};

// White and black in turn, a picture every tenth of a second for two seconds, then a red
// picture, black, and a long tone before the end.
FlashingRun runFlashing(bool reduced) {
    HeadlessBackend backend;
    FlashingRun run;
    backend.onPresent = [&](int, const Framebuffer& screen, int) {
        run.shown.push_back({backend.nowSeconds(), screen.pixels[0]});
    };
    ConsoleSettings settings;
    settings.reducedFlashes = reduced;
    Console con(backend, settings);
    con.setTraceSink([&run](std::string_view line) { run.trace.emplace_back(line); });
    constexpr double kTenthTicks = 0.1 / kTickSeconds;
    for (int i = 0; i < 20; ++i) {
        con.fillBox(0, 0, 639, 349, i % 2 == 0 ? 15 : 0);
        con.playTone(440, kTenthTicks);
    }
    for (const int colour : {4, 0, 15}) {
        con.fillBox(0, 0, 639, 349, colour);
        con.playTone(440, kTenthTicks);
    }
    con.playTone(440, 30 / kTickSeconds * 0.1);
    run.seconds = backend.nowSeconds();
    return run;
}

// Pictures that differ from the one before, within any second starting at a shown picture.
std::size_t mostChangesInASecond(const std::vector<Shown>& shown) {
    std::size_t most = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        std::size_t n = 0;
        for (std::size_t j = i; j < shown.size() && shown[j].seconds - shown[i].seconds < 1.0;
             ++j) {
            if (shown[j].colour != shown[j - 1].colour) ++n;
        }
        most = std::max(most, n);
    }
    return most;
}

TEST(ReducedFlashes, HoldPicturesToThreeFlashesASecondAndShowTheLastOne) {
    const FlashingRun full = runFlashing(false);
    const FlashingRun reduced = runFlashing(true);
    // As made: ten changes a second.
    EXPECT_GE(mostChangesInASecond(full.shown), 9u);
    // Reduced: at most six changes (three flashes) within any second.
    EXPECT_LE(mostChangesInASecond(reduced.shown), 6u);
    // No red picture within a second of leaving red: red comes and goes at most once a second.
    for (std::size_t i = 1; i < reduced.shown.size(); ++i) {
        if (reduced.shown[i - 1].colour == 4 && reduced.shown[i].colour != 4) {
            for (std::size_t j = 0; j + 1 < i; ++j) {
                if (reduced.shown[j].colour != 4 && reduced.shown[j + 1].colour == 4) {
                    EXPECT_GE(reduced.shown[i].seconds - reduced.shown[j + 1].seconds, 1.0);
                }
            }
        }
    }
    // The last picture is shown after all, and the run's sounds and clock are the same.
    ASSERT_FALSE(reduced.shown.empty());
    EXPECT_EQ(reduced.shown.back().colour, 15);
    EXPECT_EQ(reduced.trace, full.trace);
    EXPECT_DOUBLE_EQ(reduced.seconds, full.seconds);
}

}  // namespace
