/*
 * Places the settings file and the saves below the roaming application data folder. Both paths
 * start from applicationDataFolder, and its empty result is passed on as an empty path, so no path
 * relative to the drive's root is ever built.
 */
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "platform/settings_folder.h"
#include "platform/wide_text.h"

namespace {

// %APPDATA% as the environment says, else where Windows keeps the roaming application data.
std::string applicationDataFolder() {
    // A variable that is set but empty counts as unset.
    if (const wchar_t* variable = _wgetenv(L"APPDATA"); variable != nullptr && *variable != 0) {
        return narrowed(variable);
    }
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK) {
        folder = narrowed(path);
    }
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::string userSettingsPath() {
    const std::string folder = applicationDataFolder();
    if (folder.empty()) return {};
    return folder + "\\morvax\\settings.ini";
}

std::string_view settingsPlaceText() {
    return "%APPDATA%\\morvax\\settings.ini";
}

// Both arguments are ignored: the result follows this process's own application data folder,
// whatever the caller passes.
std::string savesFolderOf(std::string_view /*xdgDataHome*/, std::string_view /*home*/) {
    return userSavesFolder();
}

std::string userSavesFolder() {
    const std::string folder = applicationDataFolder();
    if (folder.empty()) return {};
    return folder + "\\morvax\\saves";
}

std::string_view savesPlaceText() {
    return "%APPDATA%\\morvax\\saves";
}
