/*
 * Manages the working copy g_WorkMap that the editing dialogs change. Opening deep-copies g_Map
 * into it. Confirm copies it back. Cancel, or a confirm that succeeds, frees it. The render thread
 * is paused around each map copy so it never draws a map that is half copied.
 */
#include "EditingDialog.h"

#include "Globals.h"
#include "UndoRing.h"

bool EditingDialogOpen()
{
    g_App.TslDx8_Thread_Pause();
    Tsl_Func_ObjectInit(&g_WorkMap);
    const bool copied = Tsl_Func_Copy(&g_WorkMap, &g_Map);
    g_App.TslDx8_Thread_Resume();
    return copied;
}

void EditingDialogConfirm(HWND dialog, const std::function<void()>& before, const std::function<void()>& after)
{
    g_App.TslDx8_Thread_Pause();
    // before() runs inside the pause and ahead of the copy. A failed copy leaves the dialog open,
    // so a second confirm runs before() again.
    if (before) before();
    if (!Tsl_Func_Copy(&g_Map, &g_WorkMap)) {
        g_App.TslDx8_Thread_Resume();
        char caption[64] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        MessageBoxA(dialog, kCopyBackFailed, caption, MB_OK | MB_ICONWARNING);
        return; // the dialog stays open on its working copy: the user may confirm again or cancel
    }
    if (after) after();
    PushUndoSnapshot();
    // A zero first byte is set to 1, which marks a map not yet saved as edited.
    if (g_FilePath[0] == 0) g_FilePath[0] = 1;
    Tsl_Func_Delete(&g_WorkMap);
    EndDialog(dialog, 0);
    g_App.TslDx8_Thread_Resume();
}

void EditingDialogCancel(HWND dialog)
{
    Tsl_Func_Delete(&g_WorkMap);
    EndDialog(dialog, 0);
}

void EditingDialogHelp(HWND dialog, int topic)
{
    if (topic != 0) WinHelpA(dialog, g_HelpPath, HELP_CONTEXT, static_cast<ULONG_PTR>(topic));
}
