// SHGetSpecialFolderPathA: the desktop folder.

#include "Cp932.h"
#include "UserFolders.h"
#include "win32/Backend.h"

#include <shlobj.h>

#include <sys/stat.h>

#include <cstring>

// Answers only CSIDL_DESKTOP, by writing the XDG desktop folder into path as CP932 with its
// terminator. path is cleared first, so every FALSE leaves an empty string. A missing folder is
// made only when create is set. A name that cannot be written in CP932, or that needs more than
// MAX_PATH bytes with its terminator, is reported and refused, not cut.
BOOL WINAPI SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create)
{
    if (!path) return FALSE;
    path[0] = '\0';
    if (csidl != CSIDL_DESKTOP) return FALSE;
    const std::string desktop = w32::DesktopFolder();
    struct stat st;
    const bool exists = ::stat(desktop.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists && !(create && w32::MakeFolders(desktop, 0755))) return FALSE;
    const auto cp932 = plat::Utf8ToCp932(desktop);
    if (!cp932) {
        w32::Report("the desktop folder's name cannot be written in Shift-JIS (CP932): " + desktop);
        return FALSE;
    }
    if (cp932->size() + 1 > MAX_PATH) {
        w32::Report("the desktop folder's name is longer than " + std::to_string(MAX_PATH - 1) + " bytes: " + desktop);
        return FALSE;
    }
    std::memcpy(path, cp932->c_str(), cp932->size() + 1);
    return TRUE;
}
