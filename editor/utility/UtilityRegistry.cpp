// One settings key at a time: opened or created by mode text, its string values written and read.

#include "UtilityHelper.h"

#include <cstring>
#include <optional>

namespace {

// The access a mode text asks for; nullopt for a first letter outside "", r, a, w.
std::optional<REGSAM> AccessOf(const char* mode, bool create)
{
    // A null mode counts as an empty one and asks for reading.
    switch (mode ? mode[0] : '\0') {
    case '\0':
    case 'r':
        return KEY_READ;
    case 'a':
        return KEY_ALL_ACCESS;
    case 'w':
        // Only CreateRegKey adds KEY_QUERY_VALUE to 'w', so a key it creates for writing can also
        // be read back.
        return create ? REGSAM{KEY_WRITE | KEY_QUERY_VALUE} : REGSAM{KEY_WRITE};
    default:
        return std::nullopt;
    }
}

constexpr LONG kBadMode = -1;

} // namespace

LONG UtilityHelper::CreateRegKey(HKEY root, const char* subKey, const char* mode)
{
    const auto access = AccessOf(mode, true);
    if (!access) return kBadMode;
    // mode[1] is read only when mode[0] is not the terminator, so "" is never read past its end;
    // "wv" makes a volatile key, while "v" alone fails at 554.
    const bool isVolatile = mode && mode[0] != '\0' && mode[1] == 'v';
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG result =
        RegCreateKeyExA(root, subKey, 0, nullptr, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE, *access,
                        nullptr, &key, &disposition);
    // On failure regKey and regDisposition keep their earlier values, and the key still open stays
    // open.
    if (result != ERROR_SUCCESS) return result;
    // The old key is closed only after the new one is open, so a failed open never leaves the
    // object without a key.
    CloseRegKey();
    regKey = key;
    regDisposition = disposition;
    return result;
}

LONG UtilityHelper::OpenRegKey(HKEY root, const char* subKey, const char* mode)
{
    const auto access = AccessOf(mode, false);
    if (!access) return kBadMode;
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExA(root, subKey, 0, *access, &key);
    if (result != ERROR_SUCCESS) return result;
    CloseRegKey();
    regKey = key;
    return result;
}

void UtilityHelper::CloseRegKey()
{
    if (!regKey) return;
    RegCloseKey(regKey);
    regKey = nullptr;
}

LONG UtilityHelper::WriteRegString(const char* name, const char* text)
{
    if (!text) text = "";
    return RegSetValueExA(regKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG UtilityHelper::ReadRegValue(const char* name, char* buffer, DWORD size)
{
    // Only length is passed in and out; the byte count the store reports is not returned, and the
    // value type is not asked for.
    DWORD length = size;
    return RegQueryValueExA(regKey, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &length);
}
