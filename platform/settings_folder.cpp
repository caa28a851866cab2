#include "platform/settings_folder.h"

#include <cstdlib>

namespace {

constexpr std::string_view kFolder = "morvax";
constexpr std::string_view kFileName = "settings.ini";

}  // namespace

std::string settingsPath(std::string_view xdgConfigHome, std::string_view home) {
    std::string folder;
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
    return settingsPath(configHome != nullptr ? configHome : "", home != nullptr ? home : "");
}

std::string_view settingsPlaceText() {
    return "$XDG_CONFIG_HOME/morvax/settings.ini (else ~/.config/morvax/settings.ini)";
}
