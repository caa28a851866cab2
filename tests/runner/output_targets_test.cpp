// Where outputs go: every kind of target an output option may name, for every output option.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string err;
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a small program through runProgram as the shell would start it: it draws, traces a
// line, and stops.
Outcome runWith(std::vector<std::string> args) {
    args.insert(args.begin(), "testprog");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    auto program = [](Console& con, Language) {
        con.openScreen();
        con.fillBox(0, 0, 99, 99, 4);
        con.trace("hello");
        con.pollKey();
    };
    testing::internal::CaptureStderr();
    Outcome outcome;
    outcome.exitCode = runProgram(static_cast<int>(args.size()), argv.data(),
                                  ProgramInfo{.name = "testprog"}, program);
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

// The four output options, each with what a finished output of it begins with.
enum class Option { Trace, Screenshot, Record, Frames };
struct OptionInfo {
    Option option;
    std::string flag;
    std::vector<std::string> mode;  // headless, or a window on SDL's dummy drivers
    std::string begins;             // the first bytes of its file (of frame 1 for --frames)
};
const std::vector<OptionInfo> kOptions = {
    {Option::Trace, "--trace", {"--headless", "--settle", "1"}, "hello\n"},
    {Option::Screenshot, "--screenshot", {"--headless", "--settle", "1"}, "\x89PNG"},
    {Option::Record, "--record", {"--mute"}, "# morvax key recording\n"},
    {Option::Frames, "--frames", {"--headless", "--settle", "1"}, "\x89PNG"},
};

// What a run with the output at a target must do.
enum class Expect {
    Written,   // a regular file (for --frames a folder with frame 1) holds the output
    Through,   // the device or FIFO got the output and is still what it was
    Refused1,  // exit 1 before the run, the target as it was
    Refused2,  // exit 2 before the run, the target as it was
};

// A target in a scratch folder: made by `make`, which returns the name to give the option;
// `others` are more arguments the case needs (a second output, a played recording).
struct Target {
    std::string name;
    std::function<std::string(const fs::path& dir)> make;
    std::function<std::vector<std::string>(const fs::path& dir, const std::string& path,
                                           const OptionInfo& option)>
        others;
    std::vector<Expect> expect;  // by Option
};

std::vector<std::string> noOthers(const fs::path&, const std::string&, const OptionInfo&) {
    return {};
}

// The inode flags of linux/fs.h: an append-only folder takes new files but lets none be
// renamed or removed.
constexpr unsigned long kGetInodeFlags = _IOR('f', 1, long);
constexpr unsigned long kSetInodeFlags = _IOW('f', 2, long);
constexpr long kAppendOnlyFlag = 0x20;

// Sets or clears a folder's append-only flag (as chattr +a / -a); false where the file system
// or the user may not (only root may set it).
bool setAppendOnly(const fs::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    long flags = 0;
    bool done = ::ioctl(fd, kGetInodeFlags, &flags) == 0;
    flags = on ? (flags | kAppendOnlyFlag) : (flags & ~kAppendOnlyFlag);
    done = done && ::ioctl(fd, kSetInodeFlags, &flags) == 0;
    ::close(fd);
    return done;
}

// Clears the append-only flag of `dir` and every folder in it, so they can be removed.
void clearAppendOnly(const fs::path& dir) {
    setAppendOnly(dir, false);
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
        if (entry.is_directory() && !entry.is_symlink()) setAppendOnly(entry.path(), false);
    }
}

class OutputTargets : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
    }
};

