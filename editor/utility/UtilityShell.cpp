// The shell link and the desktop shortcut to the program.

#include "UtilityHelper.h"

#include <string>
#include <vector>

namespace {

// Buffer size for the program's path, both for the target and for its folder.
constexpr DWORD kProgramPathSize = 4096;

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

HRESULT UtilityHelper::CreateShellLink(const char* linkPath, const char* target, const char* description,
                                       const char* arguments, const char* folder, const char* iconPath, int iconIndex,
                                       int showCommand)
{
    IShellLinkA* link = nullptr;
    // COM must already be initialised on this thread; any failure here is returned unchanged, with
    // nothing to release.
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<LPVOID*>(&link));
    if (FAILED(result)) return result;
    IPersistFile* file = nullptr;
    // The persist interface saves the link; when it is refused, the link object is released before
    // the error is returned.
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result)) {
        link->Release();
        return result;
    }
    // The setters' own results are not taken into result, which from here on comes only from the
    // conversion or from Save.
    link->SetPath(TextOrEmpty(target));
    link->SetDescription(TextOrEmpty(description));
    link->SetArguments(TextOrEmpty(arguments));
    link->SetWorkingDirectory(TextOrEmpty(folder));
    link->SetIconLocation(TextOrEmpty(iconPath), iconIndex);
    link->SetShowCmd(showCommand);
    WCHAR wide[MAX_PATH];
    // MAX_PATH wide characters, terminator included; a name that does not fit makes the conversion
    // return 0, so nothing is saved.
    if (MultiByteToWideChar(CP_ACP, 0, TextOrEmpty(linkPath), -1, wide, MAX_PATH) == 0)
        result = E_INVALIDARG; // too long or not CP932: a cut name would save somewhere else
    else
        result = file->Save(wide, TRUE);
    // Each interface taken is released on this path, whatever Save returned.
    file->Release();
    link->Release();
    return result;
}

bool UtilityHelper::CreateDesktopShortcut(HWND owner, const char* linkName, const char* description)
{
    char desktop[MAX_PATH];
    // TRUE makes the desktop folder when it is missing; failing to get or make it gives false
    // before COM is touched.
    if (!SHGetSpecialFolderPathA(owner, desktop, CSIDL_DESKTOP, TRUE)) return false;
    const std::string linkPath = std::string(desktop) + TextOrEmpty(linkName);
    std::vector<char> program(kProgramPathSize);
    if (GetModuleFileNameA(nullptr, program.data(), kProgramPathSize) == 0) return false;
    std::vector<char> folder(kProgramPathSize);
    // The result is not checked; the folder buffer keeps whatever GetFolderOfPath copied, whole
    // path or folder.
    GetFolderOfPath(program.data(), folder.data(), folder.size());
    // S_FALSE, for a thread already initialised, passes FAILED, and the CoUninitialize below
    // balances it either way.
    if (FAILED(CoInitialize(nullptr))) return false;
    const HRESULT result =
        CreateShellLink(linkPath.c_str(), program.data(), description, "", folder.data(), "", 0, SW_SHOWNORMAL);
    CoUninitialize();
    return SUCCEEDED(result);
}
