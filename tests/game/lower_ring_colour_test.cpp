#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "game/objects/ring_trap.h"
#include "services/backends/headless/headless_backend.h"

namespace {

// Colour 13 is one no roll gives, so a ring in it can only be the colour kept from before.
constexpr int kKeptColour = 13;
constexpr int kRings = 30;

// Each ring's colour by the rule, from the same random sequence the console draws: 0 light red,
// 2 yellow, 3 red, and 1 the previous ring's colour.
std::vector<int> expectedRingColours(int previousColour, bool& someRingKeptItsColour) {
    HeadlessBackend backend;
    Console con(backend);
    std::vector<int> colours;
    someRingKeptItsColour = false;
    for (int i = 0; i < kRings; ++i) {
        const int roll = Console::roundToInt(con.random() * 3);
        if (roll == 1) someRingKeptItsColour = true;
        if (roll == 0) previousColour = 12;
        if (roll == 2) previousColour = 14;
        if (roll == 3) previousColour = 4;
        colours.push_back(previousColour);
    }
    return colours;
}

TEST(RingTrapColours, EachRingFollowsItsRollAndARollOfOneKeepsThePreviousColour) {
    bool someRingKeptItsColour = false;
    const std::vector<int> colours = expectedRingColours(kKeptColour, someRingKeptItsColour);
    ASSERT_TRUE(someRingKeptItsColour) << "the random sequence must exercise the kept colour";

    // The burst on a fresh console, with the picture taken when the thirtieth ring is shown.
    HeadlessBackend backend;
    std::optional<Framebuffer> allRings;
    backend.onPresent = [&](int frame, const Framebuffer& screen, int) {
        if (frame == kRings) allRings = screen;
    };
    ConsoleSettings settings;
    settings.headless = true;
    Console con(backend, settings);
    Game g(con);
    const auto trap = static_cast<std::size_t>(kRoom4RingTrap14.id);
    g.program.ringColour[trap] = kKeptColour;
    g.figureCol = kRoom4RingTrap14.column;
    burstRingTrap(g, kRoom4RingTrap14);
    ASSERT_TRUE(allRings.has_value());

    // The same thirty rings drawn by hand in the expected colours.
    HeadlessBackend drawnBackend;
    Console drawn(drawnBackend);
    for (int r = 1; r <= kRings; ++r) drawn.drawEllipse(108, 303, r, colours[r - 1]);
    EXPECT_TRUE(allRings->pixels == drawn.screen().pixels);
    EXPECT_EQ(g.program.ringColour[trap], colours.back());
}

}  // namespace
