#include "runner/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, LivesInTheConfigFolder) {
    EXPECT_EQ(settingsPath("/cfg", "/home/u"), "/cfg/morvax/settings.ini");
    EXPECT_EQ(settingsPath("", "/home/u"), "/home/u/.config/morvax/settings.ini");
    EXPECT_EQ(settingsPath("relative", "/home/u"), "/home/u/.config/morvax/settings.ini");
    EXPECT_EQ(settingsPath("", ""), "");
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    const std::vector<WindowState> states = {
        {},
        {1280, 960, true, 70, true},
        {640, 480, false, 0, false},
        {16384, 1, false, 100, true},
    };
    for (const WindowState& state : states) {
        const std::string text = formatSettings(state);
        const SettingsParse parsed = parseSettings(text);
        ASSERT_TRUE(parsed.settings) << parsed.error << "\n" << text;
        EXPECT_EQ(*parsed.settings, state) << text;
    }
    EXPECT_EQ(formatSettings({1280, 960, true, 70, true}),
              "# The window's settings, kept by morvax and lesen when they change.\n"
              "[window]\nwidth = 1280\nheight = 960\nfullscreen = yes\n"
              "[sound]\nvolume = 70\nmute = yes\n");
}

TEST(SettingsFile, ReadsWhatAPersonMightWrite) {
    const SettingsParse parsed = parseSettings(
        "; comment\n\n  [ sound ]  \r\n\tvolume=40\r\n# mute = yes\n[window]\nfullscreen = yes");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(*parsed.settings, (WindowState{0, 0, true, 40, false}));
    EXPECT_EQ(*parseSettings("").settings, WindowState{});
}

TEST(SettingsFile, EveryMalformedLineIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"volume = 50\n", "line 1: \"volume\" before any section"},
        {"[sound\n", "line 1: a section needs a closing \"]\""},
        {"[keyz]\n", "line 1: unknown section \"keyz\""},
        {"[sound]\nvolume 50\n", "line 2: expected \"name = value\""},
        {"[sound]\nloudness = 5\n", "line 2: unknown name \"loudness\" in [sound]"},
        {"[window]\nvolume = 5\n", "line 2: unknown name \"volume\" in [window]"},
        {"[sound]\nvolume = 101\n",
         "line 2: \"volume\" needs a percentage from 0 to 100, not \"101\""},
        {"[sound]\nvolume = -1\n",
         "line 2: \"volume\" needs a percentage from 0 to 100, not \"-1\""},
        {"[sound]\nvolume =\n", "line 2: \"volume\" needs a percentage from 0 to 100, not \"\""},
        {"[sound]\nmute = maybe\n", "line 2: \"mute\" needs yes or no, not \"maybe\""},
        {"[window]\nfullscreen = 1\n", "line 2: \"fullscreen\" needs yes or no, not \"1\""},
        {"[window]\nwidth = 0\nheight = 10\n",
         "line 2: \"width\" needs a number of pixels from 1 to 16384, not \"0\""},
        {"[window]\nwidth = 99999999999\n",
         "line 2: \"width\" needs a number of pixels from 1 to 16384, not \"99999999999\""},
        {"[window]\nheight = 3x\n",
         "line 2: \"height\" needs a number of pixels from 1 to 16384, not \"3x\""},
        {"[sound]\nmute = no\n\n[sound]\nmute = yes\n", "line 5: \"mute\" given twice"},
        {"[window]\nwidth = 800\n", "the window's width and height come together"},
        {"\x7f"
         "ELF\x02\x01\x01",
         "line 1: expected \"name = value\""},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        const SettingsParse parsed = parseSettings(text);
        EXPECT_FALSE(parsed.settings);
        EXPECT_EQ(parsed.error, error);
    }
}

TEST(SettingsFile, TheKeyboardSectionSetsTheRepeat) {
    const SettingsParse parsed =
        parseSettings("[keyboard]\nrepeat = host\ndelay_ms = 250\nrate_hz = 30\n");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.keyboard.repeat, (KeyRepeatSettings{false, 250, 30.0}));
    EXPECT_EQ(parseSettings("").keyboard.repeat, (KeyRepeatSettings{true, 500, 10.9}));
    EXPECT_DOUBLE_EQ(parseSettings("[keyboard]\nrate_hz = 10.9\n").keyboard.repeat.rateHz, 10.9);

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[keyboard]\nrepeat = fast\n", "line 2: \"repeat\" needs pc or host, not \"fast\""},
        {"[keyboard]\ndelay_ms = 50\n",
         "line 2: \"delay_ms\" needs a number of milliseconds from 100 to 2000, not \"50\""},
        {"[keyboard]\nrate_hz = 0.5\n",
         "line 2: \"rate_hz\" needs a number of repeats a second from 1 to 50, not \"0.5\""},
        {"[keyboard]\nrate_hz = 10,9\n",
         "line 2: \"rate_hz\" needs a number of repeats a second from 1 to 50, not \"10,9\""},
        {"[keyboard]\nrate_hz = 11.\n",
         "line 2: \"rate_hz\" needs a number of repeats a second from 1 to 50, not \"11.\""},
        {"[keyboard]\nrepeat = pc\nrepeat = pc\n", "line 3: \"repeat\" given twice"},
        {"[keyboard]\nspeed = 3\n", "line 2: unknown name \"speed\" in [keyboard]"},
    };
    for (const auto& [text, error] : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSettings(text).error, error);
    }
}

