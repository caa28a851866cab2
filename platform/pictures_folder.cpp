/*
 * Picks the folder for screenshots from three environment values and the text of user-dirs.dirs.
 * The one-argument picturesFolder finds the list with userDirsFile, reads it and hands its text to
 * the two-argument one, which touches no file and makes the choice. An empty string stands for
 * "not set" throughout. The chosen folder is neither checked for nor created here.
 */
#include "platform/pictures_folder.h"

#include <cstdlib>

#include "platform/small_file.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool absolute(std::string_view path) {
    return path.starts_with('/');
}

// XDG_PICTURES_DIR from user-dirs.dirs: lines XDG_NAME_DIR="$HOME/path" or "/path".
std::string picturesFromUserDirs(std::string_view text, const std::string& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // Kept across the lines, so of several usable entries the last one wins; a relative value
    // changes nothing.
    std::string found;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // After a last line without a newline this is one past the end, which the loop's condition
        // allows for.
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        const std::size_t quote = line.find('"');
        if (quote == std::string_view::npos) continue;
        const std::string_view value = line.substr(0, quote);
        // A name with a NUL byte names no folder: the system would take only its start.
        if (value.find('\0') != std::string_view::npos) continue;
        if (value.starts_with("$HOME/") && !home.empty()) {
            // Dropping 5 characters takes off "$HOME" and keeps the slash: with the home
            // "/home/a", "$HOME/Bilder" becomes "/home/a/Bilder".
            found = home + std::string(value.substr(5));
        } else if (value == "$HOME" && !home.empty()) {
            found = home;
        } else if (absolute(value)) {
            found = std::string(value);
        }
    }
    return found;
}

}  // namespace

UserFolderEnvironment userFolderEnvironment() {
    return {variable("XDG_PICTURES_DIR"), variable("XDG_CONFIG_HOME"), variable("HOME")};
}

std::string userDirsFile(const UserFolderEnvironment& env) {
    if (absolute(env.configHome)) return env.configHome + "/user-dirs.dirs";
    if (!env.home.empty()) return env.home + "/.config/user-dirs.dirs";
    return {};
}

std::string picturesFolder(const UserFolderEnvironment& env, std::string_view userDirsText) {
    if (absolute(env.picturesDir)) return env.picturesDir;
    if (std::string fromList = picturesFromUserDirs(userDirsText, env.home); !fromList.empty()) {
        return fromList;
    }
    if (!env.home.empty()) return env.home + "/Pictures";
    return ".";
}

std::tm localTimeOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::string picturesFolder(const UserFolderEnvironment& env) {
    if (absolute(env.picturesDir)) return env.picturesDir;
    const std::string list = userDirsFile(env);
    // A list that has no name or cannot be read ends up as empty text, so the choice falls through
    // to the home's folder.
    const SmallFileRead read =
        list.empty() ? SmallFileRead{} : readSmallFile(list, kMaxUserDirsBytes);
    return picturesFolder(env, read.text.value_or(""));
}
