// The game pad's one table, and the console telling the window what keys are read for.
#include "services/pad_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/console.h"
#include "tests/support/recording_backend.h"

namespace {

using Keys = std::vector<std::string>;

// Fixes the last PadPress member at false, so the two Back rows, which need it true, build their
// PadPress directly.
PadPress keysOf(Keys keys, bool repeats = false) {
    return PadPress{std::move(keys), repeats, false};
}

TEST(PadMap, EachButtonTypesWhatMeansSomethingWhereTheKeysAreRead) {
    struct Case {
        KeyContext context;
        PadButton button;
        PadPress press;
    };
    const PadPress nothing{};
    // The same button is listed under different contexts because the context decides its key:
    // Right gives "p" in Room and nothing in Title, while Up gives nothing in Room and "," in
    // Title.
    const Case cases[] = {
        {KeyContext::Room, PadButton::Right, keysOf({"p"}, true)},
        {KeyContext::Room, PadButton::Left, keysOf({"o"}, true)},
        {KeyContext::Room, PadButton::LeftShoulder, keysOf({"a"}, true)},
        {KeyContext::Room, PadButton::RightShoulder, keysOf({"q"}, true)},
        {KeyContext::Room, PadButton::West, keysOf({" "})},
        {KeyContext::Room, PadButton::Up, nothing},
        {KeyContext::Room, PadButton::Start, nothing},
        {KeyContext::Room, PadButton::East, nothing},
        {KeyContext::Title, PadButton::Up, keysOf({","}, true)},
        {KeyContext::Title, PadButton::Down, keysOf({"."}, true)},
        {KeyContext::Title, PadButton::South, keysOf({"-"})},
        {KeyContext::Title, PadButton::Start, keysOf({"-"})},
        {KeyContext::Title, PadButton::Right, nothing},
        {KeyContext::AnyKey, PadButton::North, keysOf({"\r"})},
        {KeyContext::AnyKey, PadButton::Other, keysOf({"\r"})},
        {KeyContext::ContinueKey, PadButton::East, keysOf({"0"})},
        {KeyContext::Line, PadButton::West, nothing},
        {KeyContext::Title, PadButton::Back, PadPress{{}, false, true}},
        {KeyContext::Line, PadButton::Back, PadPress{{}, false, true}},
    };
    for (const Case& c : cases) {
        // Packs context and button into one number for failure messages: context 2 with button 3
        // shows as 203, which reads back unambiguously while button values stay below 100.
        SCOPED_TRACE(static_cast<int>(c.context) * 100 + static_cast<int>(c.button));
        // A new state for each row keeps a walk in one row from changing what a later row expects.
        PadState state;
        EXPECT_EQ(padPress(c.button, c.context, state), c.press);
    }
}

TEST(PadMap, SouthJumpsTheWayLastWalkedAndAnswersPastKeysTypedAhead) {
    PadState state;
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Room, state), keysOf({"q"}, true));
    padPress(PadButton::Left, KeyContext::Room, state);
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Room, state), keysOf({"a"}, true));
    padPress(PadButton::LeftShoulder, KeyContext::Room, state);  // a jump is no walk
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Room, state), keysOf({"a"}, true));
    padPress(PadButton::Right, KeyContext::Room, state);
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Room, state), keysOf({"q"}, true));

    // A full type-ahead buffer typed into the line is cleared before the answer.
    Keys yes(kPadLineClearKeys, "\x08");
    yes.insert(yes.end(), {"j", "\r"});
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Line, state), keysOf(yes));
    Keys no(kPadLineClearKeys, "\x08");
    no.insert(no.end(), {"n", "\r"});
    EXPECT_EQ(padPress(PadButton::East, KeyContext::Line, state), keysOf(no));
    // In English the answer is "y"; "n" is no in both languages.
    Keys englishYes(kPadLineClearKeys, "\x08");
    englishYes.insert(englishYes.end(), {"y", "\r"});
    EXPECT_EQ(padPress(PadButton::South, KeyContext::Line, state, Language::English),
              keysOf(englishYes));
    EXPECT_EQ(padPress(PadButton::East, KeyContext::Line, state, Language::English), keysOf(no));
    EXPECT_EQ(kPadLineClearKeys, static_cast<int>(kKeyQueueCapacity));
}

// The window is told what the keys are read for: the program's own word while it polls,
// "any key" while waiting for one, "a line" while reading one; each change once.
TEST(ConsoleKeyContext, ThePolledContextAndTheWaitsOwnAreTold) {
    RecordingBackend backend;
    // "x" ends waitForKey; "j" and the return key remain for readLine, which gives back the text
    // without the return.
    Console con(backend, {.script = KeyScript({{1, "x"}, {3, "j"}, {4, "\r"}}), .headless = true});
    con.setKeyContext(KeyContext::Title);
    // The repeated call must add no entry to the backend's list.
    con.setKeyContext(KeyContext::Title);
    EXPECT_EQ(con.waitForKey(), "x");
    con.pollKey();
    EXPECT_EQ(con.readLine(11, 25, "?"), "j");
    con.setKeyContext(KeyContext::Room);
    // The second Title follows the key wait, and the third follows the line although nothing polls
    // before Room is set.
    EXPECT_EQ(backend.contexts,
              (std::vector<KeyContext>{KeyContext::Title, KeyContext::AnyKey, KeyContext::Title,
                                       KeyContext::Line, KeyContext::Title, KeyContext::Room}));
}

}  // namespace
