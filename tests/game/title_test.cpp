// The title screen and its menu: the arrows, each item, and the reset on every build.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/flow/screens.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

GameRun fromTitle(const std::string& keys) {
    GameRunSettings settings;
    settings.keys = keys;
    return runGameFrom(Transfer::title(), settings);
}

bool arrowsOn(const Framebuffer& screen, int row) {
    return readCells(screen, row, 28, 1) == "►" && readCells(screen, row, 53, 1) == "◄";
}

TEST(Title, ShowsTheTitleCreditMenuAndNote) {
    const GameRun run = fromTitle("");
    const Framebuffer& s = run.end.screen;
    EXPECT_EQ(run.trace.lines.front(), "title");
    EXPECT_EQ(run.end.background, 1);
    EXPECT_EQ(readCells(s, 3, 30, 16), "MORVAX NIGHTFALL");
    EXPECT_EQ(readCells(s, 20, 4, 25), "(c) 1991 MOONVEX Software");
    EXPECT_EQ(readCells(s, 8, 31, 13), "Spiel starten");
    EXPECT_EQ(readCells(s, 10, 31, 20), "Steuerung und Gegner");
    EXPECT_EQ(readCells(s, 12, 31, 5), "Story");
    EXPECT_EQ(readCells(s, 14, 31, 13), "Zurück zu DOS");
    EXPECT_EQ(readCells(s, 16, 26, 26), "( Programmiert in Zentor )");
    EXPECT_TRUE(arrowsOn(s, 8));
    // The bands: colour k on row 50 + k above and on row 250 - k below; the stripe hangs below.
    for (int k = 2; k <= 15; ++k) {
        EXPECT_EQ(s.at(300, 50 + k), k);
        EXPECT_EQ(s.at(300, 250 - k), k);
        EXPECT_EQ(s.at(304 + k, 284), k);
    }
    // The credit line ends left of the stripe.
    EXPECT_EQ(s.at(305, 270), 0);
}

struct ShownFrame {
    Framebuffer screen;
    double seconds;
};

// One drawing of the build-up: the first pixel it draws and that pixel's colour.
struct BuildStep {
    std::string what;
    int x;
    int y;
    int colour;
};

// The frame's boxes, the bands, the title and the stripe, in the order they are drawn.
std::vector<BuildStep> buildSteps(const Framebuffer& finished) {
    std::vector<BuildStep> steps;
    for (int k = 1; k <= 15; ++k) steps.push_back({"box " + std::to_string(k), k, k, k});
    for (int k = 1; k <= 15; ++k) {
        steps.push_back({"upper band " + std::to_string(k), 16, 50 + k, k});
    }
    for (int k = 1; k <= 15; ++k) {
        steps.push_back({"lower band " + std::to_string(k), 16, 250 - k, k});
    }
    // The title's first lit pixel: in the first cell of row 3's text, column 30.
    BuildStep title{"title", -1, -1, 14};
    for (int y = 28; y < 42 && title.x < 0; ++y) {
        for (int x = 232; x < 240 && title.x < 0; ++x) {
            if (finished.at(x, y) == 14) title = {"title", x, y, 14};
        }
    }
    steps.push_back(title);
    for (int k = 2; k <= 15; ++k) steps.push_back({"stripe " + std::to_string(k), 304 + k, 249, k});
    return steps;
}

// Steps 3 to 7 of the title are shown drawing by drawing, each for the same short time; the
// credit line, the menu and the note come whole with the last picture.
TEST(Title, FrameBandsTitleAndStripeBuildUpOneDrawingAPicture) {
    std::vector<ShownFrame> frames;
    GameRunSettings settings;
    settings.onFrame = [&frames](const Framebuffer& screen, int, double seconds) {
        frames.push_back({screen, seconds});
    };
    const GameRun run = runGameFrom(Transfer::title(), settings);
    const std::vector<BuildStep> steps = buildSteps(run.end.screen);
    ASSERT_EQ(steps.size(), 60u);
    ASSERT_GE(steps[45].x, 0) << "no lit pixel of the title";
    ASSERT_EQ(frames.size(), steps.size() + 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BuildStep& step = steps[i];
        EXPECT_EQ(frames[i].screen.at(step.x, step.y), step.colour) << step.what << " drawn";
        if (i > 0) {
            EXPECT_NE(frames[i - 1].screen.at(step.x, step.y), step.colour)
                << step.what << " before its picture";
        }
        if (i + 1 < steps.size()) {
            const BuildStep& next = steps[i + 1];
            EXPECT_NE(frames[i].screen.at(next.x, next.y), next.colour)
                << next.what << " with " << step.what;
        }
        EXPECT_EQ(readCells(frames[i].screen, 8, 31, 13), "             ") << step.what;
    }
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].seconds - frames[i - 1].seconds, kVisibleDrawingSeconds, 1e-9)
            << "picture " << i;
    }
    // The whole build-up lasts about a second, and the finished title is the last picture.
    EXPECT_NEAR(frames.back().seconds - frames.front().seconds, 1.02, 1e-9);
    EXPECT_EQ(frames.back().screen.pixels, run.end.screen.pixels);
    EXPECT_TRUE(arrowsOn(frames.back().screen, 8));
    EXPECT_EQ(readCells(frames[59].screen, 3, 30, 16), "MORVAX NIGHTFALL");
}

