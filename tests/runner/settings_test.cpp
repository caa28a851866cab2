/*
 * Checks the settings in two layers. The first works on text alone: parseSettings turns a file's
 * text into values and a list of problems, formatSettings writes a whole file, and changedSettings
 * rewrites one setting within existing text. The second, on the SettingsOnDisk fixture, runs
 * useSettingsFile against a scratch folder: it fills a WindowOptions from the file and leaves an
 * onChange callback, which the tests call as the window would and then compare the file and
 * stderr. The later tests add other processes, a held lock and folders that cannot be written,
 * where a change must neither undo another's nor disturb what is already on disk.
 */
#include "runner/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_folder.h"
#include "platform/settings_lock.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that CR LF line ends and stray bytes compare exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The states cover both ends of the volume range and the largest and smallest size. The default
// state has width 0, which parseSettings refuses as a value, so formatSettings has to leave an
// unset size out for this round trip to work.
TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    const std::vector<WindowState> states = {
        {},
        {1280, 960, true, 70, true},
        {640, 480, false, 0, false},
        {16384, 1, false, 100, true},
    };
    for (const WindowState& state : states) {
        const std::string text = formatSettings(state);
        const SettingsRead read = parseSettings(text);
        // Calling front() on the list is harmless here: the streamed message is evaluated only
        // when the expectation fails, and then the list has an entry.
        EXPECT_TRUE(read.problems.empty()) << read.problems.front() << "\n" << text;
        EXPECT_EQ(read.settings, state) << text;
    }
    // Pins the written text itself, since a round trip alone would also pass if both functions
    // changed their spelling together.
    EXPECT_EQ(formatSettings({1280, 960, true, 70, true}),
              "# The window's settings, kept by morvax and lesen when they change.\n"
              "[window]\nwidth = 1280\nheight = 960\nfullscreen = yes\n"
              "[sound]\nvolume = 70\nmute = yes\n");
}

TEST(SettingsFile, ReadsWhatAPersonMightWrite) {
    // A byte order mark, as an editor may write, comments, blanks, CR LF line ends, and the
    // sections and names of other programs (or of a later version).
    const SettingsRead read = parseSettings(
        "\xEF\xBB\xBF; comment\n\n  [ sound ]  \r\n\tvolume=40\r\n# mute = yes\n"
        "[elsewhere]\nup = w\n[window]\nfullscreen = yes");
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    // The fields run width, height, fullscreen, volume, mute. Mute stays false because its line is
    // commented out, and fullscreen is read although the last line has no line end.
    EXPECT_EQ(read.settings, (WindowState{0, 0, true, 40, false}));
    EXPECT_EQ(parseSettings("").settings, WindowState{});
    // Here the byte order mark stands directly before a section header; if it were taken as part
    // of the line, "[sound]" would not be recognized and mute would count as outside a section.
    EXPECT_TRUE(parseSettings("\xEF\xBB\xBF[sound]\nmute = yes\n").settings.mute);
}

TEST(SettingsFile, EveryMalformedLineIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"volume = 50\n", "line 1: \"volume\" before any section"},
        {"[sound\n", "line 1: a section needs a closing \"]\""},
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
        {"[window]\nwidth = 800\n", "line 2: the window's width and height come together"},
        {"\x7f"
         "ELF\x02\x01\x01",
         "line 1: expected \"name = value\""},
        // What the file holds is shown, never sent to the terminal: a NUL, an escape.
        {std::string("[sound]\nvolume = 5\0\x1b[2J", 23),
         "line 2: \"volume\" needs a percentage from 0 to 100, not \"5\\x00\\x1B[2J\""},
        {"[sound]\n\x1b]0;title\x07 = 1\n",
         "line 2: unknown name \"\\x1B]0;title\\x07\" in [sound]"},
        {"[keys]\n\x1b[2J = p\n", "line 2: unknown key \"\\x1B[2J\""},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        const SettingsRead read = parseSettings(text);
        // Comparing the whole list also catches follow-on reports: a refused width of 0 beside a
        // good height must not bring the complaint about the pair as well.
        EXPECT_EQ(read.problems, std::vector<std::string>{error});
    }
}

