// The header dialog (IDD_EDIT_HEAD): the header of the working copy, copied back on confirm with the grid resized
// to the new size and the renderer and the main window set up from the new header.

#include "CommandSteps.h"
#include "DialogIds.h"
#include "DialogValues.h"
#include "Dialogs.h"
#include "EditingDialog.h"
#include "Globals.h"
#include "HeaderControls.h"
#include "MainTimers.h"
#include "UtilityHelper.h"
#include "WindowControls.h"

#include <cstdio>

namespace {

constexpr const char* kTitle = "編集：ヘッダ";
constexpr size_t kUserCodeChars = 15; // typed user codes; the field holds more only from a file

// カラー参照: the colour chooser owned by the dialog, starting from the colour the Diffuse boxes show; a colour
// chosen replaces R, G and B, alpha stays.
void PickBackgroundColour(HWND dialog)
{
    WindowControls controls(dialog);
    COLORREF colour = HeaderDiffuseColour(controls);
    if (g_Utility.ChooseColor(dialog, CC_RGBINIT, &colour)) ShowHeaderChosenColour(controls, colour);
}

void LimitTyping(HWND dialog)
{
    const auto limit = [dialog](int id, size_t bytes) { SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, bytes, 0); };
    limit(HeadId::UserCode, kUserCodeChars);
    for (int k = 0; k < 3; ++k) {
        limit(HeadId::MeshScale[k], DialogValue::kRealChars);
        limit(HeadId::CharaScale[k], DialogValue::kRealChars);
    }
    for (int k = 0; k < 4; ++k) {
        limit(HeadId::BgDiffuse[k], DialogValue::kRealChars);
        limit(HeadId::EffectCoef[k], DialogValue::kRealChars);
    }
}

void Open(HWND dialog)
{
    g_App.TslDx8_Thread_Pause();
    const int sortCount = g_App.sortBuf.count; // the render thread's frames write it
    if (!EditingDialogOpen()) {                // resumes the render thread; false: no memory for the working copy
        Tsl_Func_Delete(&g_WorkMap);
        EndDialog(dialog, 0);
        return;
    }
    LimitTyping(dialog);
    WindowControls controls(dialog);
    ShowHeader(controls, g_WorkMap.header, sortCount);
}

void Refuse(HWND dialog, const char* caption)
{
    char text[256];
    std::snprintf(text, sizeof text, "「%s」の値が正しくありません。", caption);
    MessageBoxA(dialog, text, kTitle, MB_OK | MB_ICONWARNING);
}

// After the copy-back: the renderer, the animation timer and the copy buffer follow the new header.
void SetUpFromHeader()
{
    const TslMapHeader& h = g_Map.header;
    g_App.TslDx8_View_Set(static_cast<int8_t>(h.cullMode), static_cast<int8_t>(h.rightHanded),
                          static_cast<int8_t>(h.axisFlags));
    g_App.TslDx8_Option_Set(12);
    KillTimer(g_hWndMain, MainTimer::kAnimation);
    SetTimer(g_hWndMain, MainTimer::kAnimation, h.timerMs, MainTimerProc);
    g_App.TslDx8_SortBuf_Release();
    g_App.TslDx8_SortBuf_Create(h.sortBufSize);
    Tsl_Func_BlockDelete(&g_CopyBlock);
    ResetRanges(); // the range marks belong to the grid as it was
}

void Confirm(HWND dialog)
{
    TslMapHeader next = g_WorkMap.header;
    if (const char* refused = ReadHeader(WindowControls(dialog), next)) {
        Refuse(dialog, refused);
        return;
    }

    // The grid at the new size, filled from the current map, is made before anything changes: a grid that cannot
    // be had is refused like a bad value.
    g_App.TslDx8_Thread_Pause();
    TslMap resized;
    Tsl_Func_ObjectInit(&resized);
    resized.header = next;
    if (!Tsl_Func_MapCreate(&resized) || !Tsl_Func_MapResizeCopy(&resized, &g_Map)) {
        Tsl_Func_MapDelete(&resized);
        g_App.TslDx8_Thread_Resume();
        Refuse(dialog, HeaderMapSizeCaption());
        return;
    }
    const auto takeGrid = [&] {
        Tsl_Func_MapDelete(&g_WorkMap); // while its header still gives the old size
        g_WorkMap.header = next;
        g_WorkMap.grid = resized.grid;
    };
    EditingDialogConfirm(dialog, takeGrid, SetUpFromHeader);
}

void Help(HWND dialog, const HELPINFO& info)
{
    if (info.iContextType == HELPINFO_WINDOW) EditingDialogHelp(dialog, HeaderHelpTopic(info.iCtrlId));
}

} // namespace

INT_PTR CALLBACK EditHeadDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        Open(dialog);
        return FALSE;
    case WM_CLOSE:
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(HeadId::Cancel, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, HeadId::Cancel)));
        return TRUE;
    case WM_HELP:
        Help(dialog, *reinterpret_cast<const HELPINFO*>(lParam));
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int id = LOWORD(wParam);
    if (id == HeadId::Confirm) {
        Confirm(dialog);
    } else if (id == HeadId::Cancel) {
        EditingDialogCancel(dialog);
    } else if (id == HeadId::ColorRef) {
        PickBackgroundColour(dialog);
    } else if (id == HeadId::BillboardCentre || id == HeadId::BillboardBottom) {
        WindowControls controls(dialog);
        HeaderBillboardClicked(controls, id);
    }
    return TRUE; // Enter and Esc (IDOK, IDCANCEL) do nothing
}
