#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The environment's say on where the user's folders are; empty where a variable is not set.
// On Windows the pictures folder is the user's Pictures known folder, the home %USERPROFILE%,
// and there is no list of user folders.
struct UserFolderEnvironment {
    std::string picturesDir;  // $XDG_PICTURES_DIR
    std::string configHome;   // $XDG_CONFIG_HOME
    std::string home;         // $HOME
};

// The environment of this process.
UserFolderEnvironment userFolderEnvironment();

// Where the desktop's list of user folders is: $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs; empty when neither can be named.
std::string userDirsFile(const UserFolderEnvironment& env);

// The folder the screenshot key saves into: $XDG_PICTURES_DIR, else the pictures folder that
// `userDirsText` (the contents of user-dirs.dirs, maybe empty) names, else ~/Pictures; the
// current folder when there is no home. Relative paths in the variables are ignored, as the
// desktop's own rules say.
std::string picturesFolder(const UserFolderEnvironment& env, std::string_view userDirsText);

// The local time of `when`, for the screenshot's name.
std::tm localTimeOf(std::time_t when);

// The same, the list read from userDirsFile(env) only when $XDG_PICTURES_DIR does not decide,
// and only a regular file of at most kMaxUserDirsBytes, never waiting: a FIFO or a link to a
// device there counts as no list.
inline constexpr std::size_t kMaxUserDirsBytes = std::size_t{64} * 1024;
std::string picturesFolder(const UserFolderEnvironment& env);
