#pragma once
// The main window's procedure: a dispatcher over the command groups and the message handlers below. UI thread.

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Command groups: each answers whether id is one of its commands (and then has run it) ----

// File menu and the recent files (FileCommands.cpp).
bool RunFileCommand(HWND hwnd, UINT id);
// View and Help menus (ViewHelpCommands.cpp).
bool RunViewHelpCommand(HWND hwnd, UINT id);
// Edit, Position and Effect menus (EditCommands.cpp).
bool RunEditCommand(HWND hwnd, UINT id);

// ---- Messages besides WM_COMMAND ----

// Keys, pointer, size, help, context menu and destroy (InputMessages.cpp): true when msg is one of them, with the
// procedure's result in *result.
bool HandleInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Tool tips of the toolbar (Toolbar.cpp).
LRESULT OnMainNotify(HWND hwnd, LPARAM lParam);
// The close box, File > 終了, Esc and F12: shut-down after the discard prompt (Shutdown.cpp).
LRESULT OnMainClose(HWND hwnd);
// Frees the maps, the undo ring, the sort buffer and the copy buffer; once freed, again does nothing. The render
// thread has ended.
void FreeDocuments();
