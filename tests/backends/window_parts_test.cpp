// The window's own parts that need no window: its keys, the volume, the title, the
// screenshots' names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/window_keys.h"
#include "backends/window/key_map.h"
#include "backends/window/window_backend.h"
#include "backends/window/window_controls.h"
#include "backends/window/window_input.h"
#include "backends/window/window_title.h"

namespace {

using namespace std::string_view_literals;

// The table fixes which presses the window keeps for itself; std::nullopt means the press is left
// to the program. Alt matters only together with an Enter key: either Alt bit will do, while
// Alt+Space stays free. Shift does not stop F10 from raising the volume.
TEST(WindowKeys, EachKeyHasItsActionAndNoGameKeyIsTaken) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        std::optional<WindowAction> action;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, WindowAction::ToggleFullscreen},
        {SDLK_RETURN, KMOD_LALT, WindowAction::ToggleFullscreen},
        {SDLK_KP_ENTER, KMOD_RALT, WindowAction::ToggleFullscreen},
        {SDLK_RETURN, KMOD_NONE, std::nullopt},  // Enter alone is the game's
        {SDLK_F12, KMOD_NONE, WindowAction::SaveScreenshot},
        {SDLK_PAUSE, KMOD_NONE, WindowAction::Suspend},
        {SDLK_F8, KMOD_NONE, WindowAction::ToggleMute},
        {SDLK_F9, KMOD_NONE, WindowAction::VolumeDown},
        {SDLK_F10, KMOD_SHIFT, WindowAction::VolumeUp},
        {SDLK_F7, KMOD_NONE, std::nullopt},
        {SDLK_p, KMOD_NONE, std::nullopt},
        {SDLK_SPACE, KMOD_LALT, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        EXPECT_EQ(windowActionOf(c.key, c.modifiers), c.action);
    }
    // The help names every key of the table.
    std::string help;
    // Each entry ends in a line break, so a name cannot match across two neighbouring entries:
    // "F11, Alt+Enter" has to stand within one of them.
    for (const KeyHelp& key : windowKeysHelp()) help += std::string(key.keys) + "\n";
    for (const char* name : {"F8", "F9", "F10", "F11, Alt+Enter", "F12", "Pause"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

// Keys without a character of their own give the old PC's key texts; the rest come as text
// input, or not at all.
TEST(WindowKeys, KeyPressesGiveTheOldPcsKeyTexts) {
    struct Case {
        SDL_Keycode key;
        // The two-byte texts begin with a zero byte, so their literals need the sv suffix. Built
        // from a plain char pointer, the view would stop at that zero and be empty. The second
        // byte is the key's scan code: F1 is 0x3B, and F7, six further on, is 0x41.
        std::optional<std::string_view> text;
    };
    const Case cases[] = {
        {SDLK_RETURN, "\r"},
        {SDLK_KP_ENTER, "\r"},
        {SDLK_BACKSPACE, "\x08"},
        {SDLK_ESCAPE, "\x1b"},
        {SDLK_TAB, "\t"},
        {SDLK_UP, "\0\x48"sv},
        {SDLK_DOWN, "\0\x50"sv},
        {SDLK_LEFT, "\0\x4B"sv},
        {SDLK_RIGHT, "\0\x4D"sv},
        {SDLK_HOME, "\0\x47"sv},
        {SDLK_END, "\0\x4F"sv},
        {SDLK_PAGEUP, "\0\x49"sv},
        {SDLK_PAGEDOWN, "\0\x51"sv},
        {SDLK_INSERT, "\0\x52"sv},
        {SDLK_DELETE, "\0\x53"sv},
        {SDLK_F1, "\0\x3B"sv},
        {SDLK_F7, "\0\x41"sv},
        {SDLK_F11, std::nullopt},  // the classic keyboard read never delivered F11 and F12
        {SDLK_F12, std::nullopt},
        {SDLK_p, std::nullopt},  // comes as text input
        {SDLK_SPACE, std::nullopt},
        {SDLK_LSHIFT, std::nullopt},
        {SDLK_CAPSLOCK, std::nullopt},
        {SDLK_PRINTSCREEN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        const std::optional<std::string> text = keyTextOf(c.key);
        // This has to be an ASSERT: it ends the test when only one side has a text, so *c.text
        // below is never read from an empty optional.
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}

// Typed text becomes one key text per character, in code page 437.
TEST(WindowKeys, TypedTextGivesCodePage437Keys) {
    struct Case {
        std::string_view name;
        std::string_view utf8;
        // In the order typed; a character that gives no key is dropped without a substitute and
        // without losing its neighbours.
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"a letter", "p", {"p"}},
        {"a blank", " ", {" "}},
        {"an umlaut", "\u00e4", {"\x84"}},
        {"a capital umlaut", "\u00c4", {"\x8E"}},
        {"sharp s", "\u00df", {"\xE1"}},
        {"several at once, as an input method gives them", "a\u00f6b", {"a", "\x94", "b"}},
        {"not in the code page", "\u20ac", {}},
        {"not in the code page, between others", "x\u20acy", {"x", "y"}},
        {"a control character, which came as a key press", "\r", {}},
        {"delete", "\x7f", {}},
        {"broken UTF-8", "\xff\xc3", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // A new queue for each case, drained to the end below, so a key too many shows up as well
        // as a missing one.
        KeyQueue queue;
        typeText(c.utf8, queue);
        std::vector<std::string> keys;
        while (!queue.empty()) keys.push_back(queue.pop());
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(WindowVolume, StepsOfTenWithinTheRange) {
    struct Case {
        int percent;
        int steps;
        int expected;
    };
    // Results land on multiples of ten: 74 counts as 70 and one step down gives 60, 75 counts as
    // 80 and one step up gives 90. A value out of range is limited before the step, so 130 becomes
    // 100 and then 90; limited only afterwards, 120 would give 100.
    const Case cases[] = {
        {100, -1, 90}, {90, +1, 100}, {100, +1, 100}, {10, -1, 0},  {0, -1, 0},
        {0, +1, 10},   {50, -3, 20},  {74, -1, 60},   {75, +1, 90}, {130, -1, 90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(steppedVolume(c.percent, c.steps), c.expected) << c.percent << " " << c.steps;
    }
    EXPECT_FLOAT_EQ(volumeGain(100), 1.0f);
    // The gain is not linear in the percentage: half the volume gives 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(volumeGain(50), 0.25f);
    EXPECT_FLOAT_EQ(volumeGain(0), 0.0f);
    // Starts at 10 so that percent - 10 never falls below 0. Each step must raise the gain, or a
    // key press would change the number shown but not the sound.
    for (int percent = 10; percent <= 100; percent += 10) {
        EXPECT_GT(volumeGain(percent), volumeGain(percent - 10)) << percent;
    }
}

// The time is handed in with each call, so the test moves through the seconds without waiting.
TEST(WindowTitle, MessageForAFewSecondsAndPausedWhileHeld) {
    WindowTitle title("Morvax Nightfall");
    EXPECT_EQ(title.text(0.0), "Morvax Nightfall");
    title.showMessage("volume 70 %", 10.0);
    EXPECT_EQ(title.text(10.0), "Morvax Nightfall - volume 70 %");
    // The end of the message is the next moment at which the text changes by itself. At exactly
    // that time the message is already gone, as the paused title below shows.
    EXPECT_EQ(title.nextChangeSeconds(10.0), 10.0 + WindowTitle::kMessageSeconds);
    // Pausing adds its own part before the message and does not prolong it: the message still runs
    // out counted from 10.0.
    title.setPaused(true);
    EXPECT_EQ(title.text(11.0), "Morvax Nightfall - paused (any key goes on) - volume 70 %");
    EXPECT_EQ(title.text(10.0 + WindowTitle::kMessageSeconds),
              "Morvax Nightfall - paused (any key goes on)");
    title.setPaused(false);
    EXPECT_EQ(title.text(20.0), "Morvax Nightfall");
    // With no message pending there is no next change, given as a time too far off ever to be
    // reached.
    EXPECT_GT(title.nextChangeSeconds(20.0), 1e300);
}

TEST(ScreenshotFolder, NamedWithTheProgramAndTheTime) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 11 comes out as 12 in the name.
    // Day, hour, minute and second are padded to two digits: 9:05:07 becomes 090507.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 2;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    EXPECT_EQ(screenshotFileName("morvax", when), "morvax-2026-12-02-090507.png");
    // The optional number goes before the extension, so two pictures of the same second can have
    // different names.
    EXPECT_EQ(screenshotFileName("lesen", when, 2), "lesen-2026-12-02-090507-2.png");
}

// The keys of one's own are quoted back the same way, so a terminal escape in a settings file
// or in the page's address never reaches the terminal or the title as it is.
TEST(KeysOfOnesOwn, MessagesQuoteControlBytes) {
    // The comma splits this into two entries, each with its own error. The first has a colon, so
    // its key part is looked up and not found; the second has none and fails on its form.
    const KeyMapListParse list = parseKeyMapList("\x1b[2J:p,Left\x07");
    // Must hold before the two errors are indexed below.
    ASSERT_EQ(list.errors.size(), 2u);
    // The doubled backslashes stand for one each: the message holds the four visible characters
    // \x1B in place of the escape byte, both in the quoted entry and in the quoted key.
    EXPECT_EQ(list.errors[0], "\"\\x1B[2J:p\": unknown key \"\\x1B[2J\"");
    EXPECT_EQ(list.errors[1], "\"Left\\x07\": expected \"key:game key\"");
}

}  // namespace
