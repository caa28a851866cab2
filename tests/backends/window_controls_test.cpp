// The window's controls on a clock the test moves: Pause and the program's clock, the sound
// keys, the title's messages and the settings reports, with no window and no waiting.
#include "backends/window/window_controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/window/key_map.h"
#include "backends/window/key_repeat.h"
#include "backends/window/pc_keys.h"

namespace {

struct Report {
    WindowSetting what;
    WindowState now;
};

struct Controls {
    std::vector<Report> reports;
    WindowControls controls;
    explicit Controls(int volumePercent = 100)
        : controls([&] {
              WindowOptions options;
              options.state.volumePercent = volumePercent;
              options.programName = "morvax";
              options.title = "Morvax Nightfall";
              options.onChange = [this](WindowSetting what, const WindowState& now) {
                  reports.push_back({what, now});
              };
              return options;
          }()) {}
};

TEST(WindowControlsPause, TheClockStandsWhilePausedAndOnlyARealKeyGoesOn) {
    Controls c;
    WindowControls& w = c.controls;
    EXPECT_DOUBLE_EQ(w.programSeconds(2.0), 2.0);
    EXPECT_FALSE(w.swallowsKey(false, false, 2.0));  // not paused: the program's key

    EXPECT_EQ(w.act(WindowAction::Suspend, 2.0), WindowRequest::ApplyPause);
    EXPECT_TRUE(w.paused());
    EXPECT_EQ(w.changedTitle(2.0), "Morvax Nightfall - paused (any key goes on)");
    EXPECT_DOUBLE_EQ(w.programSeconds(9.0), 2.0);
    // A modifier alone and a held key's repeat are swallowed and leave it paused.
    EXPECT_TRUE(w.swallowsKey(true, false, 5.0));
    EXPECT_TRUE(w.swallowsKey(false, true, 6.0));
    EXPECT_TRUE(w.paused());
    // Any other key ends the pause and is swallowed too; the clock goes on from where it stood.
    EXPECT_TRUE(w.swallowsKey(false, false, 12.0));
    EXPECT_FALSE(w.paused());
    EXPECT_DOUBLE_EQ(w.programSeconds(12.0), 2.0);
    EXPECT_DOUBLE_EQ(w.programSeconds(13.5), 3.5);
    EXPECT_EQ(w.changedTitle(12.0), "Morvax Nightfall");

    // A second pause, ended by the Pause key itself, adds its time to what is kept off.
    w.act(WindowAction::Suspend, 14.0);
    EXPECT_DOUBLE_EQ(w.programSeconds(20.0), 4.0);
    EXPECT_EQ(w.act(WindowAction::Suspend, 21.0), WindowRequest::ApplyPause);
    EXPECT_FALSE(w.paused());
    EXPECT_DOUBLE_EQ(w.programSeconds(22.0), 5.0);
    EXPECT_TRUE(c.reports.empty());  // pausing is no setting
}

TEST(WindowControlsSound, MuteAndVolumeKeysSayWhatTheyDidAndReportIt) {
    Controls c(70);
    WindowControls& w = c.controls;
    EXPECT_FLOAT_EQ(w.speakerGain(), volumeGain(70));

    EXPECT_EQ(w.act(WindowAction::ToggleMute, 1.0), WindowRequest::ApplySound);
    w.soundApplied(true, 1.0);
    EXPECT_TRUE(w.muted());
    EXPECT_FLOAT_EQ(w.speakerGain(), 0.0f);
    EXPECT_EQ(w.changedTitle(1.0), "Morvax Nightfall - sound off");

    // A volume key while muted turns the sound on: both are reported, the volume is said.
    EXPECT_EQ(w.act(WindowAction::VolumeDown, 2.0), WindowRequest::ApplySound);
    w.soundApplied(true, 2.0);
    EXPECT_FALSE(w.muted());
    EXPECT_EQ(w.volumePercent(), 60);
    EXPECT_EQ(w.changedTitle(2.0), "Morvax Nightfall - volume 60 %");

    // Turning the sound on where there is no device says so instead.
    w.act(WindowAction::ToggleMute, 3.0);
    w.soundApplied(false, 3.0);
    w.act(WindowAction::ToggleMute, 4.0);
    EXPECT_EQ(w.changedTitle(4.0), "Morvax Nightfall - sound on, volume 60 %");
    w.soundApplied(false, 4.0);
    EXPECT_EQ(w.changedTitle(4.0), "Morvax Nightfall - no audio device");
    w.act(WindowAction::VolumeUp, 5.0);
    w.soundApplied(false, 5.0);  // a volume key's own message stays
    EXPECT_EQ(w.changedTitle(5.0), "Morvax Nightfall - volume 70 %");

    struct Expected {
        WindowSetting what;
        bool mute;
        int volumePercent;
    };
    const std::vector<Expected> expected = {
        {WindowSetting::Mute, true, 70},    {WindowSetting::Mute, false, 60},
        {WindowSetting::Volume, false, 60}, {WindowSetting::Mute, true, 60},
        {WindowSetting::Mute, false, 60},   {WindowSetting::Volume, false, 70},
    };
    ASSERT_EQ(c.reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.reports[i].what, expected[i].what);
        EXPECT_EQ(c.reports[i].now.mute, expected[i].mute);
        EXPECT_EQ(c.reports[i].now.volumePercent, expected[i].volumePercent);
    }
}

