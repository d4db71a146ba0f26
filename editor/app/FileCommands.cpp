// The File menu (New, Open, Save, Save As, the desktop shortcut, Exit) and the recent-file commands.

#include "MainWindow.h"

#include "CommandSteps.h"
#include "Dialogs.h"
#include "Globals.h"
#include "RecentFiles.h"
#include "UndoRing.h"
#include "UtilityHelper.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr UINT kShortcut = 40050;
constexpr char kVersionRewrite[] = "ファイルのバージョンが異なります。書き換えますか？";
constexpr char kReadFailed[] = "ファイルの読込に失敗しました。";

void Warn(HWND hwnd, const char* text, const char* caption)
{
    MessageBoxA(hwnd, text, caption, MB_ICONWARNING);
}

// The sort buffer sized for g_Map, and the view from its header when there is a device.
void ApplyMapSettings()
{
    g_App.TslDx8_SortBuf_Release();
    g_App.TslDx8_SortBuf_Create(g_Map.header.sortBufSize);
    if (g_App.device) g_App.TslDx8_View_Set(g_Map.header.cullMode, g_Map.header.rightHanded, g_Map.header.axisFlags);
}

void NewMap(HWND hwnd)
{
    if (!AskDiscard("新規作成")) return;
    g_App.TslDx8_Thread_Pause();
    StopAnimation();
    g_App.flashPhase = 0;
    std::memset(g_App.mapPath, 0, sizeof g_App.mapPath);
    if (!g_App.TslDx8_Map_Delete(&g_Map)) Warn(hwnd, g_App.errorText, "新規(TslDx8_Map_Delete)");
    CheckViewObjectMenu(g_Map.header.displayFlags);
    ResetUndoHistory();
    std::memset(g_FilePath, 0, sizeof g_FilePath);
    if (g_App.device) g_App.TslDx8_View_Set(g_Map.header.cullMode, g_Map.header.rightHanded, g_Map.header.axisFlags);
    GrayMenuItems({Command::kSave});
    SetMainTitle("新規");
    RefreshCamera();
    g_App.TslDx8_SortBuf_Release();
    g_App.TslDx8_SortBuf_Create(g_Map.header.sortBufSize);
    SetEditMode(0);
    SetMouseMode(0);
    g_Map.loaded = 1;
    Tsl_Func_BlockDelete(&g_CopyBlock);
    g_ClearStart = {0, 0};
    ResetRanges();
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
}

// g_Map := the map loaded into g_WorkMap, once the user agrees to its version. Render thread paused.
void AcceptOpenedMap(HWND hwnd)
{
    if (!AskVersion(g_WorkMap.header, "開く", "ファイルのバージョンが異なります。読み込みますか？")) return;
    if (!g_App.TslDx8_Map_Delete(&g_Map)) Warn(hwnd, g_App.errorText, "開く(TslDx8_Map_Delete)");
    // The working copy holds the map as read, with its assets: it is taken over whole rather than copied, so that
    // no copy can fail (memory) after the current map is gone.
    std::swap(g_Map, g_WorkMap);
    g_Map.loaded = 1; // the map is whole; an asset that failed (shown already) leaves its slot empty
    g_App.TslDx8_Map_Delete(&g_WorkMap);
    std::memcpy(g_FilePath, g_OpenPath, sizeof g_FilePath);
    EnableMenuItems({Command::kSave});
    SetMainTitle(g_FilePath);
    RemoveRecentFileMenu();
    PushRecentFile();
    InsertRecentFileMenu();
    ResetUndoHistory();
    ApplyMapSettings();
    RefreshCamera();
    CheckViewObjectMenu(g_Map.header.displayFlags);
    SetEditMode(std::clamp<int>(g_Map.header.editMode, 0, 5));
    ResetRanges();
}

// After a first load that met a locked map: asks the code and loads again with it. True when the map is to be
// accepted. Render thread paused.
bool LoadWithUserCode(HWND hwnd)
{
    if (DialogBoxParamA(g_hInstance, "IDD_USERCODE", hwnd, UserCodeDlgProc, 0) == -1) {
        MessageBoxA(hwnd, "ダイアログ作成失敗", "バージョン情報", MB_OK);
        return false;
    }
    if (static_cast<unsigned char>(g_UserCode[0]) == 0xFF) return false; // cancelled
    switch (g_App.TslDx8_File_Open(hwnd, g_hInstance, &g_WorkMap, g_UserCode, g_OpenPath, g_OpenPath)) {
    case 0:
        return true;
    case -3:
        Warn(hwnd, "ユーザ識別コードに誤りがあります。", "開く");
        return false;
    case -4:
        Warn(hwnd, g_App.errorText, "開く");
        return true;
    default:
        Warn(hwnd, kReadFailed, "開く");
        return false;
    }
}

