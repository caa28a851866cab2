#include "backends/window/caption_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "backends/sdl/window_size.h"
#include "services/codepage.h"
#include "services/narration.h"
#include "services/screen_text.h"

namespace {

std::string describe(const WindowArea& area) {
    return std::to_string(area.x) + "," + std::to_string(area.y) + " " +
           std::to_string(area.width) + "x" + std::to_string(area.height);
}

// Where the picture and the strip go in windows a user makes: the whole scales, fullscreen on
// wide and on 4:3 screens, a window taller than the picture needs, one too small for a unit.
TEST(CaptionStrip, TakesItsBandBelowThePicture) {
    struct Case {
        int width;
        int height;
        bool captions;
        WindowArea picture;
        WindowArea strip;
    };
    const Case cases[] = {
        {640, 480, false, {0, 0, 640, 480}, {}},
        {1920, 1080, false, {240, 0, 1440, 1080}, {}},
        {640, 528, true, {0, 0, 640, 480}, {0, 480, 640, 48}},
        {1280, 1056, true, {0, 0, 1280, 960}, {0, 960, 1280, 96}},
        // Fullscreen on a wide screen: the picture gives up the strip's height.
        {1920, 1080, true, {305, 0, 1309, 982}, {305, 982, 1309, 98}},
        // On a 4:3 screen too.
        {1600, 1200, true, {73, 0, 1454, 1091}, {73, 1091, 1454, 109}},
        // A band below the picture wide enough: the picture keeps its size, the two centred.
        {1280, 1200, true, {0, 72, 1280, 960}, {0, 1032, 1280, 96}},
        // The window resized by hand, a little too narrow: the picture as wide as the window.
        {641, 600, true, {0, 36, 641, 480}, {0, 516, 641, 48}},
        {0, 0, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.captions ? " with captions" : ""));
        const WindowLayout layout = windowLayout(c.width, c.height, c.captions);
        EXPECT_EQ(describe(layout.picture), describe(c.picture));
        EXPECT_EQ(describe(layout.strip), describe(c.strip));
    }
}

// In every window size the strip lies below the picture, inside the window, with the picture
// 4:3 and no larger than without the strip.
TEST(CaptionStrip, FitsEveryWindowSize) {
    for (int width = 160; width <= 2600; width += 37) {
        for (int height = 120; height <= 2000; height += 41) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const WindowLayout with = windowLayout(width, height, true);
            const WindowLayout without = windowLayout(width, height, false);
            ASSERT_FALSE(with.picture.empty());
            EXPECT_EQ(with.strip.y, with.picture.y + with.picture.height);
            EXPECT_EQ(with.strip.x, with.picture.x);
            EXPECT_EQ(with.strip.width, with.picture.width);
            EXPECT_EQ(with.strip.height, captionStripHeight(with.picture.height));
            EXPECT_GE(with.picture.x, 0);
            EXPECT_GE(with.picture.y, 0);
            EXPECT_LE(with.picture.x + with.picture.width, width);
            EXPECT_LE(with.strip.y + with.strip.height, height);
            EXPECT_LE(std::abs(with.picture.width * 3 - with.picture.height * 4), 4);
            EXPECT_LE(with.picture.height, without.picture.height);
        }
    }
}

TEST(CaptionStrip, WindowSizesMakeRoomForIt) {
    EXPECT_EQ(scaledWindow(1, true), (WindowSize{640, 528}));
    EXPECT_EQ(scaledWindow(3, true), (WindowSize{1920, 1584}));
    EXPECT_EQ(scaledWindow(2, false), (WindowSize{1280, 960}));
    // As large a whole scale as fits the screen, strip and all.
    EXPECT_EQ(fitWindow(scaledWindow(3, true), {1920, 1080}, true), (WindowSize{1280, 1056}));
    EXPECT_EQ(fitWindow(scaledWindow(2, true), {1920, 1080}, true), (WindowSize{1280, 1056}));
    EXPECT_EQ(fitWindow(scaledWindow(2, true), {1280, 1000}, true), (WindowSize{640, 528}));
    // Below one unit: the largest picture whose strip fits too.
    EXPECT_EQ(fitWindow(scaledWindow(1, true), {800, 400}, true), (WindowSize{485, 400}));
}

Cue cueOf(CueKind kind, std::string text, double startSeconds, double endSeconds) {
    Cue cue;
    cue.kind = kind;
    cue.text = std::move(text);
    cue.startSeconds = startSeconds;
    cue.endSeconds = endSeconds;
    return cue;
}

