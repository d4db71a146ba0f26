/*
 * Finds the user's home, configuration and desktop folders from the environment, the password
 * database and user-dirs.dirs, and creates chains of folders. DesktopFolder reads
 * ConfigHome()/user-dirs.dirs line by line through UserDirValue, which expands a leading $HOME
 * through InHome. Every path returned has its trailing slashes removed, except a lone "/".
 */
#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace w32 {
namespace {

// At least one character is kept, so "/" stays "/" and "a//" becomes "a".
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A path below the home folder; rest starts with '/'.
std::string InHome(const std::string& rest)
{
    const std::string home = HomeFolder();
    // A home of "/" is not prefixed, so the result is "/Desktop" and not "//Desktop".
    return WithoutTrailingSlashes(home == "/" ? rest : home + rest);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder a user-dirs.dirs line gives for name, e.g. XDG_DESKTOP_DIR="$HOME/Desktop"; nullopt for other lines.
std::optional<std::string> UserDirValue(const std::string& line, const std::string& name)
{
    size_t at = line.find_first_not_of(" \t");
    // compare also matches a longer name that merely begins with name, but the '=' check below
    // then rejects it, as with "XDG_DESKTOP_DIRX=".
    if (at == std::string::npos || line.compare(at, name.size(), name) != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + name.size());
    if (at == std::string::npos || line[at] != '=') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    // The last '"' on the line closes the value, so text after it is ignored. A line with only the
    // opening quote has close == at and is refused.
    const size_t close = line.rfind('"');
    if (at == std::string::npos || line[at] != '"' || close <= at) return std::nullopt;
    std::string value;
    for (size_t i = at + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) ++i; // a backslash keeps the next character as it is
        value += line[i];
    }
    // $HOME counts only as a whole word: "$HOME" and "$HOME/x" expand, while "$HOMEx" is relative
    // and so is refused below.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
        return InHome(value.size() == 5 ? "/" : value.substr(5));
    if (!value.empty() && value[0] == '/') return WithoutTrailingSlashes(value);
    return std::nullopt; // relative folders are not allowed
}

} // namespace

std::string HomeFolder()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return WithoutTrailingSlashes(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return WithoutTrailingSlashes(pw->pw_dir);
    return "/";
}

std::string ConfigHome()
{
    // A relative XDG_CONFIG_HOME is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return WithoutTrailingSlashes(config);
    return InHome("/.config");
}

std::string DesktopFolder()
{
    std::optional<std::string> desktop;
    // A missing or unreadable file yields no lines, and so the ~/Desktop default.
    std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);)
        if (auto value = UserDirValue(line, "XDG_DESKTOP_DIR")) desktop = std::move(value);
    return desktop ? *desktop : InHome("/Desktop");
}

bool MakeFolders(const std::string& folder, unsigned mode)
{
    if (IsFolder(folder)) return true;
    const size_t slash = folder.rfind('/');
    // The parent is made first. A slash at position 0 means the parent is "/", which is never
    // made.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), mode)) return false;
    // EEXIST still succeeds when a folder is there, for one that appeared between the check and
    // mkdir.
    return ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && IsFolder(folder));
}

} // namespace w32
