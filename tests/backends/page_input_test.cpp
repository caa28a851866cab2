// The page's input on a clock the test moves: Pause and a hidden tab hold the program's clock,
// the window's keys and the page's buttons never type, the slider steps the volume.
#include "backends/web/page_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Page {
    PageInput input{[] {
        WindowOptions options;
        options.programName = "morvax";
        options.title = "MORVAX NIGHTFALL";
        return options;
    }()};
    KeyQueue keys;

    PageRequest key(std::string name, double wallSeconds, bool repeat = false) {
        return input.handle({PageEventKind::KeyDown, 1, std::move(name), repeat}, wallSeconds,
                            keys);
    }
    PageRequest action(std::string name, double wallSeconds) {
        return input.handle({PageEventKind::Action, 0, std::move(name)}, wallSeconds, keys);
    }
    std::vector<std::string> typed() {
        std::vector<std::string> out;
        while (!keys.empty()) out.push_back(keys.pop());
        return out;
    }
};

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
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(30.0), 2.0);
    EXPECT_EQ(page.action("show", 30.0), PageRequest::ApplyPause);
    EXPECT_FALSE(page.input.controls().paused());
    EXPECT_DOUBLE_EQ(page.input.controls().programSeconds(31.0), 3.0);
}

TEST(PageInputHold, AMachineThePlayerPausedStaysPausedWhenTheTabComesBack) {
    Page page;
    page.key("Pause", 1.0);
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
    EXPECT_EQ(page.action("show", 3.0), PageRequest::None);
    EXPECT_FALSE(page.input.controls().paused());
}

TEST(PageInputSound, WindowKeysAndButtonsSetTheSoundAndNeverType) {
    Page page;
    EXPECT_EQ(page.key("F9", 1.0), PageRequest::ApplySound);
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
    EXPECT_EQ(page.action("volume 40", 1.6), PageRequest::None);
    EXPECT_TRUE(page.typed().empty());
}

TEST(PageInputSound, OnlyTheActionsThePageSendsAreTaken) {
    struct Case {
        std::string_view name;
        bool known;
    };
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
    EXPECT_EQ(page.typed(), (std::vector<std::string>{std::string("\0\x4B", 2), "\x84", "\r"}));
    EXPECT_EQ(page.action("screenshot", 2.0), PageRequest::SaveScreenshot);
}

}  // namespace