TEST(SettingsFile, ABadLineLeavesTheRestInUse) {
    const SettingsRead read = parseSettings(
        "[window]\nfullscreen = ja\nwidth = 800\nheight = 600\n[sound\nvolume = 5\n"
        "[sound]\nvolume = 30\nmute = yes\n");
    EXPECT_EQ(read.settings, (WindowState{800, 600, false, 30, true}));
    EXPECT_EQ(read.problems,
              (std::vector<std::string>{"line 2: \"fullscreen\" needs yes or no, not \"ja\"",
                                        "line 5: a section needs a closing \"]\"",
                                        "line 6: \"volume\" before any section"}));
}

TEST(SettingsFile, TheGameSectionNamesTheLanguage) {
    // The language is optional so that a caller can tell "not named" from either language; no
    // default is filled in here.
    EXPECT_EQ(parseSettings("").language, std::nullopt);
    EXPECT_EQ(parseSettings("[game]\nlanguage = en\n").language, Language::English);
    EXPECT_EQ(parseSettings("[game]\nlanguage = de\n").language, Language::German);
    // A bad line names itself and leaves the language the first good one gave.
    struct BadLine {
        std::string text;
        std::string error;
        // What the language must be after the bad line: empty if no good line came before it,
        // otherwise the value already read.
        std::optional<Language> language;
    };
    const std::vector<BadLine> bad = {
        {"[game]\nlanguage = english\n", "line 2: \"language\" needs de or en, not \"english\"",
         std::nullopt},
        {"[game]\nlanguage = en\nlanguage = de\n", "line 3: \"language\" given twice",
         Language::English},
        {"[game]\nlevel = 3\n", "line 2: unknown name \"level\" in [game]", std::nullopt},
    };
    for (const BadLine& line : bad) {
        SCOPED_TRACE(line.text);
        const SettingsRead read = parseSettings(line.text);
        EXPECT_EQ(read.problems, std::vector<std::string>{line.error});
        EXPECT_EQ(read.language, line.language);
    }
}

// [access]: everything off unless the file says so; a bad value is named and left off.
TEST(SettingsFile, TheAccessSectionTurnsItsHelpsOn) {
    const SettingsRead none = parseSettings("");
    EXPECT_FALSE(none.access.speech);
    EXPECT_FALSE(none.access.reducedFlashes);
    // Sets all five names at values other than their defaults, so a name that was read but not
    // stored would show against `none`.
    const SettingsRead on = parseSettings(
        "[access]\nspeech = on\nflashes = reduced\nwalk = toggle\nspeed = 50\n"
        "captions = on\n");
    EXPECT_TRUE(on.access.walkToggle);
    EXPECT_TRUE(on.access.captions);
    EXPECT_FALSE(none.access.captions);
    EXPECT_EQ(on.access.speedPercent, 50);
    // With no line given the speed is 100 percent, the top of the accepted range of 50 to 100.
    EXPECT_EQ(none.access.speedPercent, 100);
    EXPECT_TRUE(on.access.speech);
    EXPECT_TRUE(on.access.reducedFlashes);
    EXPECT_TRUE(on.problems.empty());
    // The opposite words are valid values in their own right and must be accepted, not merely fall
    // back to the default.
    const SettingsRead off = parseSettings("[access]\nspeech = off\nflashes = full\n");
    EXPECT_FALSE(off.access.speech);
    EXPECT_FALSE(off.access.reducedFlashes);
    struct BadLine {
        std::string text;
        std::string error;
    };
    // Each name takes its own pair of words, so "yes" is wrong for speech and "on" is wrong for
    // walk. "volume" is known in [sound] but unknown here, which shows that names are looked up by
    // section.
    const std::vector<BadLine> bad = {
        {"[access]\nspeech = yes\n", "line 2: \"speech\" needs on or off, not \"yes\""},
        {"[access]\ncaptions = 1\n", "line 2: \"captions\" needs on or off, not \"1\""},
        {"[access]\nflashes = none\n", "line 2: \"flashes\" needs reduced or full, not \"none\""},
        {"[access]\nvolume = 3\n", "line 2: unknown name \"volume\" in [access]"},
        {"[access]\nwalk = on\n", "line 2: \"walk\" needs toggle or hold, not \"on\""},
        {"[access]\nspeed = 40\n", "line 2: \"speed\" needs a number from 50 to 100, not \"40\""},
    };
    for (const BadLine& line : bad) {
        SCOPED_TRACE(line.text);
        const SettingsRead read = parseSettings(line.text);
        EXPECT_EQ(read.problems, std::vector<std::string>{line.error});
        // Checked after each line, whichever name it holds: a refused value must not switch on its
        // own help or one of the others.
        EXPECT_FALSE(read.access.speech);
        EXPECT_FALSE(read.access.captions);
        EXPECT_FALSE(read.access.reducedFlashes);
    }
}