// Every name below `dir`, relative and sorted, with a mark for what it is.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        const char* kind = fs::is_symlink(status)          ? " -> link"
                           : fs::is_directory(status)      ? "/"
                           : fs::is_fifo(status)           ? " fifo"
                           : fs::is_character_file(status) ? " char"
                                                           : "";
        names.push_back(fs::relative(entry.path(), dir).string() + kind);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OutputTargets, EveryTargetForEveryOutputIsWrittenThroughReplacedOrRefused) {
    const bool root = ::geteuid() == 0;
    using E = Expect;
    const std::vector<Target> targets = {
        {"new file",
         [](const fs::path& d) { return (d / "out").string(); },
         noOthers,
         {E::Written, E::Written, E::Written, E::Written}},
        {"existing file",
         [](const fs::path& d) {
             std::ofstream(d / "out") << "the user's own";
             return (d / "out").string();
         },
         noOthers,
         {E::Written, E::Written, E::Written, E::Refused1}},
        // A device node of our own when we may make one (the null device's numbers), so a
        // fault cannot replace the system's /dev/null; otherwise /dev/null itself.
        {"device node",
         [root](const fs::path& d) {
             if (!root) return std::string("/dev/null");
             EXPECT_EQ(::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             return (d / "null").string();
         },
         noOthers,
         {E::Through, E::Through, E::Through, E::Refused1}},
        {"FIFO with a reader",
         [](const fs::path& d) {
             EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
             return (d / "fifo").string();
         },
         noOthers,
         {E::Through, E::Through, E::Through, E::Refused1}},
        {"symlink",
         [](const fs::path& d) {
             std::ofstream(d / "real") << "the user's own";
             fs::create_directory(d / "real-dir");
             fs::create_symlink("real", d / "file-link");
             fs::create_symlink("real-dir", d / "dir-link");
             return (d / "file-link").string();
         },
         noOthers,
         {E::Written, E::Written, E::Written, E::Written}},
        {"directory",
         [](const fs::path& d) {
             fs::create_directory(d / "folder");
             return (d / "folder").string();
         },
         noOthers,
         {E::Refused1, E::Refused1, E::Refused1, E::Written}},
        {"missing folder",
         [](const fs::path& d) { return (d / "no" / "out").string(); },
         noOthers,
         {E::Refused1, E::Refused1, E::Refused1, E::Written}},
        {"same path twice",
         [](const fs::path& d) { return (d / "out").string(); },
         [](const fs::path& d, const std::string& path, const OptionInfo& info) {
             // Another output of the same run naming the same file (the window has only
             // --trace besides --record); spelled differently where it is the same option.
             if (info.option == Option::Trace) {
                 return std::vector<std::string>{"--screenshot", (d / "." / "out").string()};
             }
             return std::vector<std::string>{"--trace", path};
         },
         {E::Refused2, E::Refused2, E::Refused2, E::Refused2}},
        {"output = input",
         [](const fs::path& d) {
             std::ofstream(d / "game.rec") << "# morvax key recording\n+0 x\n";
             return (d / "game.rec").string();
         },
         [](const fs::path&, const std::string& path, const OptionInfo&) {
             return std::vector<std::string>{"--play", path};
         },
         {E::Refused2, E::Refused2, E::Refused2, E::Refused2}},
        // The played recording named as a frame would be replaced by the first frame.
        {"recording named as frame 1",
         [](const fs::path& d) {
             fs::create_directory(d / "frames");
             std::ofstream(d / "frames" / "000001.png") << "# morvax key recording\n+0 x\n";
             return (d / "frames" / "000001.png").string();
         },
         [](const fs::path& d, const std::string&, const OptionInfo&) {
             return std::vector<std::string>{"--play", (d / "frames" / "000001.png").string()};
         },
         {E::Refused2, E::Refused2, E::Refused2, E::Refused2}},
        // A folder that takes new files and lets none go: a new file there could never be
        // given its name, so it is refused before the run, leaving nothing; an existing file is
        // written in place. (Where the flag cannot be set, the row is not tried.)
        {"append-only folder, new file",
         [](const fs::path& d) {
             fs::create_directory(d / "log");
             if (!setAppendOnly(d / "log", true)) return std::string();
             return (d / "log" / "out").string();
         },
         noOthers,
         // The frames go into a new folder of their own there, which is a plain one.
         {E::Refused1, E::Refused1, E::Refused1, E::Written}},
        {"append-only folder, existing file",
         [](const fs::path& d) {
             fs::create_directory(d / "log");
             std::ofstream(d / "log" / "out") << "the user's own";
             if (!setAppendOnly(d / "log", true)) return std::string();
             return (d / "log" / "out").string();
         },
         noOthers,
         {E::Written, E::Written, E::Written, E::Refused1}},
    };

    for (const Target& target : targets) {
        for (const OptionInfo& info : kOptions) {
            SCOPED_TRACE(target.name + " as " + info.flag);
            const fs::path dir =
                fs::temp_directory_path() / ("morvax-targets-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(&target - targets.data()) + info.flag);
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::string path = target.make(dir);
            if (path.empty()) {
                std::printf("note: %s is not tried here (no append-only folders)\n",
                            target.name.c_str());
                fs::remove_all(dir);
                continue;
            }
            // --frames takes a folder: its symlink case names the link to a folder.
            if (info.option == Option::Frames && target.name == "symlink") {
                path = (dir / "dir-link").string();
            }
            if (info.option == Option::Frames && target.name == "recording named as frame 1") {
                path = (dir / "frames").string();
            }
            const std::vector<std::string> before = listing(dir);
            const std::string textBefore = fs::is_regular_file(path) ? fileText(path) : "";

            std::vector<std::string> args = info.mode;
            args.push_back(info.flag);
            args.push_back(path);
            for (std::string& other : target.others(dir, path, info)) args.push_back(other);
            // A FIFO's reader takes whatever comes, until the writer closes it.
            std::string fromFifo;
            std::thread reader;
            const bool fifo = fs::is_fifo(path);
            if (fifo && target.expect[static_cast<int>(info.option)] == E::Through) {
                reader = std::thread([&] { fromFifo = fileText(path); });
            }
            const Outcome outcome = runWith(args);
            if (reader.joinable()) reader.join();

            const Expect expect = target.expect[static_cast<int>(info.option)];
            if (info.option == Option::Record && outcome.exitCode == 1 &&
                outcome.err.find("cannot open a window") != std::string::npos) {
                GTEST_SKIP() << "no SDL dummy display: " << outcome.err;
            }
            switch (expect) {
                case E::Written: {
                    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
                    // The link stays a link; what it names got the output.
                    const fs::path written = fs::canonical(path);
                    const fs::path file =
                        info.option == Option::Frames ? written / "000001.png" : written;
                    EXPECT_TRUE(fs::is_regular_file(file)) << file;
                    EXPECT_TRUE(fileText(file).starts_with(info.begins)) << file;
                    if (target.name == "symlink") {
                        EXPECT_TRUE(fs::is_symlink(path));
                    }
                    break;
                }
                case E::Through:
                    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
                    EXPECT_EQ(listing(dir), before);
                    if (fifo) {
                        EXPECT_TRUE(fromFifo.starts_with(info.begins)) << fromFifo;
                    }
                    break;
                case E::Refused1:
                case E::Refused2:
                    EXPECT_EQ(outcome.exitCode, expect == E::Refused1 ? 1 : 2) << outcome.err;
                    // One line naming the option (a bad combination adds the usage).
                    EXPECT_TRUE(outcome.err.starts_with("testprog: --")) << outcome.err;
                    EXPECT_EQ(listing(dir), before);
                    if (!textBefore.empty()) {
                        EXPECT_EQ(fileText(path), textBefore);
                    }
                    break;
            }
            // Nothing temporary is left anywhere, whatever happened.
            for (const std::string& name : listing(dir)) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
                EXPECT_FALSE(name.find("/.") != std::string::npos || name.starts_with(".")) << name;
            }
            clearAppendOnly(dir);
            fs::remove_all(dir);
        }
    }
}

}  // namespace

