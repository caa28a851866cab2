// The page's input on a clock the test moves: Pause and a hidden tab hold the program's clock,
// the window's keys and the page's buttons never type, the slider steps the volume.
#include "backends/web/page_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

WindowOptions pageOptions(std::vector<KeyMapping> keys = {}) {
    WindowOptions options;
    options.programName = "morvax";
    options.title = "MORVAX NIGHTFALL";
    options.keyboard.keys = std::move(keys);
    return options;
}

// Bundles the input under test with the queue it types into. Time comes only from the seconds each
// call is given, so a test can jump ahead without waiting.
struct Page {
    PageInput input;
    KeyQueue keys;

    explicit Page(const WindowOptions& options = pageOptions()) : input(options) {}

    // The id ties a press to its later release, so keys held together need different ids; the code
    // names the physical key apart from the text it gives.
    PageRequest key(std::string name, double wallSeconds, bool repeat = false, int id = 1,
                    std::string code = {}) {
        return input.handle({PageEventKind::KeyDown, id, std::move(name), repeat, std::move(code)},
                            wallSeconds, keys);
    }
    void release(int id, double wallSeconds) {
        input.handle({PageEventKind::KeyUp, id, "", false, ""}, wallSeconds, keys);
    }
    PageRequest action(std::string name, double wallSeconds) {
        return input.handle({PageEventKind::Action, 0, std::move(name), false, ""}, wallSeconds,
                            keys);
    }
    // The state is a button bit mask followed by the stick's two axes in thousandths, so "0 900 0"
    // is the stick at 0.9 to the right.
    PageRequest pad(std::string state, double wallSeconds) {
        return input.handle({PageEventKind::Pad, 0, std::move(state), false, ""}, wallSeconds,
                            keys);
    }
    // The keys typed by `wallSeconds`, repeats included.
    std::vector<std::string> typedBy(double wallSeconds) {
        // Repeats reach the queue only here, so it must run before the queue is drained.
        input.takeDueKeys(wallSeconds, keys);
        return typed();
    }
    // Draining empties the queue, so each call returns just the keys typed since the one before.
    std::vector<std::string> typed() {
        std::vector<std::string> out;
        while (!keys.empty()) out.push_back(keys.pop());
        return out;
    }
};

// The key that ends the pause is swallowed, and the same key pressed again types as usual.
TEST(PageInputHold, PauseHoldsTheClockUntilAKeyThatIsNotTyped) {
    Page page;
    EXPECT_EQ(page.key("Pause", 1.0), PageRequest::ApplyPause);
    EXPECT_TRUE(page.input.controls().paused());
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(5.0), 1.0);
    EXPECT_EQ(page.key("p", 5.0, true), PageRequest::None);  // a repeat does not go on
    EXPECT_TRUE(page.input.controls().paused());
    EXPECT_EQ(page.key("p", 6.0), PageRequest::ApplyPause);
    EXPECT_FALSE(page.input.controls().paused());
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(7.0), 2.0);  // 5 s held
    EXPECT_TRUE(page.typed().empty());
    page.key("p", 7.0);
    EXPECT_EQ(page.typed(), std::vector<std::string>{"p"});
}

TEST(PageInputHold, AHiddenTabHoldsAsPauseAndShowingItGoesOn) {
    Page page;
    EXPECT_EQ(page.action("hide", 2.0), PageRequest::ApplyPause);
    EXPECT_TRUE(page.input.controls().paused());
    // The 28 s spent hidden are left out of the program's clock: wall time 30 still reads 2, and
    // wall time 31 reads 3.
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(30.0), 2.0);
    EXPECT_EQ(page.action("show", 30.0), PageRequest::ApplyPause);
    EXPECT_FALSE(page.input.controls().paused());
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(31.0), 3.0);
}

TEST(PageInputHold, AMachineThePlayerPausedStaysPausedWhenTheTabComesBack) {
    Page page;
    page.key("Pause", 1.0);
    // The clock is already held by the player's pause, so hiding changes nothing that would need
    // applying, and showing must not undo that pause.
    EXPECT_EQ(page.action("hide", 2.0), PageRequest::None);
    EXPECT_EQ(page.action("show", 3.0), PageRequest::None);
    EXPECT_TRUE(page.input.controls().paused());
    // Hidden again after a key ended the pause: showing goes on by itself.
    page.key("x", 4.0);
    page.action("hide", 5.0);
    page.action("show", 6.0);
    EXPECT_FALSE(page.input.controls().paused());
    EXPECT_TRUE(page.typed().empty());
}

TEST(PageInputHold, AKeyWhileHiddenEndsTheHoldAndShowingLeavesItEnded) {
    Page page;
    page.action("hide", 1.0);
    EXPECT_EQ(page.key("x", 2.0), PageRequest::ApplyPause);
    // The key has already ended the hold, so there is nothing left for showing to apply.
    EXPECT_EQ(page.action("show", 3.0), PageRequest::None);
    EXPECT_FALSE(page.input.controls().paused());
}

