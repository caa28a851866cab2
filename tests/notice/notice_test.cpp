/*
 * Runs the notice screen without a window and checks what it leaves behind: the tones in the
 * trace, the cells and pixels of the last picture and the background colour. Four of the tests go
 * through runNotice, which hands a key text to runHeadless. With an empty text the screen is still
 * waiting at the end, so its full picture can be read; one key takes it to its cleared end. The
 * English test runs the built lesen program instead and compares its picture with the texts of
 * both languages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notice/notice_screen.h"
#include "runner/headless_run.h"
#include "services/screen_text.h"
#include "tests/support/language_screens.h"
#include "tests/support/trace.h"

namespace {

// No language is passed, so the screen speaks its default, which the heading test expects to be
// German.
HeadlessRun runNotice(const std::string& keys) {
    HeadlessRunSettings settings;
    settings.keys = keys;
    return runHeadless([](Console& con) { runNoticeScreen(con); }, settings);
}

TEST(NoticeScreen, UnderlineRisesByOneHertzPerCellForOneTickEach) {
    const HeadlessRun run = runNotice("");
    const Trace trace{run.trace};
    std::vector<TracedTone> rising;
    rising.reserve(28);
    // Cell i sounds 38 + i Hz, so the 28 cells climb from 38 to 65 Hz. Comparing whole lists also
    // catches a missing or an extra tone.
    for (int i = 0; i < 28; ++i) rising.push_back({38 + i, 1.0});
    EXPECT_EQ(trace.tones(), rising);
    EXPECT_TRUE(trace.starting("melody").empty());
    EXPECT_TRUE(trace.starting("beep").empty());
}

TEST(NoticeScreen, ShowsHeadingNoticeAndGreetingWhileWaiting) {
    const HeadlessRun run = runNotice("");
    const Framebuffer& s = run.screen;
    EXPECT_EQ(run.background, 1);
    EXPECT_EQ(readCells(s, 2, 15, 28),
              std::string(noticeScreenTexts(Language::German).front().text));
    std::string underline;
    // The line character is three bytes in UTF-8 but fills one cell, so it is appended 28 times;
    // std::string's repeat constructor takes only single bytes.
    for (int i = 0; i < 28; ++i) underline += "─";
    EXPECT_EQ(readCells(s, 3, 15, 28), underline);
    // The underline fills columns 15 to 42. The blanks at 14 and 43 prove that it is no longer
    // than that.
    EXPECT_EQ(readCells(s, 3, 14, 1), " ");
    EXPECT_EQ(readCells(s, 3, 43, 1), " ");
    EXPECT_EQ(readCells(s, 22, 5, 30), "Viel Spaß beim Spielen wünscht");
    EXPECT_EQ(readCells(s, 23, 5, 46), "der Autor und Programmierer : Oskar Nebelstein");
    EXPECT_EQ(readCells(s, 6, 5, 14), "Dieses Spiel d");
}

TEST(NoticeScreen, FaceHasBlueEyesRedPupilsAndBlueMouth) {
    const HeadlessRun run = runNotice("");
    const Framebuffer& s = run.screen;
    struct Point {
        int x, y, colour;
        const char* what;
    };
    const Point points[] = {
        {270, 175, 9, "face"},
        {300, 200, 9, "face beside the eyes"},
        {310, 200, 13, "face outline"},
        {263, 190, 0, "left eye"},
        {285, 183, 0, "right eye"},
        {255, 190, 12, "left pupil"},
        {285, 190, 12, "right pupil"},
        {270, 211, 1, "mouth"},
        {270, 209, 9, "above the mouth"},
    };
    for (const auto& p : points) EXPECT_EQ(s.at(p.x, p.y), p.colour) << p.what;
    // Index 0 inside the eyes shows the background's blue.
    EXPECT_EQ(displayedColour(s.at(263, 190), run.background).b, 0xAA);
}

TEST(NoticeScreen, AnyKeyEndsOnABlackClearedScreen) {
    // The doubled backslashes leave the escapes for the key text's reader. The last entry spells
    // two bytes, yet it must count as a single key, which the size check on the "key " lines
    // shows.
    for (const std::string keys : {"x", "\\n", "\\e", "\\x00\\x48"}) {
        const HeadlessRun run = runNotice(keys);
        EXPECT_EQ(run.background, 0) << keys;
        bool allClear = true;
        for (auto p : run.screen.pixels) allClear = allClear && p == 0;
        EXPECT_TRUE(allClear) << keys;
        EXPECT_EQ(Trace{run.trace}.starting("key ").size(), 1u) << keys;
    }
}

// lesen --language en: the English notice inside the screen (its face's cells, rows 13 to 17
// and columns 29 to 39, left free), its underline as long as its heading, one rising tone a
// cell.
TEST(NoticeScreen, SpeaksEnglishWithLanguageEn) {
    const std::string lesen = std::string(MORVAX_BINARY_DIR) + "/lesen";
    const Framebuffer screen = headlessScreen(lesen, {"--headless", "--language", "en"});
    const std::vector<ScreenText> english = noticeScreenTexts(Language::English);
    const std::vector<ScreenText> german = noticeScreenTexts(Language::German);
    // The two boxes leave out rows 13 to 17, where the face stands.
    const std::vector<CellBox> boxes = {{1, 12, 5, 76}, {18, 25, 5, 76}};
    expectEnglishScreen(screen, {english, german, boxes, {}}, german);
    const int headingCells = cellCount(english.front().text);
    std::string underline;
    for (int i = 0; i < headingCells; ++i) underline += "─";
    // Reading starts one cell before the heading's column 15 and takes two cells more than the
    // underline, so a line of the wrong length fails at one of the blanks.
    EXPECT_EQ(readCells(screen, 3, 14, headingCells + 2), " " + underline + " ");

    // The program's run above gives only a picture, so the tones are taken from a second run
    // inside the test, which has a trace.
    HeadlessRunSettings settings;
    const HeadlessRun run =
        runHeadless([](Console& con) { runNoticeScreen(con, Language::English); }, settings);
    std::vector<TracedTone> rising;
    rising.reserve(static_cast<std::size_t>(headingCells));
    for (int i = 0; i < headingCells; ++i) rising.push_back({38 + i, 1.0});
    EXPECT_EQ(Trace{run.trace}.tones(), rising);
}

}  // namespace
