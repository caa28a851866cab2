// The saves' parts that have rules of their own: the pictures a rewind steps back through, and
// the save folder's names, which never replace a save and leave the one kept before a load to
// the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/window/saves_folder.h"
#include "runner/rewind_pictures.h"

namespace {

namespace fs = std::filesystem;

// A picture told apart by the figure's column and a box that grows with `n`.
Framebuffer pictureOf(int n) {
    Framebuffer picture;
    for (int y = 300; y < 310; ++y) picture.set(8 * (n % 80), y, 15);
    for (int y = 0; y < n % 300; ++y) {
        for (int x = 0; x < 40; ++x) picture.set(x, y, (n + x) % 16);
    }
    return picture;
}

// Each step back shows the picture as it was, with its poll, back to the oldest kept; going on
// from one drops the newer ones, and offers then continue from it.
TEST(RewindPictures, StepsBackThroughThePicturesAsTheyWere) {
    RewindPictures pictures;
    for (int n = 1; n <= 40; ++n) {
        EXPECT_TRUE(pictures.offer(std::int64_t{100} * n, pictureOf(n), n % 2, 0.1 * n));
        EXPECT_FALSE(
            pictures.offer(std::int64_t{100} * n + 1, pictureOf(n + 1), 0, 0.1 * n + 0.01));
    }
    pictures.beginRewind();
    EXPECT_EQ(pictures.shown().pixels, pictureOf(40).pixels);
    for (int n = 39; n >= 1; --n) {
        ASSERT_TRUE(pictures.stepBack());
        EXPECT_EQ(pictures.shown().pixels, pictureOf(n).pixels) << n;
        EXPECT_EQ(pictures.shownPoll(), std::int64_t{100} * n);
        EXPECT_EQ(pictures.shownBackground(), n % 2);
    }
    EXPECT_FALSE(pictures.stepBack());
    pictures.beginRewind();
    for (int step = 0; step < 10; ++step) pictures.stepBack();
    EXPECT_EQ(pictures.shownPoll(), 3000);
    pictures.resumeHere();
    EXPECT_EQ(pictures.count(), 30u);
    // The replay that goes on brings its own clock, which may stand behind the one before; its
    // first picture is the one it went on from.
    EXPECT_FALSE(pictures.offer(3000, pictureOf(30), 0, 0.5));
    EXPECT_TRUE(pictures.offer(3050, pictureOf(77), 0, 0.6));
    pictures.beginRewind();
    EXPECT_EQ(pictures.shown().pixels, pictureOf(77).pixels);
    ASSERT_TRUE(pictures.stepBack());
    EXPECT_EQ(pictures.shown().pixels, pictureOf(30).pixels);
}

// A minute of play at most, and a few megabytes at most, however long the session.
TEST(RewindPictures, KeepsTheLastMinuteWithinItsMemory) {
    RewindPictures pictures;
    for (int n = 0; n < 20 * 600; ++n) pictures.offer(n, pictureOf(n), 0, 0.05 * n);
    EXPECT_LE(pictures.count(), 20u * 60 + 1);
    EXPECT_LE(pictures.storedBytes(),
              (std::size_t{4} << 20) + 2 * sizeof(Framebuffer) + std::size_t{1300} * 64);
    pictures.beginRewind();
    std::size_t steps = 0;
    while (pictures.stepBack()) ++steps;
    EXPECT_EQ(steps + 1, pictures.count());
    EXPECT_EQ(pictures.shown().pixels, pictureOf(static_cast<int>(pictures.shownPoll())).pixels);

    RewindPictures small(RewindPictures::Limits{.maxBytes = std::size_t{64} * 1024});
    for (int n = 0; n < 2000; ++n) small.offer(n, pictureOf(n), 0, 0.05 * n);
    EXPECT_LE(small.storedBytes(),
              std::size_t{64} * 1024 + 2 * sizeof(Framebuffer) + small.count() * 64);
}

class SavesFolder : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("morvax-saves-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// Saves of one second each get a name of their own; the automatic save is one file, replaced;
// F4's newest is never the one kept before a load.
TEST_F(SavesFolder, NamesNeverReplaceASaveAndTheNewestLeavesTheOneBeforeALoad) {
    std::tm when{};
    when.tm_year = 127;
    when.tm_mday = 2;
    when.tm_hour = 23;
    when.tm_min = 4;
    when.tm_sec = 5;
    EXPECT_EQ(saveFileName("morvax", SaveKind::Saved, when), "morvax-2027-01-02-230405.save");
    EXPECT_EQ(saveFileName("morvax", SaveKind::BeforeLoad, when, 2),
              "morvax-2027-01-02-230405-2-before-load.save");
    EXPECT_EQ(saveFileName("morvax", SaveKind::Automatic, when), "morvax-autosave.save");
    const std::string folder = folder_.string();
    EXPECT_FALSE(newestSave(folder, "morvax"));
    const SaveWritten first = writeSave(folder, "morvax", SaveKind::Saved, "one", when);
    const SaveWritten second = writeSave(folder, "morvax", SaveKind::Saved, "two", when);
    ASSERT_EQ(first.problem, "");
    ASSERT_EQ(second.problem, "");
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(newestSave(folder, "morvax"), second.path);
    writeSave(folder, "morvax", SaveKind::BeforeLoad, "before", when);
    EXPECT_EQ(newestSave(folder, "morvax"), second.path);
    EXPECT_FALSE(newestSave(folder, "lesen"));
    const SaveWritten automatic = writeSave(folder, "morvax", SaveKind::Automatic, "a", when);
    writeSave(folder, "morvax", SaveKind::Automatic, "b", when);
    EXPECT_EQ(automaticSave(folder, "morvax"), automatic.path);
    std::string problem;
    EXPECT_EQ(readSave(automatic.path, problem), "b");
    EXPECT_EQ(readSave(first.path, problem), "one");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 4u);
}

}  // namespace