TEST(WindowControlsTitle, AMessageRunsOutAndTheTitleIsHandedOutOnlyWhenItChanges) {
    Controls c;
    WindowControls& w = c.controls;
    EXPECT_EQ(w.changedTitle(0.0), std::nullopt);  // the window opened with it
    w.showMessage("line 3: unknown key \"Rigth\"", 1.0);
    EXPECT_EQ(w.changedTitle(1.0), "Morvax Nightfall - line 3: unknown key \"Rigth\"");
    EXPECT_EQ(w.changedTitle(2.0), std::nullopt);
    EXPECT_DOUBLE_EQ(w.nextTitleChangeSeconds(2.0), 1.0 + WindowTitle::kMessageSeconds);
    EXPECT_EQ(w.changedTitle(1.0 + WindowTitle::kMessageSeconds), "Morvax Nightfall");
    EXPECT_GT(w.nextTitleChangeSeconds(10.0), 1e300);

    // The screenshot's message, with the home folder shortened; stderr has the whole path.
    w.screenshotSaved("/home/u/Bilder/morvax-1.png", "", "/home/u", 20.0);
    EXPECT_EQ(w.changedTitle(20.0), "Morvax Nightfall - screenshot ~/Bilder/morvax-1.png");
    w.screenshotSaved("", "cannot make /x: Permission denied", "/home/u", 21.0);
    EXPECT_EQ(w.changedTitle(21.0),
              "Morvax Nightfall - no screenshot: cannot make /x: Permission denied");
}

// F11 and Alt+Enter say in the title what the window became, for a few seconds.
TEST(WindowControlsTitle, FullscreenOnAndOffIsSaidInTheTitle) {
    Controls c;
    WindowControls& w = c.controls;
    ASSERT_EQ(w.act(WindowAction::ToggleFullscreen, 1.0), WindowRequest::ToggleFullscreen);
    w.fullscreenChanged(true, 640, 480, 1.0);
    EXPECT_EQ(w.changedTitle(1.0), "Morvax Nightfall - fullscreen");
    EXPECT_EQ(w.changedTitle(1.0 + WindowTitle::kMessageSeconds), "Morvax Nightfall");
    ASSERT_EQ(w.act(WindowAction::ToggleFullscreen, 10.0), WindowRequest::ToggleFullscreen);
    w.fullscreenChanged(false, 640, 480, 10.0);
    EXPECT_EQ(w.changedTitle(10.0), "Morvax Nightfall - window");
    EXPECT_DOUBLE_EQ(w.nextTitleChangeSeconds(10.0), 10.0 + WindowTitle::kMessageSeconds);
}

TEST(WindowControlsSize, ANewSizeIsReportedOnceItHasStoodAndNeverInFullscreen) {
    Controls c;
    WindowControls& w = c.controls;
    w.opened(640, 480);
    w.windowResized(1.0);
    EXPECT_FALSE(w.sizeCheckDue(1.0 + WindowControls::kSizeSettleSeconds / 2));
    ASSERT_TRUE(w.sizeCheckDue(1.0 + WindowControls::kSizeSettleSeconds));
    w.sizeSettled(false, 640, 480);  // dragged back to where it was: nothing changed
    EXPECT_FALSE(w.sizeCheckDue(5.0));
    EXPECT_TRUE(c.reports.empty());

    w.windowResized(6.0);
    w.sizeSettled(false, 1280, 960);
    w.windowResized(7.0);
    w.sizeSettled(true, 1280, 960);  // fullscreen: the display's size, not the user's
    w.fullscreenChanged(true, 1280, 960, 8.0);
    ASSERT_EQ(c.reports.size(), 2u);
    EXPECT_EQ(c.reports[0].what, WindowSetting::Size);
    EXPECT_EQ(c.reports[0].now.width, 1280);
    EXPECT_EQ(c.reports[0].now.height, 960);
    EXPECT_EQ(c.reports[1].what, WindowSetting::Fullscreen);
    EXPECT_TRUE(c.reports[1].now.fullscreen);
    EXPECT_EQ(c.reports[1].now.width, 1280);
}

