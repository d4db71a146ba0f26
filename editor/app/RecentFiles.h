#pragma once
// The recent files: g_RecentFiles, entry 0 the most recent; the list ends at the first empty entry. Between runs
// they are the string values "Ago_OpenFilne0" to "Ago_OpenFilne4" of the settings key "Software\Orvane\Tessaly"
// under HKEY_CURRENT_USER, written and read through g_Utility. UI thread.

#include <windows.h>

namespace Editor {
constexpr char kSettingsKey[] = "Software\\Orvane\\Tessaly";
constexpr char kRecentValueName[] = "Ago_OpenFilne%d"; // %d: the entry, 0 to 4
} // namespace Editor

// The File menu of g_hMenu (menu-bar position 0) shows entry i at position 5 + i, in front of its second separator,
// as a string item with id Command::kFirstRecent + i and the path as its text. Callers take the items out with the
// list that put them in: RemoveRecentFileMenu, then PushRecentFile, then InsertRecentFileMenu.

// Deletes the item at position 5 once per listed entry.
void RemoveRecentFileMenu();
// Inserts the listed entries at positions 5 onwards.
void InsertRecentFileMenu();

// Moves g_FilePath to the front of the list: an entry equal to it (exactly, letter case included) among entries
// 1 to 3 leaves its place and the entries before it move down one; otherwise all move down and entry 4 is dropped.
// Then the five entries are written, in order, stopping at the first write that fails. A path that is entry 0
// already changes nothing and writes nothing. When the key cannot be opened the list still changes in memory.
void PushRecentFile();

// Start-up: opens the settings key, creating it (then with five empty values) when missing, and reads the five
// values into g_RecentFiles, stopping at the first that cannot be read (missing, or too long for its 1024 bytes):
// it and every later entry are empty. The store's result of opening the key: anything but 0 means it could be
// neither opened nor created, and every entry is empty. The key is closed again.
LONG ReadRecentFiles();

// The recent-file command of entry index: g_OpenPath becomes the entry, and the entry's folder (up to its last
// separator, or its drive) the current folder; a name without a folder part is tried as a folder as it stands.
// False, doing nothing, for an index outside 0 to 4 or an entry that is not in the list.
bool SelectRecentFile(int index);
