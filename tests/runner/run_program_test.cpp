/*
 * Calls runProgram in-process with the argument list a shell would pass, and checks the exit code,
 * both output streams and the files left behind. The fixture gives each test its own folder; its
 * run helpers build argv, capture stdout and stderr around the call and return all three results
 * together. Small console programs passed as callbacks stand in for a real one: one counts its
 * runs to prove that nothing started, while others draw, echo keys, or remove folders in the
 * middle of a run. The recording tests run twice, first in a window on SDL's dummy drivers and
 * then headless from the file just written, and compare the two.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/screenshot/png.h"
#include "backends/sdl/sdl_probe.h"
#include "runner/run_program.h"
#include "services/key_script.h"

namespace {

namespace fs = std::filesystem;

// The exit code starts at -1, which no test here expects, so an outcome that was never filled in
// cannot pass for a result.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Splits at newlines and drops them. A final newline adds no empty last line, so "a\nb\n" gives
// two entries, while a blank line in the middle is kept. The tests that count stderr lines rely on
// this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives an empty string for a file that cannot be opened as well as for an empty one, so a missing
// output shows up as a failed comparison and not as an error here.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh directory per test, and runProgram called as a user's shell would call it.
class RunProgram : public testing::Test {
  protected:
    // The process id and the test name together keep tests apart when several processes run at
    // once. The folder is removed first because an earlier process with the same id may have left
    // one behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-run-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Only builds the name and creates nothing, so it serves equally for files that must stay
    // absent.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Every file below the test directory, relative to it, sorted.
    std::vector<std::string> files() const {
        // Folders are listed under their own names too, so even an empty folder left behind makes
        // a comparison fail.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            names.push_back(fs::relative(entry.path(), dir_).string());
        }
        // Directory iteration has no fixed order; sorting lets callers compare with a plain list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // For programs that ignore the language. The wrapper holds the program by reference, which is
    // enough because the run has ended before this returns.
    Outcome run(std::vector<std::string> args, const std::function<void(Console&)>& program) {
        return runSpeaking(std::move(args), [&program](Console& con, Language) { program(con); });
    }
    // The program name must go in before any pointer is taken: inserting at the front moves the
    // strings, and argv points straight into their buffers. From then on args must not change
    // until runProgram returns.
    Outcome runSpeaking(std::vector<std::string> args, const Program& program) {
        args.insert(args.begin(), "testprog");
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& arg : args) argv.push_back(arg.data());
        // As for main, a null pointer ends argv and is not counted in argc, which comes from
        // args.size().
        argv.push_back(nullptr);
        Outcome outcome;
        // Both captures are ended right after the call, before any expectation is checked, so what
        // the checks print does not end up in the captured text.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        outcome.exitCode = runProgram(static_cast<int>(args.size()), argv.data(),
                                      ProgramInfo{.name = "testprog"}, program);
        outcome.out = testing::internal::GetCapturedStdout();
        outcome.err = testing::internal::GetCapturedStderr();
        return outcome;
    }

    fs::path dir_;
    // GoogleTest builds a new fixture object for each test, so the count starts at 0 every time.
    int programRuns_ = 0;
    // A program that counts its runs and does nothing else.
    std::function<void(Console&)> counting = [this](Console&) { ++programRuns_; };
};

// Draws, sounds, and echoes each key at the poll it came on, until the keys run out.
void echoProgram(Console& con) {
    con.openScreen();
    con.fillBox(0, 0, 9, 9, 4);
    con.trace("started");
    while (true) {
        const std::string key = con.waitForKey();
        // An empty key means that no more will come; this is the only way out of the loop.
        if (key.empty()) break;
        con.trace("got " + describeKey(key) + " at poll " + std::to_string(con.pollCount()));
        // This box lies clear of the first one, so the pixel at (25, 25) tells a picture taken
        // before the first key from one taken after it.
        con.fillBox(20, 20, 29, 29, 14);
        // Changes how colour index 0 is shown, so places that were never drawn on turn blue as
        // well.
        con.setBackground(1);
        con.playTone(440.0, 1.0);
    }
}

TEST_F(RunProgram, HelpAndVersionPrintAndRunNothing) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = run({option}, counting);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.out.starts_with("usage: testprog [options]\n")) << outcome.out;
        EXPECT_EQ(outcome.err, "");
    }
    for (const char* option : {"--version", "-V"}) {
        const Outcome outcome = run({option}, counting);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, std::string("testprog (morvax) ") + MORVAX_VERSION + "\n");
        EXPECT_EQ(outcome.err, "");
    }
    // Checked once after both loops, so it covers all four spellings.
    EXPECT_EQ(programRuns_, 0);
}

TEST_F(RunProgram, BadInputIsRefusedBeforeAnythingRuns) {
    std::ofstream(path("bad.rec")) << "# morvax key recording\n+0 pq\nnonsense\n";
    const std::string trace = path("trace.txt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // the one line on stderr
    };
    // Only errors in the options themselves end with this hint; errors inside a key script or a
    // recording do not.
    const std::string tryHelp = "; try \"testprog --help\"";
    // Exit code 2 stands for arguments or contents that make no sense, 1 for a file that cannot be
    // read. Positions in --keys count from 1: in ab\z the backslash is the third character, hence
    // "position 3".
    const std::vector<Case> cases = {
        {{"--frobnicate"}, 2, "testprog: unknown option \"--frobnicate\"" + tryHelp},
        {{"--mute=no"}, 2, "testprog: --mute takes no value" + tryHelp},
        {{"--headless", "--scale", "3"},
         2,
         "testprog: --scale needs a window (not --headless)" + tryHelp},
        {{"--headless", "--settle"}, 2, "testprog: --settle needs a number" + tryHelp},
        {{"--headless", "--trace", trace, "--keys", "ab\\z"},
         2,
         "testprog: --keys: position 3: unknown escape \"\\z\""},
        {{"--headless", "--trace", trace, "--play", path("bad.rec")},
         2,
         "testprog: " + path("bad.rec") + ": line 3: expected \"+N KEYS\" or a # comment"},
        {{"--headless", "--play", path("absent.rec")},
         1,
         "testprog: cannot read " + path("absent.rec") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(c.args, counting);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        // Comparing the whole text also proves that nothing else was printed, neither a second
        // line nor the usage.
        EXPECT_EQ(outcome.err, c.message + "\n");
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(programRuns_, 0);
    // Two of the cases name trace.txt as an output; it must not appear even though its path could
    // be written.
    EXPECT_EQ(files(), std::vector<std::string>{"bad.rec"});
}

TEST_F(RunProgram, UnwritableOutputsFailBeforeTheRunAndLeaveNothing) {
    // A regular file used as if it were a folder makes a path below it impossible to create,
    // whatever rights the user has.
    std::ofstream(path("plain-file")) << "x";
    const std::string missing = path("no-such-dir/out");
    struct Case {
        std::vector<std::string> args;
        std::string named;  // "--option: cannot write PATH"
    };
    const std::vector<Case> cases = {
        {{"--headless", "--trace", missing + ".txt"}, "--trace: cannot write " + missing + ".txt"},
        {{"--headless", "--screenshot", missing + ".png"},
         "--screenshot: cannot write " + missing + ".png"},
        {{"--headless", "--frames", path("plain-file/frames")},
         "--frames: cannot write " + path("plain-file/frames")},
        {{"--record", missing + ".rec"}, "--record: cannot write " + missing + ".rec"},
        // The first outputs could be written; the last could not: nothing of them stays.
        {{"--headless", "--trace", path("t.txt"), "--frames", path("frames"), "--screenshot",
          missing + ".png"},
         "--screenshot: cannot write " + missing + ".png"},
        {{"--headless", "--frames", path("frames"), "--trace", missing + ".txt"},
         "--trace: cannot write " + missing + ".txt"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(named);
        const Outcome outcome = run(args, counting);
        EXPECT_EQ(outcome.exitCode, 1);
        // The text after the last colon is the system's reason, which is left open here.
        EXPECT_TRUE(outcome.err.starts_with("testprog: " + named + ": ")) << outcome.err;
        EXPECT_EQ(linesOf(outcome.err).size(), 1u) << outcome.err;
    }
    EXPECT_EQ(programRuns_, 0);
    // The listing is taken after all the cases, so a t.txt or a frames folder left by any of them
    // would show up here.
    EXPECT_EQ(files(), std::vector<std::string>{"plain-file"});
}

TEST_F(RunProgram, HeadlessRunWritesTraceScreenshotAndFrames) {
    const Outcome outcome =
        run({"--headless", "--keys", "p\\n", "--settle", "3", "--trace", path("trace.txt"),
             "--screenshot", path("shot.png"), "--frames", path("frames")},
            echoProgram);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const std::vector<std::string> trace = linesOf(fileText(path("trace.txt")));
    std::vector<std::string> events;  // the trace without its frame lines
    int frames = 0;
    for (const std::string& line : trace) {
        if (line.starts_with("frame ")) {
            // Counting up inside the comparison demands the numbers 1, 2, 3 and so on, without a
            // gap or a repeat.
            EXPECT_EQ(line, "frame " + std::to_string(++frames));
        } else {
            events.push_back(line);
        }
    }
    // Has to stop the test if it fails, since the lines below index up to events[4].
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[0], "started");
    EXPECT_EQ(events[1], "key p");
    // The key is traced when it is delivered and the program's echo follows, so "key p" comes
    // before "got p". The tone comes from the same pass through the loop, before the second key.
    EXPECT_EQ(events[2], "got p at poll 1");
    EXPECT_TRUE(events[3].starts_with("tone 440 ")) << events[3];
    EXPECT_EQ(events[4], "key \\n");
    ASSERT_GE(frames, 2);

    // One picture per frame line, numbered from 1, and no temporary file anywhere.
    std::vector<std::string> expected = {"frames", "shot.png", "trace.txt"};
    for (int n = 1; n <= frames; ++n) {
        // Six digits with leading zeros, so frame 1 is frames/000001.png; that name takes 17
        // characters and fits the buffer easily.
        char name[32];
        std::snprintf(name, sizeof name, "frames/%06d.png", n);
        expected.emplace_back(name);
    }
    // The frame names were appended after trace.txt but sort before shot.png, as they do in
    // files().
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);

    // The first frame is black with the red box; the screenshot has the yellow box on blue.
    const std::optional<RgbImage> first = readPng(path("frames/000001.png"));
    ASSERT_TRUE(first);
    // Colour 4 has red at 0xAA. At (25, 25) blue must be 0, which rules out both the yellow box
    // (0x55) and the blue background (0xAA).
    EXPECT_EQ(first->at(5, 5).r, 0xAA);
    EXPECT_EQ(first->at(25, 25).b, 0x00);
    const std::optional<RgbImage> shot = readPng(path("shot.png"));
    ASSERT_TRUE(shot);
    // The size is settled before any pixel of the screenshot is read.
    ASSERT_EQ(shot->width, 640);
    ASSERT_EQ(shot->height, 350);
    EXPECT_EQ(shot->at(25, 25).g, 0xFF);
    EXPECT_EQ(shot->at(25, 25).b, 0x55);
    EXPECT_EQ(shot->at(100, 100).b, 0xAA);  // index 0 shown blue
}

TEST_F(RunProgram, PlayedRecordingTypesEachKeyAtItsPoll) {
    // +N stands for N polls without a key before the next one. After +2, a comes at poll 3 and b
    // at poll 4; +4 then skips polls 5 to 8, so the space comes at poll 9. The trailing comment
    // and the blank line type nothing.
    std::ofstream(path("game.rec")) << "# morvax key recording\n+2 ab  comment\n\n+4 \\x20\n";
    const Outcome outcome = run(
        {"--headless", "--settle", "2", "--play", path("game.rec"), "--trace", path("trace.txt")},
        echoProgram);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> got;
    for (const std::string& line : linesOf(fileText(path("trace.txt")))) {
        if (line.starts_with("got ")) got.push_back(line);
    }
    // The last entry has three blanks in a row: the one after "got", the space key itself and the
    // one before "at".
    EXPECT_EQ(got,
              (std::vector<std::string>{"got a at poll 3", "got b at poll 4", "got   at poll 9"}));
}

// --language decides, German when none is given; a recording played decides for itself and
// says so in one line when it overrules the command line.
TEST_F(RunProgram, TheProgramIsHandedItsLanguage) {
    std::ofstream(path("english.rec")) << "# morvax key recording\n# language: en\n+0 x\n";
    // Without a language line a recording counts as German, even when the command line asks for
    // English.
    std::ofstream(path("german.rec")) << "# morvax key recording\n+0 x\n";
    struct Case {
        std::vector<std::string> args;
        Language language;
        std::string message;
    };
    // The message appears only when --language names a different language from the recording's.
    // Naming the same one, or none at all, stays silent.
    const std::vector<Case> cases = {
        {{"--headless"}, Language::German, ""},
        {{"--headless", "--language", "en"}, Language::English, ""},
        {{"--headless", "--language=de"}, Language::German, ""},
        {{"--headless", "--play", path("english.rec")}, Language::English, ""},
        {{"--headless", "--play", path("english.rec"), "--language", "en"}, Language::English, ""},
        {{"--headless", "--play", path("english.rec"), "--language", "de"},
         Language::English,
         "testprog: " + path("english.rec") + " was recorded in English, so it plays in English\n"},
        {{"--headless", "--play", path("german.rec")}, Language::German, ""},
        {{"--headless", "--language", "en", "--play", path("german.rec")},
         Language::German,
         "testprog: " + path("german.rec") + " was recorded in German, so it plays in German\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Stays empty if the program is never called, which then fails the comparison instead of
        // matching some default language.
        std::optional<Language> heard;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--settle", "2"});
        const Outcome outcome = runSpeaking(args, [&heard](Console& con, Language language) {
            heard = language;
            con.waitForKey();
        });
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(heard, c.language);
        EXPECT_EQ(outcome.err, c.message);
    }
}

TEST_F(RunProgram, OutputsLostDuringTheRunFailAndLeaveNoTemporaryFile) {
    // A folder of its own below the test folder: the program can remove it while files() still has
    // a folder to list at the end.
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // The program removes the output directory before the outputs are written.
    auto removingProgram = [&out](Console& con) {
        con.openScreen();
        // The outputs were accepted before the program started because the folder existed then, so
        // this failure can only be noticed when they are written.
        fs::remove_all(out);
        con.trace("removed");
    };
    const std::string screenshot = (out / "shot.png").string();
    const std::string trace = (out / "trace.txt").string();
    const Outcome outcome =
        run({"--headless", "--settle", "1", "--screenshot", screenshot, "--trace", trace},
            removingProgram);
    EXPECT_EQ(outcome.exitCode, 1);
    const std::vector<std::string> lines = linesOf(outcome.err);
    // One failed output must not hide the other: each gets its own line, the screenshot's first.
    // Unlike refusals before the run, these lines name the path without the option.
    ASSERT_EQ(lines.size(), 2u) << outcome.err;
    EXPECT_TRUE(lines[0].starts_with("testprog: cannot write " + screenshot + ": ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("testprog: cannot write " + trace + ": ")) << lines[1];
    // The removed folder must not be created again either, since it would be listed.
    EXPECT_TRUE(files().empty());
}

TEST_F(RunProgram, FrameThatCannotBeWrittenStopsTheRun) {
    const fs::path frames = dir_ / "frames";
    std::int64_t pollsAfterRemoval = 0;
    auto program = [&](Console& con) {
        con.openScreen();
        con.pollKey();  // shows frame 1
        fs::remove_all(frames);
        // Changes the picture so that the next poll has a second frame to write, into a folder
        // that is now gone.
        con.plotPoint(1, 1, 15);
        // The limit keeps the test from hanging if the failure does not stop the run; the count
        // would then be 1000 and fail the check below.
        while (!con.stopped() && pollsAfterRemoval < 1000) {
            con.pollKey();
            ++pollsAfterRemoval;
        }
    };
    const Outcome outcome =
        run({"--headless", "--settle", "1000", "--frames", frames.string()}, program);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.starts_with("testprog: cannot write " +
                                        (frames / "000002.png").string() + ": "))
        << outcome.err;
    EXPECT_EQ(pollsAfterRemoval, 1);  // the poll that tried to show frame 2 stopped the run
}

// Keys typed into the window go to the recording at the polls they came on.
TEST_F(RunProgram, WindowRecordingPlaysBackTheSameKeysAtTheSamePolls) {
    // SDL's dummy drivers give a window and a speaker without a display.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Types each text and polls until its key has come.
    auto typing = [](std::vector<ScriptedKey>& got) {
        // The returned program writes into the caller's vector, which therefore has to outlive the
        // run.
        return [&got](Console& con) {
            // The second text is ä as two bytes of UTF-8, yet it must arrive as a single key.
            for (const char* text : {"p", "\xc3\xa4", " ", "q"}) {
                postSyntheticText(text);
                // Posted text need not arrive at the very next poll, so many are allowed. The poll
                // on which it did arrive is stored with the key and compared with the replay
                // later.
                for (int i = 0; i < 5000 && !con.stopped(); ++i) {
                    std::string key = con.pollKey();
                    if (key.empty()) continue;
                    got.push_back({con.pollCount(), key});
                    break;
                }
                // Whatever these polls return is dropped. The next key can come four polls after
                // this one at the earliest, so the recording has real gaps to reproduce.
                for (int i = 0; i < 3; ++i) con.pollKey();  // a gap before the next key
            }
        };
    };
    std::vector<ScriptedKey> typed;
    const Outcome recorded =
        run({"--mute", "--no-settings", "--record", path("game.rec")}, typing(typed));
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
    // Exit code 1 without "cannot write" is taken as a missing display and skips the test, while
    // an output that could not be written still fails it. The driver variables are already unset
    // by now, so a skip does not leave them to later tests.
    if (recorded.exitCode == 1 && recorded.err.find("cannot write") == std::string::npos) {
        GTEST_SKIP() << "no SDL dummy display: " << recorded.err;
    }
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_EQ(typed.size(), 4u);
    EXPECT_EQ(typed[1].key, "\x84");  // ä is its CP437 key
    EXPECT_EQ(files(), std::vector<std::string>{"game.rec"});

    const std::string recording = fileText(path("game.rec"));
    EXPECT_TRUE(recording.starts_with("# morvax key recording\n")) << recording;
    std::vector<ScriptedKey> played;
    // Takes keys with waitForKey where the recorded program used pollKey; the comparison works
    // because the polls made while waiting are counted as well.
    auto listening = [&played](Console& con) {
        while (true) {
            std::string key = con.waitForKey();
            if (key.empty()) break;
            played.push_back({con.pollCount(), key});
        }
    };
    const Outcome replay =
        run({"--headless", "--settle", "5", "--play", path("game.rec")}, listening);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // Stops on a different number of keys, because the loop below indexes both lists.
    ASSERT_EQ(played.size(), typed.size()) << recording;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Compares absolute poll numbers, so the wait before the first key has to be reproduced
        // too, not only the gaps between keys.
        EXPECT_EQ(played[i].poll, typed[i].poll) << i;
        EXPECT_EQ(played[i].key, typed[i].key) << i;
    }
}

// A window run in English writes a recording that names its language, and it plays back in
// English under a German command line.
TEST_F(RunProgram, AnEnglishWindowRecordingPlaysBackInEnglish) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Outcome recorded =
        runSpeaking({"--mute", "--no-settings", "--language", "en", "--record", path("game.rec")},
                    [](Console& con, Language) {
                        postSyntheticText("y");
                        // Ends at the first key, so the recording holds just this one.
                        for (int i = 0; i < 5000 && !con.stopped(); ++i) {
                            if (!con.pollKey().empty()) break;
                        }
                    });
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
    if (recorded.exitCode == 1 && recorded.err.find("cannot write") == std::string::npos) {
        GTEST_SKIP() << "no SDL dummy display: " << recorded.err;
    }
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string recording = fileText(path("game.rec"));
    // The language line comes directly after the header and the keys directly after that. The
    // number behind the plus is left open, as it depends on when the key arrived.
    EXPECT_TRUE(recording.starts_with("# morvax key recording\n# language: en\n+")) << recording;

    std::optional<Language> heard;
    std::string key;
    const Outcome replay =
        runSpeaking({"--headless", "--language", "de", "--play", path("game.rec")},
                    [&](Console& con, Language language) {
                        heard = language;
                        key = con.waitForKey();
                    });
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(heard, Language::English);
    EXPECT_EQ(key, "y");
    // This is the whole of stderr: the override is announced once and nothing else is reported.
    EXPECT_EQ(replay.err, "testprog: " + path("game.rec") +
                              " was recorded in English, so it plays in English\n");
}

}  // namespace
