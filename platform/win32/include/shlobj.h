#pragma once
// The desktop folder and the shell link. A shell link is saved as a desktop launcher: see IShellLinkA.

#include <windows.h>

#include "objbase.h"

#define CSIDL_DESKTOP 0x0000

// The desktop folder as a CP932 path of at most MAX_PATH bytes with its terminator: XDG_DESKTOP_DIR of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else ~/Desktop. With create, a missing folder is made. FALSE (and
// path "") for another folder, a folder that is missing (and not made), a name longer than the buffer or one with
// no CP932 form (with a message on stderr).
BOOL WINAPI SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkA;

// A link to a program. Saved through its IPersistFile as "name.lnk" (or any other name), it becomes the desktop
// launcher "name.desktop" beside it, mode 0755: Name from the file name, Exec the target (quoted) with the
// arguments, Path the working folder when that is an existing folder, Comment the description, Icon the icon's
// file (its index is not used). The show command is kept and not used. Texts and paths are CP932; the setters
// answer S_OK.
class IShellLinkA : public IUnknown {
  public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual HRESULT SetPath(LPCSTR file) = 0;
    virtual HRESULT SetDescription(LPCSTR name) = 0;
    virtual HRESULT SetArguments(LPCSTR args) = 0;
    virtual HRESULT SetWorkingDirectory(LPCSTR dir) = 0;
    virtual HRESULT SetIconLocation(LPCSTR iconPath, int icon) = 0;
    virtual HRESULT SetShowCmd(int showCmd) = 0;
};
typedef IShellLinkA* LPSHELLLINKA;

#define IShellLink IShellLinkA
#define IID_IShellLink IID_IShellLinkA
#define SHGetSpecialFolderPath SHGetSpecialFolderPathA
