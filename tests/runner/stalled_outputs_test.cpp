// Outputs whose reader never comes or stops reading: a signal ends the run all the same, with
// the signal's exit code, the other outputs written and one line naming the stalled one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/run_program.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a caller checking for emptiness
// catches a missing file as well as an empty one.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the FIFO's other end does.
enum class Reader {
    None,     // nobody opens it
    Stalled,  // opened for reading, never read
};

// Each case points one output option at the FIFO and a second one at a regular file. The name also
// becomes the test's suffix, so it must be unique and hold only letters, digits and underscores.
struct StallCase {
    std::string name;
    std::vector<std::string> mode;  // headless, or a window on SDL's dummy drivers
    std::string fifoOption;         // the output that is the FIFO
    Reader reader;
    std::string savedOption;  // another output, to a regular file, that must be written
};

// Traces a megabyte, more than any pipe holds, then polls until the run stops.
void chattyProgram(Console& con, Language /*language*/) {
    con.openScreen();
    con.fillBox(0, 0, 99, 99, 4);
    const std::string line(1000, 'x');
    // A thousand lines of 1000 characters. Checking stopped() before each line lets a signal end
    // the run during the tracing too, not only in the polling loop below.
    for (int i = 0; i < 1000 && !con.stopped(); ++i) con.trace(line);
    while (!con.stopped()) con.pollKey();
}

class StalledOutputs : public testing::TestWithParam<StallCase> {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("morvax-stalled-" + std::to_string(::getpid()));
        // A process that ended through _Exit never reached TearDown, so a directory left under the
        // same id is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// Runs the whole program in this process once per signal, while a helper thread sends the signal
// and then acts as watchdog.
TEST_P(StalledOutputs, EachSignalEndsTheRunAndNamesTheStalledOutput) {
    const StallCase& c = GetParam();
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signalNumber));
        const fs::path fifo = dir_ / "fifo";
        const fs::path saved = dir_ / "saved";
        fs::remove(fifo);
        // Without this, the file written for the previous signal would satisfy the check that this
        // run wrote its own.
        fs::remove(saved);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        int readEnd = -1;
        if (c.reader == Reader::Stalled) {
            // Opened without waiting for the writer; held open and never read.
            readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(readEnd, 0);
        }
        std::vector<std::string> args = {"testprog"};
        args.insert(args.end(), c.mode.begin(), c.mode.end());
        args.insert(args.end(), {c.fifoOption, fifo.string(), c.savedOption, saved.string()});
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        // The pointers lead into the strings of args, so args must not change or go away until
        // runProgram has returned.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        // The signal comes once the run waits; a run that never ends fails the whole test.
        std::atomic<bool> done = false;
        // Not atomic: the sender writes it, and this thread reads it only after join(), which
        // orders the two.
        std::chrono::steady_clock::time_point signalled;
        std::thread sender([&] {
            // A signal that came before the run had its handlers in place would take its default
            // action and end the test process.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            signalled = std::chrono::steady_clock::now();
            ::kill(::getpid(), signalNumber);
            // 100 sleeps of 50 ms give the run 5 s to stop; done cuts the wait short.
            for (int i = 0; i < 100 && !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!done) {
                std::fprintf(stderr, "%s: the run did not stop within 5 s\n", c.name.c_str());
                // The main thread is still inside runProgram and cannot be interrupted from here,
                // so the process ends without unwinding or running destructors.
                std::_Exit(1);
            }
        });
        testing::internal::CaptureStderr();
        const int exitCode = runProgram(static_cast<int>(args.size()), argv.data(),
                                        ProgramInfo{.name = "testprog"}, chattyProgram);
        // Taken before join(), which may last up to one more 50 ms sleep of the sender and would
        // inflate the measured time.
        const auto ended = std::chrono::steady_clock::now();
        done = true;
        const std::string err = testing::internal::GetCapturedStderr();
        // Must come before the skip below, which returns from the test: destroying a thread that
        // is still joinable terminates the process.
        sender.join();
        if (readEnd >= 0) ::close(readEnd);
        // A machine where no window opens skips the rest of this case, including the signals not
        // yet tried.
        if (exitCode == 1 && err.find("cannot open a window") != std::string::npos) {
            GTEST_SKIP() << "no SDL dummy display: " << err;
        }

        // The shell's convention for a run ended by a signal: SIGINT, number 2, gives 130 and
        // SIGTERM, number 15, gives 143.
        EXPECT_EQ(exitCode, 128 + signalNumber) << err;
        const std::string why = c.reader == Reader::None
                                    ? "stopped while waiting for a reader"
                                    : "stopped while its reader was not reading";
        EXPECT_NE(err.find("cannot write " + fifo.string() + ": " + why + "\n"), std::string::npos)
            << err;
        // A window says that it waits for a reader who never came; the window stays meanwhile.
        const bool window = c.mode.front() != "--headless";
        const bool saysWaiting = window && c.reader == Reader::None;
        EXPECT_EQ(err.find(c.fifoOption + ": waiting for the reader of " + fifo.string() + " ") !=
                      std::string::npos,
                  saysWaiting)
            << err;
        // Counting the newlines shows that nothing else was printed: one line names the stalled
        // output, and a window without a reader adds its waiting line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), saysWaiting ? 2 : 1) << err;
        // An output that waits before the run (the trace's reader) means there is no run.
        const bool ran = !(c.fifoOption == "--trace" && c.reader == Reader::None);
        // This leaves out the two cases that trace to a FIFO without a reader; the other four must
        // have written their second output.
        if (ran) {
            EXPECT_FALSE(fileText(saved).empty()) << c.savedOption << " was not written";
        }
        // Only recorded as a test property; the one limit on the time is the sender's 5 s.
        const double seconds = std::chrono::duration<double>(ended - signalled).count();
        RecordProperty("stop_seconds_" + std::to_string(signalNumber), std::to_string(seconds));
        // No file whose name starts with a dot may stay behind beside the outputs.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fifos, StalledOutputs,
                         testing::Values(StallCase{"headless_trace_no_reader",
                                                   {"--headless", "--settle", "1000000000"},
                                                   "--trace",
                                                   Reader::None,
                                                   "--screenshot"},
                                         StallCase{"headless_trace_stalled",
                                                   {"--headless", "--settle", "1000000000"},
                                                   "--trace",
                                                   Reader::Stalled,
                                                   "--screenshot"},
                                         StallCase{"headless_screenshot_no_reader",
                                                   {"--headless", "--settle", "1000000000"},
                                                   "--screenshot",
                                                   Reader::None,
                                                   "--trace"},
                                         StallCase{"window_trace_no_reader",
                                                   {"--mute", "--no-settings"},
                                                   "--trace",
                                                   Reader::None,
                                                   "--record"},
                                         StallCase{"window_trace_stalled",
                                                   {"--mute", "--no-settings"},
                                                   "--trace",
                                                   Reader::Stalled,
                                                   "--record"},
                                         StallCase{"window_record_no_reader",
                                                   {"--mute", "--no-settings"},
                                                   "--record",
                                                   Reader::None,
                                                   "--trace"}),
                         [](const testing::TestParamInfo<StallCase>& point) {
                             // Names the tests after their cases, as in a suffix of
                             // window_trace_stalled, instead of gtest's running index.
                             return point.param.name;
                         });

}  // namespace

