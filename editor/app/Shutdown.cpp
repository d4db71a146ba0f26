// The main window's WM_CLOSE: the discard prompt, then the render thread ended before anything it reads is freed.

#include "CommandSteps.h"
#include "Globals.h"
#include "MainTimers.h"
#include "MainWindow.h"
#include "UndoRing.h"

#include <shellapi.h>

namespace {

// Tells the render thread to leave its loop and waits until the thread itself has ended.
void EndRenderThread()
{
    g_App.TslDx8_Thread_Quit();
    WaitForSingleObject(g_hRenderThread, INFINITE);
    CloseHandle(g_hRenderThread);
    g_hRenderThread = nullptr;
}

} // namespace

void FreeDocuments()
{
    g_App.TslDx8_Map_Delete(&g_Map);
    g_App.TslDx8_Map_Delete(&g_WorkMap);
    ResetUndoHistory();
    g_App.TslDx8_SortBuf_Release();
    Tsl_Func_BlockDelete(&g_CopyBlock);
}

LRESULT OnMainClose(HWND hwnd)
{
    StopAnimation();
    if (!AskDiscard("閉じる")) return 0;
    if (g_hRenderThread) EndRenderThread();
    KillTimer(hwnd, MainTimer::kCursor);
    KillTimer(hwnd, MainTimer::kAnimation);
    FreeDocuments();
    g_App.TslDx8_Overlay_Release();
    WinHelpA(hwnd, g_HelpPath, HELP_QUIT, 0);
    if (!DestroyWindow(g_hToolbar)) MessageBoxA(hwnd, "破棄に失敗しました。", "ツールバー", MB_OK | MB_ICONERROR);
    DestroyWindow(hwnd);
    return 0;
}
