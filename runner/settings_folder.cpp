/*
 * Feeds the environment to settingsPath, passing an unset variable as empty because a string_view
 * must not be built from a null pointer.
 */
#include "runner/settings_folder.h"

#include <cstdlib>

#include "runner/settings.h"

std::string userSettingsPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return settingsPath(configHome != nullptr ? configHome : "", home != nullptr ? home : "");
}

std::string_view settingsPlaceText() {
    return "$XDG_CONFIG_HOME/morvax/settings.ini (else ~/.config/morvax/settings.ini)";
}