// [saves] autosave: on unless the file says off (or no).
TEST(SettingsFile, TheSavesSectionTurnsTheAutomaticSaveOff) {
    EXPECT_TRUE(parseSettings("").autosave);
    EXPECT_FALSE(parseSettings("[saves]\nautosave = off\n").autosave);
    EXPECT_TRUE(parseSettings("[saves]\nautosave = on\n").autosave);
    // For this setting falling back to the default means staying on, so a misspelled "off" keeps
    // the automatic save running and is reported.
    const SettingsRead bad = parseSettings("[saves]\nautosave = never\n");
    EXPECT_TRUE(bad.autosave);
    EXPECT_EQ(bad.problems,
              std::vector<std::string>{"line 2: \"autosave\" needs on or off, not \"never\""});
}

TEST(SettingsFile, TheKeyboardSectionSetsTheRepeat) {
    const SettingsRead read =
        parseSettings("[keyboard]\nrepeat = host\ndelay_ms = 250\nrate_hz = 30\n");
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    // The first field is ownRepeat: "host" makes it false, and the default, as with "pc", is true.
    // The other two are the delay in milliseconds and the rate a second.
    EXPECT_EQ(read.keyboard.repeat, (KeyRepeatSettings{false, 250, 30.0}));
    EXPECT_EQ(parseSettings("").keyboard.repeat, (KeyRepeatSettings{true, 500, 10.9}));
    EXPECT_DOUBLE_EQ(parseSettings("[keyboard]\nrate_hz = 10.9\n").keyboard.repeat.rateHz, 10.9);

    // The rate takes a decimal point but no comma, and a point needs a digit after it, so "11." is
    // refused although 11 is in range. Giving "repeat" twice is a fault even when both lines say
    // the same.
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
        EXPECT_EQ(parseSettings(text).problems, std::vector<std::string>{error});
    }
}

TEST(SettingsFile, ABadKeysLineIsNamedAndTheOthersApply) {
    const SettingsRead read = parseSettings(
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
        "\u00d6 = p\n"       // a capital umlaut: SDL names the key by its small letter
        "\u00df = o\n"
        "[sound]\nvolume = 40\n");
    // The section after the faulty keys is still read.
    EXPECT_EQ(read.settings.volumePercent, 40);
    // The mappings keep the file's order and hold the key names in SDL's spelling, so "left"
    // becomes "Left". Right keeps its first game key, p, since the later line is refused. The
    // value for Keypad 4 starts with a NUL, so its length of 2 has to be given or the string would
    // come out empty.
    const std::vector<KeyMapping> expected = {
        {"Right", "p"},  {"Left", "o"},  {"Up", "\r"}, {"Keypad 4", std::string("\0\x4B", 2)},
        {"\u00f6", "p"}, {"\u00df", "o"}};
    EXPECT_EQ(read.keyboard.keys, expected);
    const std::vector<std::string> problems = {
        "line 3: unknown key \"Rigth\"",
        "line 5: \"P\" is one of the game's own keys, which keep theirs",
        "line 6: \"F11\" is one of the window's own keys",
        "line 8: unknown game key \"pp\"",
        "line 9: \"Right\" given twice",
    };
    EXPECT_EQ(read.problems, problems);
}