TEST(PageInputSound, WindowKeysAndButtonsSetTheSoundAndNeverType) {
    Page page;
    EXPECT_EQ(page.key("F9", 1.0), PageRequest::ApplySound);
    // The volume moves in steps of 10: F9 takes it from 100 to 90 and F10 takes it back.
    EXPECT_EQ(page.input.controls().volumePercent(), 90);
    EXPECT_EQ(page.key("F9", 1.1, true), PageRequest::None);  // a held key steps once
    EXPECT_EQ(page.key("F10", 1.2), PageRequest::ApplySound);
    EXPECT_EQ(page.input.controls().volumePercent(), 100);
    EXPECT_EQ(page.key("F8", 1.3), PageRequest::ApplySound);
    EXPECT_TRUE(page.input.controls().muted());
    EXPECT_FLOAT_EQ(page.input.controls().speakerGain(), 0.0f);
    EXPECT_EQ(page.action("mute", 1.4), PageRequest::ApplySound);
    EXPECT_FALSE(page.input.controls().muted());
    EXPECT_EQ(page.action("volume 40", 1.5), PageRequest::ApplySound);
    EXPECT_EQ(page.input.controls().volumePercent(), 40);
    // Asking for the volume that is already set reports no change.
    EXPECT_EQ(page.action("volume 40", 1.6), PageRequest::None);
    EXPECT_TRUE(page.typed().empty());
}

TEST(PageInputSound, OnlyTheActionsThePageSendsAreTaken) {
    struct Case {
        std::string_view name;
        bool known;
    };
    // The volume must be a whole number from 0 to 100 with nothing after it, so both "volume 101"
    // and "volume 5x" are refused.
    for (const Case& c :
         {Case{"mute", true}, Case{"screenshot", true}, Case{"hide", true}, Case{"show", true},
          Case{"volume 0", true}, Case{"volume 100", true}, Case{"volume 101", false},
          Case{"volume -10", false}, Case{"volume 5x", false}, Case{"volume ", false},
          Case{"louder", false}, Case{"", false}}) {
        EXPECT_EQ(pageActionOf(c.name).has_value(), c.known) << c.name;
    }
}

TEST(PageInputKeys, KeysTypeTheirTextAndThePagesOwnKeysDoNothing) {
    Page page;
    page.key("ArrowLeft", 1.0);
    page.key("ä", 1.0);
    page.key("Enter", 1.0);
    EXPECT_EQ(page.key("F11", 1.0), PageRequest::None);
    EXPECT_EQ(page.key("F12", 1.0), PageRequest::None);
    page.key("Shift", 1.0);
    // The left arrow types two bytes, a zero and a scan code. Its length is spelled out because a
    // string built from the bare literal would end at the zero. The "ä" arrives as its code page
    // 437 byte, and Shift alone types nothing.
    EXPECT_EQ(page.typed(), (std::vector<std::string>{std::string("\0\x4B", 2), "\x84", "\r"}));
    EXPECT_EQ(page.action("screenshot", 2.0), PageRequest::SaveScreenshot);
}

TEST(PageInputRepeat, AHeldKeyRepeatsAtTheOldPcsPaceAndTheBrowsersRepeatsAreDropped) {
    Page page;
    page.key("p", 10.0);
    // The browser's own repeats (every 33 ms here) type nothing.
    for (double t = 10.5; t < 11.5; t += 0.033) page.key("p", t, true);
    // The next repeat would fall due at 0.5 + 11 / 10.9 = 1.51 s after the press, just beyond the
    // 1.5 s that have passed.
    std::vector<std::string> typed = page.typedBy(11.5);
    // 1 + every 1 / 10.9 s from 0.5 s on: 0.5, 0.59, ... 1.42 s, 11 repeats.
    EXPECT_EQ(typed, std::vector<std::string>(12, "p"));
    page.release(1, 11.5);
    EXPECT_TRUE(page.typedBy(13.0).empty());
}

TEST(PageInputRepeat, TheKeyPressedLastRepeatsAndPauseStopsIt) {
    Page page;
    page.key("p", 1.0, false, 1);
    page.key("o", 1.2, false, 2);
    page.release(1, 1.3);  // letting go of the first leaves the second repeating
    // The second key takes over at 1.2, before the first is due to repeat at 1.5. Its own repeats
    // fall at 1.7 and about 1.79, so only one has come by 1.75.
    EXPECT_EQ(page.typedBy(1.75), (std::vector<std::string>{"p", "o", "o"}));
    page.key("Pause", 1.8);
    // The repeat due at about 1.79 had not been collected when the pause began at 1.8, and it is
    // expected to be dropped too.
    EXPECT_TRUE(page.typedBy(3.0).empty());
    page.key("x", 3.0, false, 3);  // ends the pause, is not typed, does not repeat
    EXPECT_TRUE(page.typedBy(5.0).empty());
}

