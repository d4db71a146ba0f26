#pragma once
// Where the user's folders are, as the XDG base-directory and user-directory rules say. Native (UTF-8) paths,
// read from the environment at every call.

#include <string>

namespace w32 {

// $HOME, else the home folder of the password database, else "/".
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();
// XDG_DESKTOP_DIR of ConfigHome()/user-dirs.dirs (a quoted "$HOME/..." or absolute path; the last line that sets
// it counts), else ~/Desktop.
std::string DesktopFolder();

// Creates the folder and every missing folder above it with the given mode (less the umask). True when it is
// there afterwards.
bool MakeFolders(const std::string& folder, unsigned mode);

} // namespace w32
