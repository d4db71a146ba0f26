// The utility's file chooser.

#include "UtilityHelper.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kChosenPathSize = 1024; // the chooser's buffer, terminator included

} // namespace

bool UtilityHelper::ChooseFile(uint8_t mode, HWND owner, HINSTANCE instance, char* dest, size_t destSize,
                               const char* filter, const char* title)
{
    if ((mode != 0 && mode != 1) || !dest || destSize == 0) return false;
    char chosen[kChosenPathSize] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = static_cast<DWORD>(std::min(destSize, sizeof chosen)); // a longer path is refused, never cut
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    const BOOL taken = mode == 0 ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    if (!taken) return false;
    const size_t length = strnlen(chosen, sizeof chosen);
    if (length >= ofn.nMaxFile) return false; // the chooser keeps to nMaxFile; this only guards dest
    std::memcpy(dest, chosen, length + 1);
    return true;
}
