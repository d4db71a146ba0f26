/*
 * Implements the command steps the main window's commands share: each is a thin wrapper that sets
 * a g_App field, rebuilds the view rectangle or window title, grays or enables items, asks a
 * Yes/No question, or keeps radio and check marks in step with g_Map's header and g_App. The marks
 * are reached by menu position through nested submenus, so the position constants must match the
 * menu bar's layout.
 */
#include "CommandSteps.h"

#include "Globals.h"

#include <cstdio>
#include <cstring>

namespace {

// Menu bar positions the marks use.
constexpr int kViewMenu = 1, kBlockObjectsMenu = 3;
// The Position menu is the fourth item of the bar, and its mouse submenu is the eighth item inside
// it.
constexpr int kPositionMenu = 3, kMouseMenu = 7;

void SetMenuItems(std::initializer_list<UINT> ids, UINT flags)
{
    for (const UINT id : ids) EnableMenuItem(g_hMenu, id, MF_BYCOMMAND | flags);
}

} // namespace

void StopAnimation()
{
    g_App.animPlaying = 0;
}

void RefreshCamera()
{
    g_App.TslDx8_Map_FocusMove(&g_Map, 0, 0.0f, 0.0f, 0.0f);
}

void SetViewRect()
{
    constexpr LONG kGapBelowToolbar = 3;
    // The toolbar's client bottom is its height, so with a client top of 0 and a toolbar 28 pixels
    // high the view starts at 31; a status bar 20 high under a client bottom of 600 ends it at
    // 580.
    const RECT view{g_ClientRect.left, g_ClientRect.top + g_ToolbarRect.bottom + kGapBelowToolbar, g_ClientRect.right,
                    g_ClientRect.bottom - g_StatusRect.bottom};
    g_ViewRect[0] = view.left, g_ViewRect[1] = view.top, g_ViewRect[2] = view.right, g_ViewRect[3] = view.bottom;
    g_App.TslDx8_ViewRect_Set(view);
}

void SetMainTitle(const char* third)
{
    // snprintf cuts the title at the buffer's 1024 bytes, terminator included, so a long file path
    // is shortened and never overruns.
    std::snprintf(g_WindowTitle, sizeof g_WindowTitle, "%s Version %s [%s]", Editor::kProgramName,
                  Editor::kProgramVersion, third);
    SetWindowTextA(g_hWndMain, g_WindowTitle);
}

void GrayMenuItems(std::initializer_list<UINT> ids)
{
    SetMenuItems(ids, MF_GRAYED);
}

void EnableMenuItems(std::initializer_list<UINT> ids)
{
    SetMenuItems(ids, MF_ENABLED);
}

void ResetRanges()
{
    GrayMenuItems({Command::kClearEnd, Command::kFieldCopyEnd, Command::kFieldCopyPaste, Command::kExportEnd});
}

bool AskDiscard(const char* caption)
{
    if (g_FilePath[0] == 0) return true;
    return MessageBoxA(g_hWndMain, "現在編集されていますが、破棄しますか？", caption,
                       MB_ICONWARNING | MB_YESNO) == IDYES;
}

bool AskVersion(const TslMapHeader& header, const char* caption, const char* question)
{
    // Only the first four bytes are compared, so no terminator is needed and what follows them
    // does not matter.
    if (std::memcmp(header.version, "1.00", 4) == 0) return true;
    return MessageBoxA(g_hWndMain, question, caption, MB_ICONWARNING | MB_YESNO) == IDYES;
}

void SetEditMode(int mode)
{
    g_Map.header.editMode = static_cast<uint16_t>(mode);
    // The radio range covers positions 0..5, so mode must be one of those values; AcceptOpenedMap
    // clamps the loaded mode for this reason.
    CheckMenuRadioItem(GetSubMenu(g_hMenu, kPositionMenu), 0, 5, static_cast<UINT>(mode), MF_BYPOSITION);
}

void SetMouseMode(int mode)
{
    g_App.dragConstraint = static_cast<uint8_t>(mode);
    CheckMenuRadioItem(GetSubMenu(GetSubMenu(g_hMenu, kPositionMenu), kMouseMenu), 0, 2, static_cast<UINT>(mode),
                       MF_BYPOSITION);
}

void CheckViewObjectMenu(uint32_t flags)
{
    const HMENU menu = GetSubMenu(GetSubMenu(g_hMenu, kViewMenu), kBlockObjectsMenu);
    // Each mark pairs a command identifier with a displayFlags bit; flags 0x80000001 check 40021
    // and 40035 and uncheck the other three.
    const struct { UINT id; uint32_t bit; } marks[] = {
        {40021, 1u << 0}, {40023, 1u << 1}, {40024, 1u << 2}, {40025, 1u << 3}, {40035, 1u << 31}};
    for (const auto& mark : marks)
        CheckMenuItem(menu, mark.id, MF_BYCOMMAND | ((flags & mark.bit) ? MF_CHECKED : MF_UNCHECKED));
}

void UpdateStatusBar()
{
    g_App.TslDx8_Status_Send(g_hStatusBar, &g_Map);
}
