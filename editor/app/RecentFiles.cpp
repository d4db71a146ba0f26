// The recent-file list, its settings values and the recent-file command's start.

#include "RecentFiles.h"

#include "CommandSteps.h"
#include "Globals.h"
#include "UtilityHelper.h"

#include <cstdio>
#include <cstring>

namespace {

using Editor::kRecentFiles;
using Editor::kTextSize;

struct ValueName {
    char text[32];
};

ValueName RecentValueName(int entry)
{
    ValueName name;
    std::snprintf(name.text, sizeof name.text, Editor::kRecentValueName, entry);
    return name;
}

// The number of entries before the first empty one.
int ListedCount()
{
    int count = 0;
    while (count < kRecentFiles && g_RecentFiles[count][0] != '\0') ++count;
    return count;
}

constexpr int kFileMenu = 0;        // menu-bar position
constexpr UINT kFirstRecentItem = 5; // File menu position of entry 0

// Writes entries 0 to 4 into the open key, stopping at the first write that fails.
void WriteEntries()
{
    for (int i = 0; i < kRecentFiles; ++i)
        if (g_Utility.WriteRegString(RecentValueName(i).text, g_RecentFiles[i]) != ERROR_SUCCESS) return;
}

} // namespace

void RemoveRecentFileMenu()
{
    const HMENU file = GetSubMenu(g_hMenu, kFileMenu);
    for (int i = ListedCount(); i > 0; --i) DeleteMenu(file, kFirstRecentItem, MF_BYPOSITION);
}

void InsertRecentFileMenu()
{
    const HMENU file = GetSubMenu(g_hMenu, kFileMenu);
    for (int i = 0; i < ListedCount(); ++i) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_TYPE;
        item.fType = MFT_STRING;
        item.wID = Command::kFirstRecent + static_cast<UINT>(i);
        item.dwTypeData = g_RecentFiles[i];
        InsertMenuItemA(file, kFirstRecentItem + static_cast<UINT>(i), TRUE, &item);
    }
}

void PushRecentFile()
{
    const char* path = g_FilePath;
    if (std::strncmp(path, g_RecentFiles[0], kTextSize) == 0) return;
    int from = kRecentFiles - 1; // the entry that makes room: the one equal to the path, else the oldest
    for (int i = 1; i < kRecentFiles - 1; ++i) {
        if (std::strncmp(path, g_RecentFiles[i], kTextSize) == 0) {
            from = i;
            break;
        }
    }
    for (int i = from; i > 0; --i) std::memcpy(g_RecentFiles[i], g_RecentFiles[i - 1], kTextSize);
    std::memmove(g_RecentFiles[0], path, kTextSize);
    g_RecentFiles[0][kTextSize - 1] = '\0';

    if (g_Utility.CreateRegKey(HKEY_CURRENT_USER, Editor::kSettingsKey, "w") != ERROR_SUCCESS) return;
    WriteEntries(); // a key made again by this call gets the list too
    g_Utility.CloseRegKey();
}

LONG ReadRecentFiles()
{
    std::memset(g_RecentFiles, 0, sizeof g_RecentFiles);
    const LONG opened = g_Utility.CreateRegKey(HKEY_CURRENT_USER, Editor::kSettingsKey, "w");
    if (opened != ERROR_SUCCESS) return opened;
    if (g_Utility.regDisposition == REG_CREATED_NEW_KEY) WriteEntries(); // five empty values
    for (int i = 0; i < kRecentFiles; ++i) {
        if (g_Utility.ReadRegValue(RecentValueName(i).text, g_RecentFiles[i], kTextSize) != ERROR_SUCCESS) {
            for (int j = i; j < kRecentFiles; ++j) std::memset(g_RecentFiles[j], 0, kTextSize);
            break;
        }
    }
    g_Utility.CloseRegKey();
    return opened;
}

bool SelectRecentFile(int index)
{
    if (index < 0 || index >= ListedCount()) return false;
    std::memcpy(g_OpenPath, g_RecentFiles[index], kTextSize);
    char folder[kTextSize];
    g_Utility.GetFolderOfPath(g_OpenPath, folder, sizeof folder);
    SetCurrentDirectoryA(folder); // whether the folder could be entered is not looked at
    return true;
}