TEST(SettingsFile, ABadKeysLineIsNamedAndTheOthersApply) {
    const SettingsParse parsed = parseSettings(
        "[keys]\n"
        "Right = p\n"
        "Rigth = p\n"  // no such key
        "left = o\n"   // SDL's names in any case
        "P = o\n"      // the game's own key keeps its meaning
        "F11 = p\n"    // the window's own key
        "Up = Enter\n"
        "W = pp\n"           // no such game key
        "Right = o\n"        // twice
        "Keypad 4 = Left\n"  // a game key by name: the arrow's scan code
        "[sound]\nvolume = 40\n");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->volumePercent, 40);
    const std::vector<KeyMapping> expected = {
        {"Right", "p"}, {"Left", "o"}, {"Up", "\r"}, {"Keypad 4", std::string("\0\x4B", 2)}};
    EXPECT_EQ(parsed.keyboard.keys, expected);
    const std::vector<std::string> warnings = {
        "line 3: unknown key \"Rigth\"",
        "line 5: \"P\" is one of the game's own keys, which keep theirs",
        "line 6: \"F11\" is one of the window's own keys",
        "line 8: unknown game key \"pp\"",
        "line 9: \"Right\" given twice",
    };
    EXPECT_EQ(parsed.keyWarnings, warnings);
}

// The page's "?keys=" list reads the same mappings.
TEST(SettingsFile, ThePagesKeyListReadsLikeTheKeysSection) {
    const KeyMapListParse parsed = parseKeyMapList("Right:p, Left:o,,Rigth:p,Space:q,Down::");
    const std::vector<KeyMapping> expected = {{"Right", "p"}, {"Left", "o"}, {"Down", ":"}};
    EXPECT_EQ(parsed.mappings, expected);
    const std::vector<std::string> errors = {
        "\"Rigth:p\": unknown key \"Rigth\"",
        "\"Space:q\": \"Space\" is one of the game's own keys, which keep theirs",
    };
    EXPECT_EQ(parsed.errors, errors);
    EXPECT_EQ(parseKeyMapList("Right").errors,
              std::vector<std::string>{"\"Right\": expected \"key:game key\""});
}

TEST(SettingsFile, AChangeTakesOnlyItsOwnPart) {
    const WindowState saved{1000, 750, false, 80, false};
    const WindowState now{1280, 960, true, 30, true};
    EXPECT_EQ(withChange(saved, WindowSetting::Size, now),
              (WindowState{1280, 960, false, 80, false}));
    EXPECT_EQ(withChange(saved, WindowSetting::Fullscreen, now),
              (WindowState{1000, 750, true, 80, false}));
    EXPECT_EQ(withChange(saved, WindowSetting::Volume, now),
              (WindowState{1000, 750, false, 30, false}));
    EXPECT_EQ(withChange(saved, WindowSetting::Mute, now),
              (WindowState{1000, 750, false, 80, true}));
}

// A scratch config folder per test, as $XDG_CONFIG_HOME.
class SettingsOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-settings-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        path_ = settingsPath(dir_.string(), "");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    void writeFile(const std::string& text) {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    // useSettingsFile on `options`, with its warning.
    WindowOptions use(const CommandLine& options, std::string& warning) {
        WindowOptions window;
        window.scale = options.scale;
        window.state.fullscreen = options.fullscreen;
        window.state.mute = options.mute;
        testing::internal::CaptureStderr();
        useSettingsFile(window, options, "testprog");
        warning = testing::internal::GetCapturedStderr();
        return window;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsOnDisk, SavedWhenChangedAndReadAtTheNextStart) {
    std::string warning;
    WindowOptions first = use({}, warning);
    EXPECT_EQ(warning, "testprog: no settings in " + path_ + " yet; using the defaults\n");
    ASSERT_TRUE(first.onChange);
    EXPECT_FALSE(fs::exists(path_));  // nothing written before a change
    first.onChange(WindowSetting::Volume, {640, 480, false, 60, false});
    first.onChange(WindowSetting::Fullscreen, {640, 480, true, 60, false});
    first.onChange(WindowSetting::Size, {1000, 750, true, 60, false});
    EXPECT_EQ(*parseSettings(fileText(path_)).settings, (WindowState{1000, 750, true, 60, false}));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()), {}), 1);

    WindowOptions second = use({}, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(second.state, (WindowState{1000, 750, true, 60, false}));
}