TEST(PageInputKeys, KeysOfThePlayersOwnTypeTheirGameKeyAndTheGamesKeysStay) {
    // The mapping goes by the physical key: both presses of "8" below carry the same text, but
    // only the one from the keypad turns into "q".
    const KeyMapListParse list = parseKeyMapList("Right:p, Left:o, Keypad 8:q");
    ASSERT_TRUE(list.errors.empty());
    Page page(pageOptions(list.mappings));
    page.key("ArrowRight", 1.0, false, 1, "ArrowRight");
    page.key("ArrowLeft", 1.0, false, 2, "ArrowLeft");
    page.key("8", 1.0, false, 3, "Numpad8");
    page.key("8", 1.0, false, 4, "Digit8");
    page.key("p", 1.0, false, 5, "KeyP");
    EXPECT_EQ(page.typed(), (std::vector<std::string>{"p", "o", "q", "8", "p"}));
    // A mapped key repeats its game key.
    page.key("ArrowRight", 2.0, false, 1, "ArrowRight");
    // The first repeat is due exactly at 2.5, half a second after the press, and a key due at the
    // asked time counts as due.
    EXPECT_EQ(page.typedBy(2.5), (std::vector<std::string>{"p", "p"}));
}

TEST(PageInputPad, ButtonsAndTheStickTypeByTheTableAndRepeatWhenHeld) {
    Page page;
    page.input.setKeyContext(KeyContext::Title);
    // Each press is followed by a state with no buttons, so that the next one counts as a new
    // press.
    page.pad("8192 0 0", 1.0);  // D-pad down
    page.pad("0 0 0", 1.1);
    page.pad("1 0 0", 1.2);  // south chooses
    page.pad("0 0 0", 1.3);
    EXPECT_EQ(page.typed(), (std::vector<std::string>{".", "-"}));
    page.input.setKeyContext(KeyContext::Room);
    page.pad("0 900 0", 2.0);  // the stick right: walks, and repeats while held
    page.pad("0 400 0", 2.2);  // still held: it lets go only within 0.3
    // The stick types at 2.0 and repeats at 2.5; the next repeat would come at about 2.59. Easing
    // to 0.4 at 2.2 neither ends the hold nor starts a new one.
    EXPECT_EQ(page.typedBy(2.55), (std::vector<std::string>{"p", "p"}));
    page.pad("0 100 0", 2.6);
    EXPECT_TRUE(page.typedBy(3.5).empty());
    page.pad("1 0 0", 4.0);  // south jumps the way last walked
    page.pad("0 0 0", 4.05);
    page.pad("4 0 0", 4.1);  // west flips a lever
    // The last walk was to the right, so the jump comes out as "q".
    EXPECT_EQ(page.typed(), (std::vector<std::string>{"q", " "}));
}

TEST(PageInputPad, TheReplayAnswerClearsTheLineThroughAFullBufferAndBackIsPause) {
    Page page;
    page.input.setKeyContext(KeyContext::Line);
    page.pad("1 0 0", 1.0);  // south: "j" and Enter after 15 backspaces
    std::vector<std::string> typed = page.typed();
    // One button press queues more keys than may fit at once, so the rest is collected after the
    // first batch is drained. Both batches are joined because only the whole sequence and its
    // order matter.
    std::vector<std::string> rest = page.typedBy(1.01);
    typed.insert(typed.end(), rest.begin(), rest.end());
    std::vector<std::string> expected(kPadLineClearKeys, "\x08");
    expected.emplace_back("j");
    expected.emplace_back("\r");
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(page.pad("256 0 0", 2.0), PageRequest::ApplyPause);  // Back
    EXPECT_TRUE(page.input.controls().paused());
    // Back is let go first, so that the next state brings a fresh press to end the pause; that
    // button is not typed either.
    page.pad("0 0 0", 2.1);
    EXPECT_EQ(page.pad("2 0 0", 3.0), PageRequest::ApplyPause);  // any button goes on
    EXPECT_FALSE(page.input.controls().paused());
    EXPECT_TRUE(page.typedBy(4.0).empty());
}

TEST(PageInputPad, OnlyAWellFormedStateIsTaken) {
    EXPECT_TRUE(padStateOf("0 0 0"));
    EXPECT_TRUE(padStateOf("65535 -1000 1000"));
    // Each of these breaks one rule: three whole numbers, single spaces between them, no negative
    // mask, and axes within -1000 to 1000.
    for (const std::string_view bad :
         {"", "1", "1 0", "1 0 0 0", "x 0 0", "1 1001 0", "-1 0 0", "1 0 0.5", "1  0 0"}) {
        EXPECT_FALSE(padStateOf(bad)) << bad;
    }
    // The index matches the bit number in the state's mask: Back is index 8, and the state "256 0
    // 0" sets bit 8. Indices past the known buttons map to Other.
    EXPECT_EQ(padButtonOfStandardIndex(0), PadButton::South);
    EXPECT_EQ(padButtonOfStandardIndex(8), PadButton::Back);
    EXPECT_EQ(padButtonOfStandardIndex(15), PadButton::Right);
    EXPECT_EQ(padButtonOfStandardIndex(16), PadButton::Other);
    EXPECT_EQ(padButtonOfStandardIndex(99), PadButton::Other);
}

}  // namespace
