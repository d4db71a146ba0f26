/*
 * Dispatches the main window's messages: commands go to the first group that claims the id,
 * notifications and close go to their handlers, and anything else goes to the input handlers, then
 * to DefWindowProcA.
 */
#include "MainWindow.h"

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const UINT id = static_cast<UINT>(wParam); // the whole word: menu and toolbar send code 0
        // Edit runs last, and its answer is not looked at.
        if (!RunFileCommand(hwnd, id) && !RunViewHelpCommand(hwnd, id)) RunEditCommand(hwnd, id);
        return 0;
    }
    case WM_NOTIFY:
        return OnMainNotify(hwnd, lParam);
    case WM_CLOSE:
        return OnMainClose(hwnd);
    default:
        break;
    }
    LRESULT result = 0;
    if (HandleInputMessage(hwnd, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
