// RunEditCommand and the Edit menu: the editing dialogs, undo and redo, the animation, the block copy buffer.

#include "EditSteps.h"
#include "MainWindow.h"

#include "CommandSteps.h"
#include "Dialogs.h"
#include "UndoRing.h"

namespace {

// ---- Editing dialogs ----

struct EditingDialog {
    UINT id;
    const char* name;
    DLGPROC proc;
};

constexpr EditingDialog kDialogs[] = {
    {40006, "IDD_EDIT_HEAD", EditHeadDlgProc},     {40004, "IDD_EDIT_TEXTURE", EditTextureDlgProc},
    {40010, "IDD_EDIT_MESH", EditMeshDlgProc},     {40011, "IDD_EDIT_CHARA", EditCharaDlgProc},
    {40009, "IDD_EDIT_BLOCK", EditBlockDlgProc},
};
constexpr UINT kBlockDialog = 40009;

// They share the one working copy: while one is open, no other opens, whatever command arrives.
bool g_editingDialogOpen = false;

const EditingDialog* FindDialog(UINT id)
{
    for (const EditingDialog& dialog : kDialogs)
        if (dialog.id == id) return &dialog;
    return nullptr;
}

// Runs the modal dialog over the main window (it pauses the render thread itself around what it reads and
// confirms); says so when it cannot be shown. A frame follows either way.
void OpenDialog(const EditingDialog& dialog)
{
    g_editingDialogOpen = true;
    const INT_PTR result = DialogBoxParamA(g_hInstance, dialog.name, g_hWndMain, dialog.proc, 0);
    g_editingDialogOpen = false;
    if (result == -1) MessageBoxA(g_hWndMain, "ダイアログ作成失敗", Editor::kProgramName, MB_ICONERROR | MB_OK);
    g_App.TslDx8_Thread_Redraw();
}

// The block dialog edits the cursor block: it needs one. The animation goes on.
void OpenBlockDialog(const EditingDialog& dialog)
{
    FinishCursorStep();
    if (CursorBlock()) {
        OpenDialog(dialog);
        return;
    }
    MessageBoxA(g_hWndMain, "「編集：ヘッダ」にマップサイズが設定されていません。", "編集：ブロック", MB_ICONWARNING | MB_OK);
}

// ---- Undo and redo ----

// The menu marks follow the edit mode and the display switches that the restored header brings.
void MarkRestoredState()
{
    if (g_Map.header.editMode <= 5) SetEditMode(g_Map.header.editMode);
    CheckViewObjectMenu(g_Map.header.displayFlags);
}

void StepHistory(int direction)
{
    g_App.TslDx8_Thread_Pause();
    StepUndoHistory(direction);
    MarkRestoredState();
    RefreshCamera();
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
    UpdateStatusBar();
}

// ---- Block copy buffer ----

// Copy buffer := the cursor block. False when memory ran out (the buffer is then empty).
bool CopyCursorBlock(const TslBlock& cell)
{
    Tsl_Func_BlockDelete(&g_CopyBlock);
    Tsl_Func_BlockCopy(&g_CopyBlock, &cell);
    return g_CopyBlock.count == cell.count;
}

void Copy()
{
    StopAnimation();
    g_App.TslDx8_Thread_Pause(); // a drag may be moving the block's objects
    FinishCursorStep();
    if (const TslBlock* cell = CursorBlock()) CopyCursorBlock(*cell);
    g_App.TslDx8_Thread_Resume();
}

void Cut()
{
    RunCursorEditStep([] {
        TslBlock& cell = *CursorBlock();
        if (!CopyCursorBlock(cell)) return false; // the block stays where it could not be copied
        Tsl_Func_BlockDelete(&cell);
        return true;
    });
}

void Paste()
{
    RunCursorEditStep([] {
        TslBlock copy{};
        Tsl_Func_BlockCopy(&copy, &g_CopyBlock);
        if (copy.count != g_CopyBlock.count) return false; // memory ran out: the block keeps its objects
        TslBlock& cell = *CursorBlock();
        Tsl_Func_BlockDelete(&cell);
        cell = copy;
        return true;
    });
}

} // namespace

bool RunEditCommand(HWND hwnd, UINT id)
{
    return RunEditMenuCommand(id) || RunPositionCommand(id) || RunEffectCommand(hwnd, id);
}

bool RunEditMenuCommand(UINT id)
{
    if (const EditingDialog* dialog = FindDialog(id)) {
        if (g_editingDialogOpen) return true;
        if (id == kBlockDialog) {
            OpenBlockDialog(*dialog);
        } else {
            StopAnimation();
            OpenDialog(*dialog);
        }
        return true;
    }
    switch (id) {
    case 40012: // undo
    case 40013: // redo
        StepHistory(id == 40012 ? 0 : 1);
        return true;
    case 40030: // play
        g_App.animPlaying = 1;
        g_App.blinkCount = 3;
        return true;
    case 40031: // stop
        g_App.flashPhase = 0;
        StopAnimation();
        return true;
    case 40032: // frame advance
        StopAnimation();
        g_App.TslDx8_Anim_Step(&g_Map);
        g_App.TslDx8_Thread_Redraw();
        return true;
    case 40036:
    case 40037:
    case 40038:
        if (!MapHasBlocks()) return true;
        if (id == 40036) Copy();
        if (id == 40037) Cut();
        if (id == 40038) Paste();
        return true;
    default:
        return false;
    }
}