// The one key table: each name is SDL's for a key, each key text the program's.
TEST(PcKeys, EveryNameIsSdlsAndEveryTextAKeyOfTheProgram) {
    for (const PcKey& key : pcKeys()) {
        SCOPED_TRACE(std::string(key.sdlName));
        const std::string name(key.sdlName);
        EXPECT_NE(SDL_GetKeyFromName(name.c_str()), SDLK_UNKNOWN);
        EXPECT_EQ(pcKeyTextOfSdlName(key.sdlName), key.text);
        ASSERT_FALSE(key.text.empty());
        // One control code, or "\0" and a scan code.
        EXPECT_TRUE(key.text.size() == 1 ? key.text[0] < 0x20 : key.text[0] == '\0');
    }
    EXPECT_EQ(pcKeyTextOfSdlName("P"), std::nullopt);
    EXPECT_EQ(pcKeyTextOfDomName(""), std::nullopt);
    // The names a mapping may use are spelt as SDL names its keys, which the window compares.
    for (const std::string_view name : mappableKeyNames()) {
        const std::string text(name);
        EXPECT_EQ(SDL_GetKeyName(SDL_GetKeyFromName(text.c_str())), text);
    }
}

// The page names its keys by SDL's names, for keys of the user's own and the window keys.
TEST(PcKeys, ThePagesKeyNamesBecomeSdlsNames) {
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
        {"ArrowRight", "Right"},
        {"Enter", "Return"},
        {" ", "Space"},
        {"a", "A"},
        {"A", "A"},
        {"-", "-"},
        {"F11", "F11"},
        {"Pause", "Pause"},
        {"F3", "F3"},
        {"ä", "ä"},
        {"Shift", std::nullopt},
        {"Dead", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [dom, sdl] : cases) {
        SCOPED_TRACE(std::string(dom));
        EXPECT_EQ(sdlNameOfDomKey(dom), sdl);
    }
    // A mapping read from "?keys=Right:p" finds the page's ArrowRight.
    const KeyMapListParse keys = parseKeyMapList("Right:p,W:o");
    EXPECT_EQ(mappedGameKey(keys.mappings, *sdlNameOfDomKey("ArrowRight")), "p");
    EXPECT_EQ(mappedGameKey(keys.mappings, *sdlNameOfDomKey("w")), "o");
    EXPECT_EQ(windowActionOfKey(*sdlNameOfDomKey("Pause"), false), WindowAction::Suspend);
}

// Repeats as the old PC's keyboard made them, on a clock the test moves.
TEST(KeyRepeat, TheFirstAfterTheDelayThenAtTheRateAndOnlyTheLastKey) {
    KeyRepeat repeat;
    std::vector<std::pair<double, std::string>> typed;
    auto takeUntil = [&](double until) {
        // Called as a window's waits would, every 10 ms.
        for (double t = 0.0; t <= until + 1e-9; t += 0.01) {
            repeat.take(t, [&](const std::string& key) { typed.emplace_back(t, key); });
        }
    };
    repeat.press(7, "p", 0.0);
    EXPECT_DOUBLE_EQ(repeat.nextRepeatSeconds(), 0.5);
    takeUntil(2.0);
    // A 2 s hold: 1 press + the repeats at 0.5 s and every 1/10.9 s after.
    ASSERT_EQ(typed.size(), 17u);
    EXPECT_NEAR(typed.front().first, 0.5, 0.011);
    EXPECT_NEAR(typed.back().first - typed.front().first, 16 / 10.9, 0.011);

    // Another key takes over; the first one's release does not stop it, its own does.
    typed.clear();
    repeat.press(8, "o", 2.0);
    repeat.release(7);
    EXPECT_TRUE(repeat.holding());
    repeat.take(2.6, [&](const std::string& key) { typed.emplace_back(2.6, key); });
    EXPECT_EQ(typed, (std::vector<std::pair<double, std::string>>{{2.6, "o"}, {2.6, "o"}}));
    repeat.release(8);
    EXPECT_FALSE(repeat.holding());
    EXPECT_GT(repeat.nextRepeatSeconds(), 1e300);

    // The host's repeat instead: nothing is made here.
    KeyRepeat host({.ownRepeat = false});
    host.press(7, "p", 0.0);
    EXPECT_FALSE(host.holding());
}

}  // namespace