// The page's "?keys=" list reads the same mappings.
TEST(SettingsFile, ThePagesKeyListReadsLikeTheKeysSection) {
    // Blanks around an entry are dropped and the empty entry between two commas is skipped without
    // a complaint. An entry is split at its first colon, so "Down::" maps Down to the game key
    // ":".
    const KeyMapListParse parsed = parseKeyMapList("Right:p, Left:o,,Rigth:p,Space:q,Down::");
    const std::vector<KeyMapping> expected = {{"Right", "p"}, {"Left", "o"}, {"Down", ":"}};
    EXPECT_EQ(parsed.mappings, expected);
    const std::vector<std::string> errors = {
        "\"Rigth:p\": unknown key \"Rigth\"",
        "\"Space:q\": \"Space\" is one of the game's own keys, which keep theirs",
    };
    EXPECT_EQ(parsed.errors, errors);
    // What the page keeps: the good entries alone, as they were written.
    EXPECT_EQ(parsed.usable, "Right:p,Left:o,Down::");
    // An entry without a colon is quoted whole, as there is no key or game key to name separately.
    EXPECT_EQ(parseKeyMapList("Right").errors,
              std::vector<std::string>{"\"Right\": expected \"key:game key\""});
    // The German page says the same in German; the mappings are the same.
    const KeyMapListParse german = parseKeyMapList(
        "Right:p, Left:o,,Rigth:p,Space:q,Down::,F11:p,Up:Nix,Up", Language::German);
    EXPECT_EQ(german.mappings, expected);
    // The errors come in the order of the list. The last three entries add the cases the English
    // list above lacks: a window key, an unknown game key and a missing colon.
    const std::vector<std::string> germanErrors = {
        "\"Rigth:p\": unbekannte Taste \"Rigth\"",
        "\"Space:q\": \"Space\" ist eine Taste des Spiels, die ihre Bedeutung behält",
        "\"F11:p\": \"F11\" ist eine Taste des Fensters selbst",
        "\"Up:Nix\": unbekannte Spieltaste \"Nix\"",
        "\"Up\": erwartet wird \"Taste:Spieltaste\"",
    };
    EXPECT_EQ(german.errors, germanErrors);
}

