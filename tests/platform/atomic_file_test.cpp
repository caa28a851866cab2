// The atomic writer's own promises that no program option shows directly.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

class AtomicFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-atomic-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path dir_;
};

// A new file that must not replace anything is never written through a link, dangling or
// not: the screenshot key's names stay in their folder.
TEST_F(AtomicFiles, ANewFileNeverFollowsALink) {
    const fs::path outside = dir_ / "outside.png";
    fs::create_symlink(outside, dir_ / "shot.png");
    AtomicFile file;
    EXPECT_NE(file.open((dir_ / "shot.png").string(), false), "");
    EXPECT_EQ(file.commitErrno(), EEXIST);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(dir_ / "shot.png"));

    EXPECT_EQ(file.open((dir_ / "free.png").string(), false), "");
    file.write("png");
    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(fileText(dir_ / "free.png"), "png");
}

// The replacement keeps the old file's mode, the set-user-ID bit too (a change of owner would
// clear it, so the mode is set last).
TEST_F(AtomicFiles, AReplacedFileKeepsItsModeBits) {
    const fs::path tool = dir_ / "tool";
    std::ofstream(tool) << "old";
    ASSERT_EQ(::chmod(tool.c_str(), 04755), 0);
    EXPECT_EQ(writeFileAtomically(tool.string(), "new"), "");
    struct stat info {};
    ASSERT_EQ(::stat(tool.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 04755u);
    EXPECT_EQ(fileText(tool), "new");
}

// A temporary is named for its file, the program and its process, so a later run knows its
// own; those older than a day whose process has ended, and only those, are removed. A file of
// the user's that merely looks like one stays, and so does a running session's temporary,
// however long it has been quiet.
TEST_F(AtomicFiles, OldTemporariesOfOursAreRemoved) {
    AtomicFile open;
    ASSERT_EQ(open.open((dir_ / "trace.txt").string()), "");
    const std::vector<std::string> during = names();
    ASSERT_EQ(during.size(), 1u);
    const std::string stem = ".trace.txt.morvax-tmp-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(during[0].starts_with(stem)) << during[0];
    EXPECT_EQ(during[0].size(), stem.size() + 6);

    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // 99999999 is above every pid the system gives (at most 2^22): a process long gone.
    const std::string ended = ".old.rec.morvax-tmp-99999999-a1b2c3";
    const std::string running = ".run.rec.morvax-tmp-" + std::to_string(::getpid()) + "-a1b2c3";
    for (const std::string& name :
         {ended, running, std::string(".notes.txt.tmp-a1b2c3"), std::string("kept.txt"),
          std::string(".notes.morvax-tmp-BBBBBB"), std::string("..morvax-tmp-1-ZZZZZZ"),
          std::string(".x.morvax-tmp-99999999-a1b2c"), during[0]}) {
        std::ofstream(dir_ / name, std::ios::app) << "left";
        fs::last_write_time(dir_ / name, twoDaysAgo);
    }
    std::ofstream(dir_ / ".new.rec.morvax-tmp-99999999-d4e5f6") << "another run's, writing";
    removeStaleTemporaries((dir_ / "trace.txt").string());
    std::vector<std::string> kept = {"..morvax-tmp-1-ZZZZZZ",
                                     ".new.rec.morvax-tmp-99999999-d4e5f6",
                                     ".notes.morvax-tmp-BBBBBB",
                                     ".notes.txt.tmp-a1b2c3",
                                     running,
                                     ".x.morvax-tmp-99999999-a1b2c",
                                     during[0],
                                     "kept.txt"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
    EXPECT_TRUE(open.write("line\n"));
    EXPECT_EQ(open.commit(), "");
    EXPECT_EQ(fileText(dir_ / "trace.txt"), "line\n");
}

// A write that fails is said at once, so the caller can stop instead of running on.
TEST_F(AtomicFiles, AFailedWriteIsSaidAtOnce) {
    AtomicFile full;
    ASSERT_EQ(full.open("/dev/full"), "");
    EXPECT_FALSE(full.write("a line\n"));
    EXPECT_FALSE(full.write("another\n"));
    EXPECT_EQ(full.commit(), "cannot write /dev/full: No space left on device");
    EXPECT_FALSE(full.stopped());
}

}  // namespace
