#pragma once
// Where the game keeps the player's files on this machine.
#include <filesystem>

namespace engine {

inline constexpr const char* kPreferenceFileName = "prefs.json";

// $XDG_DATA_HOME/colorpour when XDG_DATA_HOME is set to an absolute path; otherwise
// <home>/.local/share/colorpour, where home is $HOME when that is absolute, else the account's home
// directory from the user database. With no home directory at all, "colorpour-data" under the working
// directory. The directory is only named here, not created.
std::filesystem::path defaultDataDir();

}  // namespace engine
