// The screenshot key's folder on Windows: the user's Pictures folder, wherever the user or an
// administrator moved it.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "platform/pictures_folder.h"
#include "platform/wide_text.h"

namespace {

std::string picturesKnownFolder() {
    PWSTR path = nullptr;
    std::string folder;
    // The flag asks Windows to make the folder if it is missing. On failure the result stays
    // empty, and picturesFolder goes on to the profile folder.
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path) == S_OK) {
        folder = narrowed(path);
    }
    // Needed whether or not the call succeeded; a null pointer is allowed here.
    CoTaskMemFree(path);
    return folder;
}

std::string profileFolder() {
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    return profile != nullptr ? narrowed(profile) : std::string();
}

}  // namespace

UserFolderEnvironment userFolderEnvironment() {
    return {picturesKnownFolder(), {}, profileFolder()};
}

std::string userDirsFile(const UserFolderEnvironment&) {
    return {};
}

// The list's text is ignored, as userDirsFile names no list here.
std::string picturesFolder(const UserFolderEnvironment& env, std::string_view) {
    if (!env.picturesDir.empty()) return env.picturesDir;
    if (!env.home.empty()) return env.home + "\\Pictures";
    return ".";
}

std::string picturesFolder(const UserFolderEnvironment& env) {
    return picturesFolder(env, {});
}

std::tm localTimeOf(std::time_t when) {
    std::tm local{};
    // Microsoft's localtime_s takes the result first, the reverse of localtime_r.
    localtime_s(&local, &when);
    return local;
}