// File > Open, and a recent file once g_OpenPath holds it (no chooser then).
void OpenMap(HWND hwnd, bool recent)
{
    if (!AskDiscard("開く")) return;
    g_App.TslDx8_Thread_Pause();
    StopAnimation();
    g_App.TslDx8_Map_Copy(&g_WorkMap, &g_Map);
    if (!recent) std::memset(g_OpenPath, 0, sizeof g_OpenPath);
    bool accept = false;
    switch (g_App.TslDx8_File_Open(hwnd, g_hInstance, &g_WorkMap, "", g_OpenPath, g_OpenPath)) {
    case -1:
        break;
    case -3:
        accept = LoadWithUserCode(hwnd);
        break;
    case -4:
        Warn(hwnd, g_App.errorText, "開く");
        accept = true;
        break;
    case 0:
        accept = true;
        break;
    default:
        Warn(hwnd, kReadFailed, "開く");
        break;
    }
    if (accept) AcceptOpenedMap(hwnd);
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
}

// Writes g_Map with the render thread held, so that no pointer event changes the map while it is written. name ""
// asks for one.
int SaveMap(HWND hwnd, const char* name)
{
    const bool running = !g_App.TslDx8_Thread_IsPaused();
    if (running) g_App.TslDx8_Thread_Pause();
    const int saved = g_App.TslDx8_File_Save(hwnd, g_hInstance, &g_Map, name, g_FilePath);
    if (running) g_App.TslDx8_Thread_Resume();
    return saved;
}

void Save(HWND hwnd)
{
    if (static_cast<signed char>(g_FilePath[0]) <= 1) {
        PostMessageA(hwnd, WM_COMMAND, Command::kSaveAs, 0);
        return;
    }
    StopAnimation();
    if (!AskVersion(g_Map.header, "上書き保存", kVersionRewrite)) return;
    if (SaveMap(hwnd, g_FilePath) == -1) Warn(hwnd, "ファイルの保存に失敗しました。", "上書き保存");
    RefreshCamera();
    g_App.TslDx8_Thread_Redraw();
}

void SaveAs(HWND hwnd)
{
    StopAnimation();
    if (!AskVersion(g_Map.header, "名前を付けて保存", kVersionRewrite)) return;
    const int saved = SaveMap(hwnd, "");
    if (saved == -1) Warn(hwnd, "ファイルの保存に失敗しました。", "名前を付けて保存");
    if (saved == 1) {
        RemoveRecentFileMenu();
        PushRecentFile();
        InsertRecentFileMenu();
        EnableMenuItems({Command::kSave});
        SetMainTitle(g_FilePath);
    }
    RefreshCamera();
    g_App.TslDx8_Thread_Redraw();
}

void CreateShortcut(HWND hwnd)
{
    if (MessageBoxA(hwnd, "デスクトップにショートカットを貼り付けますか？", "ショートカットを作成",
                    MB_ICONWARNING | MB_YESNO) == IDYES)
        g_Utility.CreateDesktopShortcut(hwnd, "\\Tessaly.lnk", "");
}

} // namespace

bool RunFileCommand(HWND hwnd, UINT id)
{
    switch (id) {
    case Command::kNew:
        NewMap(hwnd);
        return true;
    case Command::kOpen:
        OpenMap(hwnd, false);
        return true;
    case Command::kSave:
        Save(hwnd);
        return true;
    case Command::kSaveAs:
        SaveAs(hwnd);
        return true;
    case kShortcut:
        CreateShortcut(hwnd);
        return true;
    case Command::kExit:
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return true;
    default:
        break;
    }
    if (id >= Command::kFirstRecent && id < Command::kFirstRecent + Editor::kRecentFiles) {
        if (SelectRecentFile(static_cast<int>(id - Command::kFirstRecent))) OpenMap(hwnd, true);
        return true;
    }
    return false;
}
