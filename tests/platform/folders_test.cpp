// Where the user's folders are: the settings file's and the pictures folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/pictures_folder.h"
#include "platform/settings_folder.h"

namespace {

TEST(SettingsFile, LivesInTheConfigFolder) {
    EXPECT_EQ(settingsPath("/cfg", "/home/u"), "/cfg/morvax/settings.ini");
    EXPECT_EQ(settingsPath("", "/home/u"), "/home/u/.config/morvax/settings.ini");
    EXPECT_EQ(settingsPath("relative", "/home/u"), "/home/u/.config/morvax/settings.ini");
    EXPECT_EQ(settingsPath("", ""), "");
}

TEST(ScreenshotFolder, PicturesDirThenTheDesktopsListThenHome) {
    const std::string list =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    struct Case {
        UserFolderEnvironment env;
        std::string userDirs;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {{"/data/shots", "", "/home/u"}, list, "/data/shots"},
        {{"", "", "/home/u"}, list, "/home/u/Bilder"},
        {{"relative/dir", "", "/home/u"}, list, "/home/u/Bilder"},  // relative: ignored
        {{"", "", "/home/u"}, "", "/home/u/Pictures"},
        {{"", "", "/home/u"}, "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {{"", "", "/home/u"}, "  XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
        {{"", "", "/home/u"}, "XDG_PICTURES_DIR=\"Bilder\"\n", "/home/u/Pictures"},
        {{"", "", "/home/u"}, "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/home/u/Pictures"},
        {{"", "", "/home/u"}, "#XDG_PICTURES_DIR=\"/x\"\n", "/home/u/Pictures"},
        // A NUL byte in the name: the system would take another folder, so it names none.
        {{"", "", "/home/u"},
         std::string("XDG_PICTURES_DIR=\"$HOME/Sh\0ots\"\n", 32),
         "/home/u/Pictures"},
        {{"", "", ""}, list, "."},  // no home at all: the current folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(picturesFolder(c.env, c.userDirs), c.folder);
    }
    EXPECT_EQ(userDirsFile({"", "/cfg", "/home/u"}), "/cfg/user-dirs.dirs");
    EXPECT_EQ(userDirsFile({"", "", "/home/u"}), "/home/u/.config/user-dirs.dirs");
    EXPECT_EQ(userDirsFile({"", "cfg", "/home/u"}), "/home/u/.config/user-dirs.dirs");
    EXPECT_EQ(userDirsFile({"", "", ""}), "");
}

// The desktop's list as it is found on disk: read only when the variable leaves the folder
// open, and only a small regular file; a FIFO or a link to a device there is no list, and
// neither holds the window nor fills its memory.
TEST(ScreenshotFolder, TheDesktopsListIsReadOnlyWhenNeededAndOnlyAsASmallFile) {
    namespace fs = std::filesystem;
    const fs::path config =
        fs::temp_directory_path() / ("morvax-userdirs-" + std::to_string(::getpid()));
    const fs::path list = config / "user-dirs.dirs";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string picturesDir;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"a list", [&] { std::ofstream(list) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"; }, "",
         "/home/u/Bilder"},
        {"a list and the variable",
         [&] { std::ofstream(list) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"; }, "/data/shots",
         "/data/shots"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", list); }, "",
         "/home/u/Pictures"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); }, "", "/home/u/Pictures"},
        {"too large",
         [&] {
             std::ofstream(list) << std::string(kMaxUserDirsBytes, '#')
                                 << "\nXDG_PICTURES_DIR=\"/srv/pics\"\n";
         },
         "", "/home/u/Pictures"},
        {"none", [] {}, "", "/home/u/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config);
        fs::create_directories(config);
        c.make();
        EXPECT_EQ(picturesFolder({c.picturesDir, config.string(), "/home/u"}), c.folder);
    }
    fs::remove_all(config);
}

}  // namespace