namespace {

// What the old "NAME.tmp beside NAME" scheme got wrong: the user's own files with that name,
// names near the system's limit, and outputs whose names differ by that suffix.
TEST_F(OutputTargets, TemporaryNamesNeverMeetTheUsersFiles) {
    const fs::path dir = fs::temp_directory_path() / ("morvax-names-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "t.txt.tmp") << "the user's own";
    const std::string longest(255, 'n');  // NAME_MAX
    const Outcome written =
        runWith({"--headless", "--settle", "1", "--trace", (dir / "t.txt").string(), "--screenshot",
                 (dir / "t.txt.tmp").string()});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(fileText(dir / "t.txt"), "hello\n");
    EXPECT_TRUE(fileText(dir / "t.txt.tmp").starts_with("\x89PNG"));

    const Outcome longName =
        runWith({"--headless", "--settle", "1", "--trace", (dir / longest).string()});
    EXPECT_EQ(longName.exitCode, 0) << longName.err;
    EXPECT_EQ(fileText(dir / longest), "hello\n");

    const Outcome tooLong =
        runWith({"--headless", "--settle", "1", "--trace", (dir / (longest + "x")).string()});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_TRUE(tooLong.err.starts_with("testprog: --trace: cannot write ")) << tooLong.err;
    EXPECT_NE(tooLong.err.find(": File name too long"), std::string::npos) << tooLong.err;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{longest, "t.txt", "t.txt.tmp"}));
    fs::remove_all(dir);
}

}  // namespace
