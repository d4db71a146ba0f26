#pragma once
// The steps the main window's commands share, and the menu marks and status bar they keep in step. UI thread.

#include "TslDx8Map.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>

// Command identifiers of menu 101 and the toolbar that other commands name.
namespace Command {
inline constexpr UINT kNew = 40001, kOpen = 40002, kSave = 40003, kSaveAs = 0, kExit = 8;
inline constexpr UINT kClearEnd = 40054, kFieldCopyEnd = 40062, kFieldCopyPaste = 40063, kExportEnd = 40067;
inline constexpr UINT kFirstRecent = 1524; // 1524..1528: the recent files
} // namespace Command

// The animation stops (timer 11 ticks nothing).
void StopAnimation();
// The camera from g_Map's header again (relative focus move by nothing).
void RefreshCamera();
// g_ViewRect from g_ClientRect and the bars' heights (from 3 pixels below the toolbar to the top of the status bar),
// handed to the device layer, which presents frames into it.
void SetViewRect();
// The main window's title: "Tessaly Version 2.01 [<third>]", kept in g_WindowTitle.
void SetMainTitle(const char* third);
// Grays or enables menu items of g_hMenu by identifier.
void GrayMenuItems(std::initializer_list<UINT> ids);
void EnableMenuItems(std::initializer_list<UINT> ids);
// Grays the four items that use a range mark: 40054, 40062, 40063, 40067.
void ResetRanges();
// When the map was edited (the first byte of g_FilePath is not 0), asks "現在編集されていますが、破棄しますか？"
// under caption. True to go on: nothing to lose, or the user said Yes.
bool AskDiscard(const char* caption);
// When the first four characters of map's version are not "1.00", asks question under caption. True to go on.
bool AskVersion(const TslMapHeader& header, const char* caption, const char* question);

// ---- Menu marks and the status bar ----

// g_Map's edit mode (0..5) with its radio mark among the Position menu's first six items.
void SetEditMode(int mode);
// The drag constraint (0 free, 1 horizontal only, 2 vertical only) with its radio mark in "マウス動作".
void SetMouseMode(int mode);
// The check marks of the View menu's block object items from displayFlags (bits 0..3 and 31).
void CheckViewObjectMenu(uint32_t flags);
// The four texts of the current edit mode into the status bar.
void UpdateStatusBar();
