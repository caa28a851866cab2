/*
 * Writes screens with writeScreenPng() and reads them back with readPng(), comparing the pixels
 * with displayedColour(). Success is an empty error string from the writer and a filled optional
 * from the reader. The fixture gives each test a directory of its own, so files() can also show
 * that no temporary file stays behind, whether the write worked or failed.
 */
#include "backends/screenshot/png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test's files, removed afterwards.
class PngFiles : public testing::Test {
  protected:
    // The process id and the test's name keep tests running at the same time apart. Removing the
    // directory first clears what an earlier process with the same id may have left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-png-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Sorted, because a directory is listed in no fixed order. Only the top level is listed, and a
    // directory there counts as a name too.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

bool sameRgb(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Every colour index in a stripe, and the corners marked, so a flipped or shifted image shows.
Framebuffer testScreen() {
    Framebuffer screen;
    for (int y = 0; y < kScreenHeight; ++y) {
        // 640 / 40 = 16, so each index fills exactly one stripe.
        for (int x = 0; x < kScreenWidth; ++x) screen.set(x, y, (x / 40) % 16);
    }
    // Without the marks these corners would show 0 and 15, the colours of their stripes.
    screen.set(0, 0, 14);
    screen.set(kScreenWidth - 1, kScreenHeight - 1, 12);
    return screen;
}

TEST_F(PngFiles, WritesTheDisplayedColoursOfEveryPixel) {
    const Framebuffer screen = testScreen();
    for (const int background : {0, 1}) {
        const std::string file = path("screen" + std::to_string(background) + ".png");
        ASSERT_EQ(writeScreenPng(file, screen, background), "");
        const std::optional<RgbImage> image = readPng(file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, kScreenWidth);
        ASSERT_EQ(image->height, kScreenHeight);
        // Counted rather than checked one by one, so a broken picture gives one failure and not up
        // to 224000.
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (!sameRgb(image->at(x, y), displayedColour(screen.at(x, y), background))) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "background " << background;
        // Index 0 shows black, or blue once the background is blue.
        EXPECT_TRUE(sameRgb(image->at(5, 100), background == 0 ? Rgb{0, 0, 0} : Rgb{0, 0, 0xAA}));
        // A fixed colour, because the loop above takes its expected ones from displayedColour()
        // and would not notice if that were wrong.
        EXPECT_TRUE(sameRgb(image->at(0, 0), Rgb{0xFF, 0xFF, 0x55}));
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"screen0.png", "screen1.png"}));
}

TEST_F(PngFiles, ReplacesAnOlderFileWhole) {
    const std::string file = path("shot.png");
    // The stream is a temporary: it is closed at the end of the statement, before the writer
    // replaces the file.
    std::ofstream(file) << "not a picture";
    ASSERT_EQ(writeScreenPng(file, testScreen(), 0), "");
    ASSERT_TRUE(readPng(file));
    EXPECT_EQ(files(), std::vector<std::string>{"shot.png"});
}

TEST_F(PngFiles, UnwritablePathNamesTheFileAndLeavesNothing) {
    // The folder "missing" is never made, and the empty listing below shows that the writer does
    // not make it either.
    const std::string file = path("missing/shot.png");
    const std::string error = writeScreenPng(file, testScreen(), 0);
    EXPECT_TRUE(error.starts_with("cannot write " + file + ": ")) << error;
    EXPECT_TRUE(files().empty());
}

TEST_F(PngFiles, FailedRenameRemovesTheTemporaryFile) {
    // A directory of that name cannot be replaced by a file.
    const std::string file = path("taken.png");
    fs::create_directories(fs::path(file) / "inside");
    const std::string error = writeScreenPng(file, testScreen(), 0);
    EXPECT_TRUE(error.starts_with("cannot write " + file + ": ")) << error;
    // The directory still stands under its name, with nothing beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"taken.png"});
}

TEST_F(PngFiles, ReadingSomethingElseGivesNothing) {
    // Five bytes, fewer than the eight of a PNG signature.
    std::ofstream(path("text.png")) << "hello";
    EXPECT_FALSE(readPng(path("text.png")));
    EXPECT_FALSE(readPng(path("absent.png")));
}

}  // namespace
