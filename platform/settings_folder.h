#pragma once

#include <string>
#include <string_view>

// Where the settings file is: $XDG_CONFIG_HOME/morvax/settings.ini, else
// ~/.config/morvax/settings.ini; empty when neither can be named. A relative $XDG_CONFIG_HOME
// is ignored, as the desktop's rules say.
std::string settingsPath(std::string_view xdgConfigHome, std::string_view home);

// Where this user's settings file is: on Linux settingsPath() of $XDG_CONFIG_HOME and $HOME,
// on Windows %APPDATA%\morvax\settings.ini (the roaming application data folder). Empty when
// there is none.
std::string userSettingsPath();
// The same for --help: "$XDG_CONFIG_HOME/morvax/settings.ini (else ...)".
std::string_view settingsPlaceText();
