#pragma once
// The main window's messages besides WM_COMMAND, WM_NOTIFY and WM_CLOSE, one handler each, behind
// HandleInputMessage. UI thread.

#include <windows.h>

// ---- Keys (Keys.cpp) ----

// Shortcuts post their commands; the arrow, Home and End keys move the camera, the cursor or the selected object
// by edit mode. Restarts the blink and asks for a frame.
void OnMainKeyDown(HWND hwnd, UINT key);
// The release of an arrow, Home or End key in edit modes 2 to 5 records the key's edit as one undo step.
void OnMainKeyUp(UINT key);

// ---- Pointer (Pointer.cpp) ----

// Hands the pointer position to the render thread's drag (unless one is still waiting) and updates the status bar.
void OnMainMouseMove(WPARAM wParam, LPARAM lParam);
// A button going down starts a drag (the left one with the mouse captured); its release records it as one undo
// step.
void OnMainButtonDown(HWND hwnd, bool left);
void OnMainButtonUp();

// ---- Window (WindowMessages.cpp) ----

// Places the bars and the picture in the new client area; the device takes the new size when restored or
// maximised. Nothing before the device exists.
void OnMainSize(WPARAM type, LPARAM lParam);
// The end of an interactive move or size: the device is reset for the size it has now.
void OnMainExitSizeMove();
// F1: the menu topic for a menu item, the contents for a window.
void OnMainHelp(HWND hwnd, const HELPINFO* info);
// Shift+F10, the Menu key or a right click (in the view, on a bar): the topic of the window clicked.
void OnMainContextMenu(HWND hwnd, HWND clicked);
