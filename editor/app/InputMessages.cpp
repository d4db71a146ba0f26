// HandleInputMessage: the main window's keys, pointer and window messages, each to its handler.

#include "InputMessages.h"
#include "MainWindow.h"

bool HandleInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_KEYDOWN:
        OnMainKeyDown(hwnd, static_cast<UINT>(wParam));
        *result = DefWindowProcA(hwnd, msg, wParam, lParam); // the Menu key asks for the context help
        return true;
    case WM_KEYUP:
        OnMainKeyUp(static_cast<UINT>(wParam));
        return true;
    case WM_MOUSEMOVE:
        OnMainMouseMove(wParam, lParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnMainButtonDown(hwnd, msg == WM_LBUTTONDOWN);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnMainButtonUp();
        if (msg == WM_RBUTTONUP) *result = DefWindowProcA(hwnd, msg, wParam, lParam); // so does a right click
        return true;
    case WM_SIZE:
        OnMainSize(wParam, lParam);
        return true;
    case WM_EXITSIZEMOVE:
        OnMainExitSizeMove();
        return true;
    case WM_ENTERSIZEMOVE:
        return true;
    case WM_HELP:
        OnMainHelp(hwnd, reinterpret_cast<const HELPINFO*>(lParam));
        return true;
    case WM_CONTEXTMENU:
        OnMainContextMenu(hwnd, reinterpret_cast<HWND>(wParam));
        return true;
    case WM_DESTROY:
        PostQuitMessage(0);
        return true;
    default:
        return false; // the default processing (WM_ACTIVATE included: the active main window takes the keys)
    }
}