TEST_F(SettingsOnDisk, TheKeyboardSectionsReachTheWindowAndOutliveASave) {
    const std::string keys = "[keyboard]\nrepeat = host\n[keys]\n# mine\nRight = p\nRigth = o\n";
    writeFile("[sound]\nvolume = 50\n" + keys);
    std::string warning;
    WindowOptions window = use({}, warning);
    EXPECT_EQ(warning, "testprog: " + path_ + ": line 8: unknown key \"Rigth\"\n");
    EXPECT_EQ(window.startMessage, "settings line 8: unknown key \"Rigth\"");
    EXPECT_FALSE(window.keyboard.repeat.ownRepeat);
    EXPECT_EQ(window.keyboard.keys, (std::vector<KeyMapping>{{"Right", "p"}}));
    // A window key's change rewrites the file; what the user wrote for the keys stays.
    window.onChange(WindowSetting::Volume, {0, 0, false, 60, false});
    const std::string text = fileText(path_);
    EXPECT_NE(text.find("volume = 60\n"), std::string::npos) << text;
    EXPECT_NE(text.find(keys), std::string::npos) << text;
}

TEST_F(SettingsOnDisk, TheCommandLineDecidesForItsRunOnly) {
    writeFile(formatSettings({1000, 750, false, 60, false}));
    CommandLine options;
    options.scale = 2;
    options.fullscreen = true;
    options.mute = true;
    std::string warning;
    WindowOptions window = use(options, warning);
    // --scale wins over the saved size.
    EXPECT_EQ(window.state, (WindowState{0, 0, true, 60, true}));
    // Only what the user changes in the run is saved, not the command line's values.
    window.onChange(WindowSetting::Volume, {1280, 960, true, 70, true});
    EXPECT_EQ(*parseSettings(fileText(path_)).settings, (WindowState{1000, 750, false, 70, false}));
}

TEST_F(SettingsOnDisk, NoSettingsNeitherReadsNorWrites) {
    writeFile("[sound]\nvolume = 10\n");
    CommandLine options;
    options.noSettings = true;
    std::string warning;
    WindowOptions window = use(options, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(window.state, WindowState{});
    EXPECT_FALSE(window.onChange);
    EXPECT_EQ(fileText(path_), "[sound]\nvolume = 10\n");
}

TEST_F(SettingsOnDisk, AFileThatCannotBeUsedGivesTheDefaultsAndStaysAsItIs) {
    const std::string keeping = "; using the defaults, and leaving the file as it is\n";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"malformed", [&] { writeFile("[window]\nfullscreen = ja\n"); },
         "testprog: " + path_ + ": line 2: \"fullscreen\" needs yes or no, not \"ja\"" + keeping},
        {"a folder", [&] { fs::create_directories(path_); },
         "testprog: cannot read " + path_ + ": not a regular file" + keeping},
        {"too large", [&] { writeFile("# " + std::string(70000, 'x') + "\n"); },
         "testprog: " + path_ + ": larger than a settings file" + keeping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(path_).parent_path());
        c.make();
        const fs::file_time_type before = fs::last_write_time(path_);
        const std::string textBefore = fs::is_regular_file(path_) ? fileText(path_) : "";
        std::string warning;
        WindowOptions window = use({}, warning);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(window.state, WindowState{});
        // A change in this run does not replace what is there.
        if (window.onChange) window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
        EXPECT_EQ(fs::last_write_time(path_), before);
        if (fs::is_regular_file(path_)) {
            EXPECT_EQ(fileText(path_), textBefore);
        }
    }
}

TEST_F(SettingsOnDisk, AnUnwritableFolderIsSaidOnceAndTheRunGoesOn) {
    std::string warning;
    WindowOptions window;
    // The settings folder cannot be made: the first failed save says so, later ones not.
    std::ofstream(dir_ / "morvax") << "a file where the folder belongs";
    window = use({}, warning);
    ASSERT_TRUE(window.onChange) << warning;
    testing::internal::CaptureStderr();
    window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
    window.onChange(WindowSetting::Volume, {0, 0, false, 40, false});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("testprog: cannot write " + path_ + ": ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(fileText(dir_ / "morvax"), "a file where the folder belongs");
}

}  // namespace