TEST(SettingsFile, AChangeRewritesOnlyItsOwnKeys) {
    // Everything else stays as written: the mark, comments, line ends, a bad line, another
    // program's section, and the values of the other settings.
    const std::string file =
        "\xEF\xBB\xBF# mine\r\n[window]\r\nwidth = 1000\r\nheight=750\r\nfullscreen = ja\r\n"
        "[keys]\nup = w\n[sound]\n; quiet at night\nvolume = 80\n";
    // Each value here differs from what the file holds, so if a change to one setting wrote
    // another as well, the comparison with the expected text would show it.
    const WindowState now{1280, 960, true, 30, true};
    struct Case {
        WindowSetting what;
        std::string expected;
    };
    // Size is one setting but two lines, and both are rewritten. A rewritten line takes the usual
    // spacing, so "height=750" becomes "height = 960", but keeps its own CR LF. The malformed
    // "fullscreen = ja" stays until fullscreen itself is changed.
    const std::vector<Case> cases = {
        {WindowSetting::Size,
         "\xEF\xBB\xBF# mine\r\n[window]\r\nwidth = 1280\r\nheight = 960\r\nfullscreen = ja\r\n"
         "[keys]\nup = w\n[sound]\n; quiet at night\nvolume = 80\n"},
        {WindowSetting::Fullscreen,
         "\xEF\xBB\xBF# mine\r\n[window]\r\nwidth = 1000\r\nheight=750\r\nfullscreen = yes\r\n"
         "[keys]\nup = w\n[sound]\n; quiet at night\nvolume = 80\n"},
        {WindowSetting::Volume,
         "\xEF\xBB\xBF# mine\r\n[window]\r\nwidth = 1000\r\nheight=750\r\nfullscreen = ja\r\n"
         "[keys]\nup = w\n[sound]\n; quiet at night\nvolume = 30\n"},
        // A key the file lacks goes at the end of its section.
        {WindowSetting::Mute,
         "\xEF\xBB\xBF# mine\r\n[window]\r\nwidth = 1000\r\nheight=750\r\nfullscreen = ja\r\n"
         "[keys]\nup = w\n[sound]\n; quiet at night\nvolume = 80\nmute = yes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        EXPECT_EQ(changedSettings(file, c.what, now), c.expected);
    }
    // A section the file lacks goes at its end; an empty file gets the heading.
    EXPECT_EQ(changedSettings("[keys]\nup = w", WindowSetting::Mute, now),
              "[keys]\nup = w\n[sound]\nmute = yes\n");
    // In a file written on Windows an added line ends in CR LF too, and takes no other's CR.
    EXPECT_EQ(
        changedSettings("[sound]\r\nvolume = 80\r\n[keys]\r\nup = w\r\n", WindowSetting::Mute, now),
        "[sound]\r\nvolume = 80\r\nmute = yes\r\n[keys]\r\nup = w\r\n");
    // The same with CR LF: the line end supplied for the unfinished last line and those of the
    // added lines follow the file's first line.
    EXPECT_EQ(changedSettings("[keys]\r\nup = w", WindowSetting::Mute, now),
              "[keys]\r\nup = w\r\n[sound]\r\nmute = yes\r\n");
    EXPECT_EQ(changedSettings("", WindowSetting::Volume, now),
              "# The window's settings, kept by morvax and lesen when they change.\n"
              "[sound]\nvolume = 30\n");
}

// A scratch config folder per test, as $XDG_CONFIG_HOME.
class SettingsOnDisk : public testing::Test {
  protected:
    // The folder name holds the process id and the test's name, so tests running at the same time
    // in separate processes do not share a folder.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-settings-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind after a crash.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        // Worked out from the same folder that the variable names, so the tests look at the very
        // file that useSettingsFile uses.
        path_ = settingsPath(dir_.string(), "");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    // Makes the settings folder first, since SetUp creates only the one above it. The stream is a
    // temporary, closed at the end of its statement, so the text is in the file before the next
    // call reads it.
    void writeFile(const std::string& text) {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    // useSettingsFile on `options`, with its warning and the language the file names.
    WindowOptions use(const CommandLine& options, std::string& warning,
                      std::optional<Language>* language = nullptr) {
        // The command line's values go into the window before the call, and useSettingsFile then
        // adds the file's to them; `options` is passed too, so that it can tell what the command
        // line decided.
        WindowOptions window;
        window.scale = options.scale;
        window.state.fullscreen = options.fullscreen;
        window.state.mute = options.mute;
        // GoogleTest allows one stderr capture at a time, so this helper must not be called while
        // a test has its own capture running.
        testing::internal::CaptureStderr();
        const std::optional<Language> named = useSettingsFile(window, options, "testprog");
        warning = testing::internal::GetCapturedStderr();
        if (language != nullptr) *language = named;
        return window;
    }

    // The scratch folder itself, the value of the variable; the settings file lies in a folder
    // below it.
    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsOnDisk, SavedWhenChangedAndReadAtTheNextStart) {
    std::string warning;
    WindowOptions first = use({}, warning);
    EXPECT_EQ(warning, "testprog: no settings in " + path_ + " yet; using the defaults\n");
    ASSERT_TRUE(first.onChange);
    EXPECT_FALSE(fs::exists(path_));  // nothing written before a change
    // Each call hands over the window's whole state and names the one setting that changed. Three
    // changes in turn must add up in the file, with none dropping an earlier one.
    first.onChange(WindowSetting::Volume, {640, 480, false, 60, false});
    first.onChange(WindowSetting::Fullscreen, {640, 480, true, 60, false});
    first.onChange(WindowSetting::Size, {1000, 750, true, 60, false});
    EXPECT_EQ(parseSettings(fileText(path_)).settings, (WindowState{1000, 750, true, 60, false}));
    // No temporary file is left beside it, only the lock file that changes take turns on.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));

    WindowOptions second = use({}, warning);
    // An empty warning shows that the file was found and read without problems; the first start,
    // without a file, did print a line.
    EXPECT_EQ(warning, "");
    EXPECT_EQ(second.state, (WindowState{1000, 750, true, 60, false}));
}

TEST_F(SettingsOnDisk, TheKeyboardSectionsReachTheWindowAndOutliveASave) {
    const std::string keys = "[keyboard]\nrepeat = host\n[keys]\n# mine\nRight = p\nRigth = o\n";
    writeFile("[sound]\nvolume = 50\n" + keys);
    std::string warning;
    WindowOptions window = use({}, warning);
    EXPECT_EQ(warning,
              "testprog: " + path_ + ": line 8: unknown key \"Rigth\"; the rest is used\n");
    // The message for the window leaves out the program's name and the path, which only the line
    // on stderr carries.
    EXPECT_EQ(window.startMessage, "settings line 8: unknown key \"Rigth\"");
    EXPECT_FALSE(window.keyboard.repeat.ownRepeat);
    EXPECT_EQ(window.keyboard.keys, (std::vector<KeyMapping>{{"Right", "p"}}));
    // A window key's change rewrites its own line; what the user wrote for the keys stays.
    window.onChange(WindowSetting::Volume, {0, 0, false, 60, false});
    // Comparing the whole text shows that the comment and the faulty line survive too, not just
    // the mappings that were understood.
    EXPECT_EQ(fileText(path_), "[sound]\nvolume = 60\n" + keys);
}

TEST_F(SettingsOnDisk, TheLanguageIsReadAndOutlivesAWindowsChange) {
    writeFile("[game]\nlanguage = en\n");
    std::string warning;
    std::optional<Language> language;
    WindowOptions window = use({}, warning, &language);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(language, Language::English);
    window.onChange(WindowSetting::Mute, {0, 0, false, 100, true});
    EXPECT_EQ(fileText(path_), "[game]\nlanguage = en\n[sound]\nmute = yes\n");
    // The file still names English at this point, so the empty result shows that it was not
    // consulted.
    CommandLine noSettings;
    noSettings.noSettings = true;
    use(noSettings, warning, &language);
    EXPECT_EQ(language, std::nullopt);
}

TEST_F(SettingsOnDisk, TheCommandLineDecidesForItsRunOnly) {
    writeFile(formatSettings({1000, 750, false, 60, false}));
    CommandLine options;
    options.scale = 2;
    options.fullscreen = true;
    options.mute = true;
    std::string warning;
    // The file gives 1000 by 750, not fullscreen, volume 60 and sound on; the options ask for
    // scale 2, fullscreen and mute. The result takes the volume from the file and the rest from
    // the options, with the size left at 0 by 0.
    WindowOptions window = use(options, warning);
    // --scale wins over the saved size.
    EXPECT_EQ(window.state, (WindowState{0, 0, true, 60, true}));
    // Only what the user changes in the run is saved, not the command line's values.
    window.onChange(WindowSetting::Volume, {1280, 960, true, 70, true});
    // The state handed to onChange has a new size, fullscreen and mute as well, but the call named
    // only the volume. So 60 becomes 70 and the other values on disk stay.
    EXPECT_EQ(parseSettings(fileText(path_)).settings, (WindowState{1000, 750, false, 70, false}));
}

TEST_F(SettingsOnDisk, NoSettingsNeitherReadsNorWrites) {
    writeFile("[sound]\nvolume = 10\n");
    CommandLine options;
    options.noSettings = true;
    std::string warning;
    WindowOptions window = use(options, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(window.state, WindowState{});
    // With no callback set, the window has nothing to call on a change, so the run has no way to
    // save through it.
    EXPECT_FALSE(window.onChange);
    EXPECT_EQ(fileText(path_), "[sound]\nvolume = 10\n");
}

TEST_F(SettingsOnDisk, AFileThatCannotBeReadGivesTheDefaultsAndStaysAsItIs) {
    const std::string keeping = "; using the defaults, and leaving the file as it is\n";
    struct Case {
        std::string name;
        // Puts the obstacle at path_; it runs inside the loop, after the previous case's folder
        // has been removed.
        std::function<void()> make;
        std::string why;
    };
    // The large file holds a little over 70000 bytes, above the limit of 65536, and is a valid
    // comment, so only its size can be the reason for refusing it.
    const std::vector<Case> cases = {
        {"a folder", [&] { fs::create_directories(path_); }, "not a regular file"},
        {"too large", [&] { writeFile("# " + std::string(70000, 'x') + "\n"); },
         "larger than 64 KiB"},
        // Neither waits nor reads without end.
        {"a FIFO",
         [&] {
             fs::create_directories(fs::path(path_).parent_path());
             // An ASSERT in a lambda leaves only the lambda; if the FIFO could not be made, the
             // test itself would go on with the next statement.
             ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
         },
         "not a regular file"},
        {"a link to /dev/zero",
         [&] {
             fs::create_directories(fs::path(path_).parent_path());
             fs::create_symlink("/dev/zero", path_);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous obstacle. For the link this deletes the link itself and not what it
        // points to.
        fs::remove_all(fs::path(path_).parent_path());
        c.make();
        const fs::file_time_type before = fs::last_write_time(path_);
        // Only a regular file is read here: opening the FIFO would wait for a writer, and reading
        // /dev/zero would never end.
        const std::string textBefore = fs::is_regular_file(path_) ? fileText(path_) : "";
        std::string warning;
        WindowOptions window = use({}, warning);
        EXPECT_EQ(warning, "testprog: cannot read " + path_ + ": " + c.why + keeping);
        EXPECT_EQ(window.state, WindowState{});
        // A change in this run does not replace what is there, and says so once.
        ASSERT_TRUE(window.onChange);
        // Both changes fall within one capture, so comparing the whole output with a single
        // message proves that the second stayed silent.
        testing::internal::CaptureStderr();
        window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
        window.onChange(WindowSetting::Volume, {0, 0, false, 40, false});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "testprog: cannot read " + path_ + ": " + c.why + "; the change is not saved\n");
        EXPECT_EQ(fs::last_write_time(path_), before);
        if (fs::is_regular_file(path_)) {
            EXPECT_EQ(fileText(path_), textBefore);
        }
    }
}

TEST_F(SettingsOnDisk, ABadLineIsSaidOnceAndTheRestIsUsedAndKept) {
    const std::string text =
        "[window]\nfullscreen = ja\n[sound]\nvolume = 40\nvolume = 41\nloudness = 11\n";
    writeFile(text);
    std::string warning;
    WindowOptions window = use({}, warning);
    EXPECT_EQ(warning, "testprog: " + path_ +
                           ": line 2: \"fullscreen\" needs yes or no, not \"ja\" (and 2 more lines "
                           "that cannot be used); the rest is used\n");
    EXPECT_EQ(window.startMessage,
              "settings line 2: \"fullscreen\" needs yes or no, not \"ja\" (and 2 more)");
    // Volume is 40, not 41, because the first good line wins, and fullscreen falls back to its
    // default.
    EXPECT_EQ(window.state, (WindowState{0, 0, false, 40, false}));
    // Starting writes nothing; a change writes its own key and keeps every other line.
    EXPECT_EQ(fileText(path_), text);
    window.onChange(WindowSetting::Mute, {0, 0, false, 40, true});
    // [sound] is the last section, so a line added at its end is also the last line of the file.
    EXPECT_EQ(fileText(path_), text + "mute = yes\n");
    // The user's own change of the bad key makes it good.
    window.onChange(WindowSetting::Fullscreen, {0, 0, true, 40, true});
    EXPECT_EQ(fileText(path_),
              "[window]\nfullscreen = yes\n[sound]\nvolume = 40\nvolume = 41\nloudness = 11\n"
              "mute = yes\n");
    // What the file says already is not written again.
    const fs::file_time_type written = fs::last_write_time(path_);
    window.onChange(WindowSetting::Mute, {0, 0, true, 40, true});
    EXPECT_EQ(fs::last_write_time(path_), written);
}

// Two programs that change different settings at once, each by its own key presses: neither
// undoes the other's change, however their writes interleave.
TEST_F(SettingsOnDisk, TwoProgramsChangingDifferentKeysLoseNoChange) {
    constexpr int kChanges = 100;
    // Runs in a child process with a window of its own, and returns the child's exit code: 0 if
    // each change was found in the file after it was made, otherwise 1.
    auto changer = [this](WindowSetting what) {
        std::string warning;
        WindowOptions window = use({}, warning);
        for (int i = 1; i <= kChanges; ++i) {
            // Sets volume and size together although only `what` is to be saved. The two programs
            // count at their own pace, so saving the whole state would overwrite the other's value
            // with one from this program's count.
            WindowState now{};
            now.volumePercent = i;
            now.width = 600 + i;
            now.height = 400 + i;
            window.onChange(what, now);
            // Its own change is there until it makes the next one.
            const WindowState saved = parseSettings(fileText(path_)).settings;
            // Only the child's own setting is compared, since the other program may write its own
            // at any moment. For the size the width stands for both; the height is checked at the
            // end.
            const bool kept =
                what == WindowSetting::Volume ? saved.volumePercent == i : saved.width == 600 + i;
            if (!kept) return 1;
        }
        return 0;
    };
    std::vector<pid_t> children;
    for (const WindowSetting what : {WindowSetting::Volume, WindowSetting::Size}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test: it would run TearDown and delete the folder its
        // sibling still uses. The window is gone by the time _Exit is called, because it is local
        // to the changer.
        if (child == 0) std::_Exit(changer(what));
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that was killed by a signal has no exit code, so WIFEXITED is checked before the
        // code is looked at.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change was undone";
    }
    // Both counts end at 100, which gives 700 by 500 and volume 100, whichever program finished
    // last.
    EXPECT_EQ(parseSettings(fileText(path_)).settings,
              (WindowState{600 + kChanges, 400 + kChanges, false, kChanges, false}));
}

// Another program that holds the lock for long: a change is not lost, and only the first waits
// the lock's whole wait; it is said once, and saved with the next change once the lock is
// free, or at the program's end.
TEST_F(SettingsOnDisk, ALockHeldElsewhereDelaysAChangeButLosesNone) {
    writeFile("[sound]\nvolume = 10\n");
    const std::string lockPath = path_ + ".lock";
    // A flock belongs to the open file and not to the process, so this descriptor keeps the
    // window's own lock out even though both are in the same program.
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // its own open file: the window's lock is another
    std::string warning;
    {
        // The inner block sets the window's lifetime: its destruction at the closing brace is the
        // program's end that the last part of this test needs.
        WindowOptions window = use({}, warning);
        testing::internal::CaptureStderr();
        window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
        // Started after the first change, which is the one allowed to wait the full time. The two
        // calls that follow must together take less than one such wait.
        const auto before = std::chrono::steady_clock::now();
        window.onChange(WindowSetting::Mute, {0, 0, false, 50, true});
        window.onChange(WindowSetting::Mute, {0, 0, false, 50, true});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        EXPECT_LT(seconds, SettingsLock::kWaitSeconds);  // not the lock's whole wait again
        // Three changes were made and one message is expected, so the later two failed quietly.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "testprog: cannot write " + path_ + ": its lock " + lockPath +
                      ": another program holds it; the change is saved at the next one or when "
                      "the program ends\n");
        EXPECT_EQ(fileText(path_), "[sound]\nvolume = 10\n");
        // Free again: the next change saves the earlier ones with it.
        ::flock(held, LOCK_UN);
        testing::internal::CaptureStderr();
        window.onChange(WindowSetting::Volume, {0, 0, false, 60, true});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Mute is true although this last call named only the volume: it was still pending from
        // the calls made while the lock was held.
        EXPECT_EQ(parseSettings(fileText(path_)).settings, (WindowState{0, 0, false, 60, true}));
        // Held again, and the program ends: its end waits for the lock and saves.
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        // This capture runs on past the end of the block, so it also takes in whatever is printed
        // while the window is destroyed. The message is expected again because a successful save
        // came in between.
        testing::internal::CaptureStderr();
        window.onChange(WindowSetting::Volume, {0, 0, false, 70, true});
        ::flock(held, LOCK_UN);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("another program holds it"),
              std::string::npos);
    // Volume 70 was refused while the lock was held and no further change followed, so only the
    // window's end can have saved it.
    EXPECT_EQ(parseSettings(fileText(path_)).settings, (WindowState{0, 0, false, 70, true}));
    ::close(held);
}

// A settings folder that may not be written is said to be read-only, not a fault of the lock.
TEST_F(SettingsOnDisk, AReadOnlyFolderIsSaidAsSuch) {
    // Root is not bound by the folder's permission bits, so the save would succeed and there would
    // be no message to check.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder all the same";
    writeFile("[sound]\nvolume = 10\n");
    const fs::path folder = fs::path(path_).parent_path();
    // Reading and entering the folder stay allowed, so the file is still found and read; only
    // creating files in it is refused.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string warning;
    WindowOptions window = use({}, warning);
    testing::internal::CaptureStderr();
    window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "testprog: cannot write " + path_ +
                                                          ": its folder " + folder.string() +
                                                          " is read-only (Permission denied)\n");
    // Write permission must come back before TearDown, which could not delete the folder's
    // contents without it. The checks above are EXPECTs, so this line is reached even when one of
    // them fails.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(fileText(path_), "[sound]\nvolume = 10\n");
}

TEST_F(SettingsOnDisk, AnUnwritableFolderIsSaidOnceAndTheRunGoesOn) {
    std::string warning;
    WindowOptions window;
    // The settings folder cannot be made: the first failed save says so, later ones not.
    std::ofstream(dir_ / "morvax") << "a file where the folder belongs";
    window = use({}, warning);
    // The callback is set even though the folder cannot be made: the trouble shows only when a
    // change is saved.
    ASSERT_TRUE(window.onChange) << warning;
    testing::internal::CaptureStderr();
    window.onChange(WindowSetting::Volume, {0, 0, false, 50, false});
    window.onChange(WindowSetting::Volume, {0, 0, false, 40, false});
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the start of the message is compared; the reason after the path is left open.
    EXPECT_TRUE(said.starts_with("testprog: cannot write " + path_ + ": ")) << said;
    // One line end means one message for the two failed changes.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The file standing in the folder's place must not be removed or overwritten to make room for
    // the folder.
    EXPECT_EQ(fileText(dir_ / "morvax"), "a file where the folder belongs");
}

}  // namespace
