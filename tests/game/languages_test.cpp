// The English game, screen by screen, as a player starts it from the shell with --language en:
// every text of the screen's English table where it belongs and inside its box, none of the
// German table left; and the German game as it always was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/screens.h"
#include "game/objects/shaft.h"
#include "services/key_script.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/case_name.h"
#include "tests/support/language_screens.h"
#include "tests/support/picture.h"

namespace {

const std::string kMorvax = std::string(MORVAX_BINARY_DIR) + "/morvax";

// Inside the rainbow frame: rows 3 to 23, columns 3 to 76.
constexpr CellBox kInsideFrame{3, 23, 3, 76};

// The keys of a recording fixture as one --keys text (each of its lines waits no poll).
std::string fixtureKeys(const std::string& name) {
    std::ifstream in(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + name);
    std::stringstream text;
    text << in.rdbuf();
    const KeyScriptParse parsed = parseRecording(text.str());
    EXPECT_TRUE(parsed.script) << parsed.error;
    std::string keys;
    if (!parsed.script) return keys;
    for (const ScriptedKey& key : parsed.script->keys()) keys += describeKey(key.key);
    return keys;
}

// The winning walk up to the win screen, which then waits for its "0".
std::string keysToTheWinScreen() {
    std::string keys = fixtureKeys("win.rec");
    EXPECT_TRUE(keys.ends_with("0"));
    keys.pop_back();
    return keys;
}

std::vector<ScreenText> every(std::vector<ScreenText> (*texts)(Language), Language language,
                              std::size_t first = 0, std::size_t count = 99) {
    std::vector<ScreenText> all = texts(language);
    if (first >= all.size()) return {};
    std::vector<ScreenText> part(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    if (part.size() > count) part.resize(count);
    return part;
}

// The German texts of every screen of the game's own tables.
std::vector<ScreenText> everyGermanText() {
    std::vector<ScreenText> all;
    for (auto texts : {introScreenTexts, titleScreenTexts, storyScreenTexts, controlsScreenTexts,
                       deathScreenTexts, winScreenTexts, hangedManTexts}) {
        for (const ScreenText& placed : texts(Language::German)) all.push_back(placed);
    }
    all.push_back(shaftCry(Language::German));
    return all;
}

struct ScreenCase {
    std::string name;
    std::string keys;  // from the program's start, with --language en
    std::vector<ScreenText> (*texts)(Language);
    std::size_t first = 0;  // the part of the table the screen shows
    std::size_t count = 99;
    std::vector<CellBox> boxes;
    std::vector<int> centred;  // indices into the part
};

// A failing case names its screen.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class EnglishScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(EnglishScreen, ShowsItsEnglishTableInsideItsBoxesAndNoGerman) {
    const ScreenCase& c = GetParam();
    const Framebuffer screen = headlessScreen(
        kMorvax, {"--headless", "--language", "en", "--settle", "5", "--keys", c.keys});
    const std::vector<ScreenText> english = every(c.texts, Language::English, c.first, c.count);
    const std::vector<ScreenText> german = every(c.texts, Language::German, c.first, c.count);
    ASSERT_FALSE(english.empty());
    expectEnglishScreen(screen, {english, german, c.boxes, c.centred}, everyGermanText());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EnglishScreen,
    testing::Values(
        // The box stack's inside: rows 13 and 14, columns 22 to 62; centred on column 40.
        ScreenCase{"presents", "x", introScreenTexts, 0, 1, {{13, 14, 22, 62}}, {0}},
        ScreenCase{"a game by", "xx", introScreenTexts, 1, 1, {{13, 14, 22, 62}}, {0}},
        // The menu between its arrows (columns 28 and 53), the line below it in the frame.
        ScreenCase{
            "title", "xxxx", titleScreenTexts, 0, 99, {{8, 14, 31, 52}, {16, 16, 3, 76}}, {4}},
        ScreenCase{"story", "xxxx..-", storyScreenTexts, 0, 99, {kInsideFrame}, {}},
        ScreenCase{"controls", "xxxx.-", controlsScreenTexts, 0, 99, {kInsideFrame}, {}},
        // Into the tombstone at column 15 of room 1.
        ScreenCase{
            "replay prompt", "xxxx-ppppppppppppp", deathScreenTexts, 0, 99, {kInsideFrame}, {0}},
        ScreenCase{"win", keysToTheWinScreen(), winScreenTexts, 0, 99, {kInsideFrame}, {3}}),
    [](const testing::TestParamInfo<ScreenCase>& point) {
        return caseName(point.index, point.param.name);
    });

// The headings' underlines are as long as the headings, in both languages.
TEST(EnglishScreens, UnderlinesAreAsLongAsTheirHeadings) {
    for (const Language language : {Language::German, Language::English}) {
        const std::vector<ScreenText> story = storyScreenTexts(language);
        const std::vector<ScreenText> controls = controlsScreenTexts(language);
        EXPECT_EQ(cellCount(story[1].text), cellCount(story[0].text));
        EXPECT_EQ(cellCount(controls[1].text), cellCount(controls[0].text));
    }
    // The win headline's underline is drawn cell by cell under it.
    const Framebuffer win =
        headlessScreen(kMorvax, {"--headless", "--language", "en", "--keys", keysToTheWinScreen()});
    const ScreenText headline = winScreenTexts(Language::English).front();
    std::string rule;
    for (int i = 0; i < cellCount(headline.text); ++i) rule += "─";
    EXPECT_EQ(readCells(win, 4, headline.col - 1, cellCount(headline.text) + 2), " " + rule + " ");
}

// The controls page underlines "standing on the ground" on the first pixel row below row 21,
// as the German page underlines "auf dem Boden steht !" from x 248 to 414.
TEST(EnglishScreens, TheControlsPageUnderlinesItsOwnWords) {
    const Framebuffer english =
        headlessScreen(kMorvax, {"--headless", "--language", "en", "--keys", "xxxx.-"});
    // "it is standing on the ground right under the bolt!" from column 5: columns 11 to 32.
    EXPECT_EQ(countInBox(english, 80, 294, 254, 294, 15), 175);
    // Nothing else white on that row inside the frame (x 16 to 614).
    EXPECT_EQ(
        countInBox(english, 16, 294, 79, 294, 15) + countInBox(english, 255, 294, 614, 294, 15), 0);
    const Framebuffer german = headlessScreen(kMorvax, {"--headless", "--keys", "xxxx.-"});
    EXPECT_EQ(countInBox(german, 248, 294, 414, 294, 15), 167);
    EXPECT_EQ(
        countInBox(german, 16, 294, 247, 294, 15) + countInBox(german, 415, 294, 614, 294, 15), 0);
}

// "y" or "Y" plays another round in English, "j" or "J" in German; every other answer, the
// other language's included, goes back to the title.
TEST(EnglishScreens, TheReplayPromptTakesTheLanguagesYes) {
    struct Answer {
        Language language;
        std::string keys;
        bool anotherRound;
    };
    const std::vector<Answer> answers = {
        {Language::English, "y\\n", true},  {Language::English, "Y\\n", true},
        {Language::English, "j\\n", false}, {Language::English, "yes\\n", false},
        {Language::German, "j\\n", true},   {Language::German, "J\\n", true},
        {Language::German, "y\\n", false},  {Language::German, "Y\\n", false},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(std::string(languageCode(answer.language)) + " " + answer.keys);
        const GameRun run = runGameFrom(
            Transfer::death(), {
                                   .keys = answer.keys,
                                   .setup = [&answer](Game& g) { g.language = answer.language; },
                               });
        const int death = run.trace.indexOf("death");
        ASSERT_GE(death, 0);
        EXPECT_EQ(run.trace.indexOf("room 1", death) > death, answer.anotherRound);
        EXPECT_EQ(run.trace.indexOf("title", death) > death, !answer.anotherRound);
    }
}

// The win screen types its English letter by letter, one tone per letter.
TEST(EnglishScreens, TheWinScreenTypesOneTonePerLetter) {
    for (const Language language : {Language::German, Language::English}) {
        const GameRun run =
            runGameFrom(Transfer::win(),
                        {.keys = "x", .setup = [language](Game& g) { g.language = language; }});
        int letters = 0;
        const std::vector<ScreenText> texts = winScreenTexts(language);
        for (std::size_t i = 1; i < texts.size(); ++i) letters += cellCount(texts[i].text);
        EXPECT_EQ(static_cast<int>(run.trace.starting("tone 50 0.5").size()), letters);
        if (language == Language::German) {
            EXPECT_EQ(letters, 108);
        }
    }
}

// Room 9's bubble and room 2's cry, which a test reaches faster from the room itself.
TEST(EnglishScreens, TheBubblesSpeakEnglishInsideTheirOutlines) {
    const GameRun room9 = runRoom(RoomId::Room9, 2,
                                  {.setup =
                                       [](Game& g) {
                                           g.language = Language::English;
                                           roomState<Room9State>(g).hangedManMessagePending = 1;
                                       },
                                   .settlePolls = 1});
    // The bubble's inside on both rows: columns 3 to 35.
    const std::vector<ScreenText> message = hangedManTexts(Language::English);
    const std::vector<ScreenText> germanMessage = hangedManTexts(Language::German);
    const std::vector<CellBox> bubble = {{18, 19, 3, 35}};
    expectEnglishScreen(room9.end.screen, {message, germanMessage, bubble, {}}, everyGermanText());

    const GameRun fall = runGameCode({.setup =
                                          [](Game& g) {
                                              g.language = Language::English;
                                              g.figureCol = 12;
                                          },
                                      .momentAt = "tone 90 1"},
                                     [](Game& g) { showShaftFall(g, 80); });
    ASSERT_TRUE(fall.atMoment);
    const std::vector<ScreenText> cry = {shaftCry(Language::English)};
    const std::vector<ScreenText> germanCry = {shaftCry(Language::German)};
    const std::vector<CellBox> cryBubble = {{20, 20, 9, 15}};
    const std::vector<int> centred = {0};
    expectEnglishScreen(fall.atMoment->screen, {cry, germanCry, cryBubble, centred},
                        everyGermanText());
    // Erased again after the fall.
    EXPECT_EQ(readCells(fall.end.screen, 20, 9, 7), "       ");
}

// A recording made in English plays in English under --language de, and says so.
TEST(EnglishScreens, AnEnglishRecordingPlaysInEnglishUnderAGermanSetting) {
    const std::string path = testing::TempDir() + "english-death.rec";
    std::ofstream(path) << "# morvax key recording\n# language: en\n+0 xxxx-ppppppppppppp\n";
    const Framebuffer screen =
        headlessScreen(kMorvax, {"--headless", "--language", "de", "--play", path});
    const std::vector<ScreenText> english = deathScreenTexts(Language::English);
    const std::vector<ScreenText> german = deathScreenTexts(Language::German);
    const std::vector<CellBox> boxes = {kInsideFrame};
    expectEnglishScreen(screen, {english, german, boxes, {}}, everyGermanText());
    // Without the line it is German, whatever the command line says.
    std::ofstream(path) << "# morvax key recording\n+0 xxxx-ppppppppppppp\n";
    const Framebuffer germanScreen =
        headlessScreen(kMorvax, {"--headless", "--language", "en", "--play", path});
    EXPECT_EQ(readCells(germanScreen, 11, 25, 27), std::string(german.front().text));
    std::remove(path.c_str());
}

}  // namespace
