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

// Where the saves are: $XDG_DATA_HOME/morvax/saves, else ~/.local/share/morvax/saves; empty
// when neither can be named. A relative $XDG_DATA_HOME is ignored.
std::string savesFolderOf(std::string_view xdgDataHome, std::string_view home);

// This user's saves folder: on Linux savesFolderOf() of $XDG_DATA_HOME and $HOME, on Windows
// %APPDATA%\morvax\saves. Empty when there is none.
std::string userSavesFolder();
// The same for --help and the README.
std::string_view savesPlaceText();