using Lines = std::array<std::string, kCaptionLines>;

TEST(CaptionStrip, ShowsEachCaptionForAWhileTheNewestAtTheBottom) {
    CaptionStrip strip;
    // The screen's own texts are not captions.
    EXPECT_FALSE(strip.add(cueOf(CueKind::Speech, "Noch 'ne Runde", 0, 0), 0.0));
    EXPECT_EQ(strip.lines(), (Lines{"", ""}));
    EXPECT_TRUE(strip.add(cueOf(CueKind::Sound, "[Donner]", 10.0, 10.0), 1.0));
    EXPECT_EQ(strip.lines(), (Lines{"", "[Donner]"}));
    EXPECT_DOUBLE_EQ(strip.nextChangeSeconds(), 1.0 + CaptionStrip::kShownSeconds);
    EXPECT_TRUE(
        strip.add(cueOf(CueKind::Picture, "[Grüne Streifen am Boden: Fallen]", 11, 14), 2.0));
    EXPECT_EQ(strip.lines(), (Lines{"[Donner]", utf8ToCp437("[Grüne Streifen am Boden: Fallen]")}));
    EXPECT_FALSE(strip.expire(3.9));
    EXPECT_TRUE(strip.expire(4.0));
    EXPECT_EQ(strip.lines(), (Lines{"", utf8ToCp437("[Grüne Streifen am Boden: Fallen]")}));
    // A third pushes the oldest out.
    strip.add(cueOf(CueKind::Sound, "[Sprung]", 12, 12), 4.5);
    strip.add(cueOf(CueKind::Sound, "[Käfig fällt zu]", 13, 13), 4.6);
    EXPECT_EQ(strip.lines(), (Lines{"[Sprung]",
                                    "[K\x84"
                                    "fig f\x84llt zu]"}));
    // The same caption again moves to the bottom, its time anew; not a second copy.
    EXPECT_TRUE(strip.add(cueOf(CueKind::Sound, "[Sprung]", 14, 14), 5.0));
    EXPECT_EQ(strip.lines(), (Lines{"[K\x84"
                                    "fig f\x84llt zu]",
                                    "[Sprung]"}));
    EXPECT_FALSE(strip.add(cueOf(CueKind::Sound, "[Sprung]", 15, 15), 7.0));
    EXPECT_TRUE(strip.expire(7.6));
    EXPECT_EQ(strip.lines(), (Lines{"", "[Sprung]"}));
    EXPECT_FALSE(strip.expire(9.9));
    EXPECT_TRUE(strip.clear());
    EXPECT_FALSE(strip.clear());
    EXPECT_EQ(strip.nextChangeSeconds(), std::numeric_limits<double>::infinity());
}

// A long sound (a melody) keeps its caption while it lasts, and a second more.
TEST(CaptionStrip, KeepsACaptionWhileItsSoundLasts) {
    CaptionStrip strip;
    Cue march = cueOf(CueKind::Sound, "[Trauermarsch]", 20.0, 20.0);
    EXPECT_TRUE(strip.add(march, 5.0));
    march.endSeconds = 27.5;  // the run's end as the melody is queued
    EXPECT_FALSE(strip.add(march, 5.0));
    EXPECT_FALSE(strip.expire(13.4));
    EXPECT_TRUE(strip.expire(13.5));
}

// What is drawn reads back through the font as the lines given, centred, cut at 80 cells, and
// nothing is left of the lines drawn before.
TEST(CaptionStrip, DrawsItsLinesInTheScreenFont) {
    const std::string longest(90, 'x');
    Framebuffer strip{};
    drawCaptionStrip({"[Donner]", utf8ToCp437("[Zischen: Feuerringe] äöüß")}, strip);
    drawCaptionStrip({longest, utf8ToCp437("[Käfig fällt zu]")}, strip);
    for (std::size_t line = 0; line < kCaptionLines; ++line) {
        // The line's cells moved to the top row of a screen, where the font reader reads them.
        Framebuffer cells{};
        std::copy_n(strip.pixels.begin() + std::ptrdiff_t{kCaptionLineTop[line]} * kScreenWidth,
                    kCellHeight * kScreenWidth, cells.pixels.begin());
        const std::string read = readCells(cells, 1, 1, kTextColumns);
        EXPECT_EQ(read, line == 0
                            ? std::string(80, 'x')
                            : std::string(32, ' ') + "[Käfig fällt zu]" + std::string(32, ' '));
    }
}

}  // namespace