// The build-up makes no poll: a key given to the first poll acts at once after it.
TEST(Title, TheFirstPollAfterTheBuildUpTakesTheKey) {
    const GameRun run = fromTitle(".");
    EXPECT_EQ(run.trace.starting("tone "), std::vector<std::string>{"tone 50 1"});
    EXPECT_TRUE(arrowsOn(run.end.screen, 10));
}

struct ArrowCase {
    const char* keys;
    int row;
    std::vector<std::string> tones;
};

// The arrows stop at the first and the last item; a refused move and any other key are silent.
TEST(Title, ArrowsMoveBetweenTheItemsAndStopAtTheEnds) {
    const std::string down = "tone 50 1";
    const std::string up = "tone 100 1";
    const std::array<ArrowCase, 6> cases{{
        {",", 8, {}},
        {".", 10, {down}},
        {"....", 14, {down, down, down}},
        {"...,", 12, {down, down, down, up}},
        {".,,", 8, {down, up}},
        {"PpQq>< \\n\\x00\\x50", 8, {}},
    }};
    for (const ArrowCase& c : cases) {
        const GameRun run = fromTitle(c.keys);
        EXPECT_EQ(run.trace.starting("tone "), c.tones) << c.keys;
        for (int row = 8; row <= 14; row += 2) {
            EXPECT_EQ(arrowsOn(run.end.screen, row), row == c.row) << c.keys << " row " << row;
            if (row != c.row) {
                EXPECT_EQ(readCells(run.end.screen, row, 28, 1), " ");
            }
        }
        EXPECT_EQ(run.trace.starting("room ").size(), 0u) << c.keys;
    }
}

TEST(Title, StartGivesRoomOneWithTheFigureOnItsStartCell) {
    GameRunSettings settings;
    settings.keys = "-";
    settings.setup = [](Game& g) {
        g.figureRow = 5;
        g.figureCol = 50;
    };
    const GameRun run = runGameFrom(Transfer::title(), settings);
    EXPECT_EQ(run.trace.rooms().back(), "room 1");
    EXPECT_EQ(run.end.figureRow, 22);
    EXPECT_EQ(run.end.figureCol, 2);
    EXPECT_EQ(run.end.background, 0);
    EXPECT_EQ(readCells(run.end.screen, 22, 2, 1), "Ω");
}

// The pages come back to a title drawn afresh, arrows on the first item.
TEST(Title, StoryAndControlsReturnToAFreshTitle) {
    struct Case {
        const char* keys;
        const char* page;
        std::size_t tones;  // the arrow moves before the page
    };
    const std::array<Case, 3> cases{
        {{".-x", "controls", 1}, {"..-.", "story", 2}, {"..-,", "story", 2}}};
    for (const Case& c : cases) {
        const GameRun run = fromTitle(c.keys);
        const int page = run.trace.indexOf(c.page);
        ASSERT_GT(page, run.trace.indexOf("title")) << c.keys;
        EXPECT_GT(run.trace.indexOf("title", page), page) << c.keys;
        EXPECT_TRUE(arrowsOn(run.end.screen, 8)) << c.keys;
        EXPECT_EQ(readCells(run.end.screen, 8, 31, 13), "Spiel starten");
        // The key that left the page moved no arrow on the new title.
        EXPECT_EQ(run.trace.starting("tone ").size(), c.tones) << c.keys;
    }
}

TEST(Title, QuitClearsToBlackAndEndsTheProgram) {
    const GameRun run = fromTitle("...-xx");
    ASSERT_TRUE(run.trace.has("quit"));
    EXPECT_EQ(run.trace.lines.back(), "quit");
    EXPECT_EQ(run.end.background, 0);
    for (const auto pixel : run.end.screen.pixels) ASSERT_EQ(pixel, 0);
}

// Whatever a game left behind, building the title starts a game's flags as the game must start:
// both levers up, room 5's trap armed, no fall or room 7 arrival pending, room 9's message and
// room 10's arrival flash still to come, and the figure at (22, 2).
TEST(Title, EveryBuildResetsTheFlags) {
    const auto leftovers = [](Game& g) {
        leaveEveryFlagOffItsStart(g);
        g.figureRow = 21;
        g.figureCol = 40;
    };
    const GameRun run = runGameFrom(Transfer::title(), {.setup = leftovers});
    const GameProgress& p = run.end.progress;
    EXPECT_EQ(p.room3LeverDown, 0);
    EXPECT_EQ(run.end.room<Room6State>().room6LeverDown, 0);
    EXPECT_EQ(p.room5TrapArmed, 1);
    EXPECT_EQ(p.shaftFallPending, 0);
    EXPECT_EQ(p.room7ArrivalPending, 0);
    EXPECT_EQ(run.end.room<Room9State>().hangedManMessagePending, 1);
    EXPECT_EQ(run.end.room<Room10State>().room10ArrivalPending, 1);
    EXPECT_EQ(run.end.figureRow, 22);
    EXPECT_EQ(run.end.figureCol, 2);
}

}  // namespace
