// The main window's size, the end of a move or size loop, help and the context menu.

#include "InputMessages.h"

#include "CommandSteps.h"
#include "Globals.h"

namespace {

// Help topics.
constexpr DWORD kMainTopic = 10100, kToolbarTopic = 10101, kStatusBarTopic = 10102;
constexpr char kContentsKeyword[] = "目次";

// Resets the device with its present parameters (the states go with it: view and projection are set again) and
// puts the camera back.
void ResetDevice()
{
    if (g_App.device->Reset(&g_App.presentParams) == D3D_OK) g_App.TslDx8_View_Set(-1, -1, -1);
    RefreshCamera();
}

void Help(HWND hwnd, UINT command, ULONG_PTR data)
{
    WinHelpA(hwnd, g_HelpPath, command, data);
}

} // namespace

void OnMainSize(WPARAM type, LPARAM lParam)
{
    if (!g_App.device) return; // the first WM_SIZE comes while the window is made, before Direct3D
    g_App.TslDx8_Thread_Pause();
    GetClientRect(g_hWndMain, &g_ClientRect);
    const int toolbarHeight = g_ToolbarRect.bottom, statusHeight = g_StatusRect.bottom;
    SetWindowPos(g_hToolbar, HWND_TOP, 0, 0, g_ClientRect.right, toolbarHeight, SWP_FRAMECHANGED);
    SetWindowPos(g_hStatusBar, HWND_TOP, 0, g_ClientRect.bottom - statusHeight, g_ClientRect.right, statusHeight,
                 SWP_FRAMECHANGED);
    SetViewRect();
    if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) {
        g_App.presentParams.BackBufferWidth = LOWORD(lParam);
        g_App.presentParams.BackBufferHeight = HIWORD(lParam);
        ResetDevice();
    }
    g_App.TslDx8_Thread_Resume();
}

void OnMainExitSizeMove()
{
    g_App.TslDx8_Thread_Pause();
    if (g_App.device) ResetDevice();
    g_App.TslDx8_Thread_Resume();
}

void OnMainHelp(HWND hwnd, const HELPINFO* info)
{
    if (info && info->iContextType == HELPINFO_MENUITEM)
        Help(hwnd, HELP_CONTEXTPOPUP, kMainTopic);
    else
        Help(hwnd, HELP_KEY, reinterpret_cast<ULONG_PTR>(kContentsKeyword));
}

void OnMainContextMenu(HWND hwnd, HWND clicked)
{
    if (clicked == g_hToolbar)
        Help(hwnd, HELP_CONTEXTPOPUP, kToolbarTopic);
    else if (clicked == g_hWndMain)
        Help(hwnd, HELP_CONTEXTPOPUP, kMainTopic);
    else if (clicked == g_hStatusBar)
        Help(hwnd, HELP_CONTEXTPOPUP, kStatusBarTopic);
}
