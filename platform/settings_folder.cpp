/*
 * Builds the paths of the settings file and the saves folder from the XDG variables, with the home
 * folder as second choice. settingsPath and savesFolderOf only join strings; userSettingsPath and
 * userSavesFolder feed them the environment. Nothing is looked up or created on disk.
 */
#include "platform/settings_folder.h"

#include <cstdlib>

namespace {

constexpr std::string_view kFolder = "morvax";
constexpr std::string_view kFileName = "settings.ini";
constexpr std::string_view kSavesFolder = "saves";

}  // namespace

std::string settingsPath(std::string_view xdgConfigHome, std::string_view home) {
    std::string folder;
    // An empty value fails this test too, so unset and relative are treated alike.
    if (xdgConfigHome.starts_with('/')) {
        folder = std::string(xdgConfigHome);
    } else if (!home.empty()) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/" + std::string(kFolder) + "/" + std::string(kFileName);
}

std::string userSettingsPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A string_view must not be built from a null pointer, so an unset variable is passed as "".
    return settingsPath(configHome != nullptr ? configHome : "", home != nullptr ? home : "");
}

std::string_view settingsPlaceText() {
    // Spells out the names held in kFolder and kFileName, so a change there has to be made here
    // too.
    return "$XDG_CONFIG_HOME/morvax/settings.ini (else ~/.config/morvax/settings.ini)";
}

std::string savesFolderOf(std::string_view xdgDataHome, std::string_view home) {
    std::string folder;
    if (xdgDataHome.starts_with('/')) {
        folder = std::string(xdgDataHome);
    } else if (!home.empty()) {
        folder = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return folder + "/" + std::string(kFolder) + "/" + std::string(kSavesFolder);
}

std::string userSavesFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return savesFolderOf(dataHome != nullptr ? dataHome : "", home != nullptr ? home : "");
}

std::string_view savesPlaceText() {
    return "$XDG_DATA_HOME/morvax/saves (else ~/.local/share/morvax/saves)";
}