namespace {

// A trace that cannot be written ends the run at once, not after hours of play.
TEST(FailedOutputs, AFailedTraceWriteStopsTheRunAtOnce) {
    std::int64_t polls = 0;
    auto program = [&polls](Console& con, Language) {
        con.openScreen();
        // The bound keeps the test finite even if the failed write never stops the run; the poll
        // count below then shows it.
        for (int i = 0; i < 1'000'000 && !con.stopped(); ++i) {
            con.trace("poll " + std::to_string(i));
            con.pollKey();
        }
        // Reached only when the program leaves its loop; polls outlives the run, so it can be
        // captured by reference.
        polls = con.pollCount();
    };
    // On Linux, every write to /dev/full fails with ENOSPC, which gives a write error without
    // filling a disk.
    std::vector<std::string> args = {"testprog",   "--headless", "--settle",
                                     "1000000000", "--trace",    "/dev/full"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int exitCode = runProgram(static_cast<int>(args.size()), argv.data(),
                                    ProgramInfo{.name = "testprog"}, program);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    // Compares all of stderr, so the failure must be reported exactly once although several writes
    // may have been tried.
    EXPECT_EQ(err, "testprog: cannot write /dev/full: No space left on device\n");
    // The first pass may still trace "poll 0" and poll once before the loop checks stopped()
    // again, so one poll is allowed and a second is not.
    EXPECT_LE(polls, 1);
}

}  // namespace
