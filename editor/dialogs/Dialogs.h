#pragma once
// The procedures of the editor's dialogs, opened with DialogBoxParamA by their template names. UI thread.

#include <windows.h>

#include <cstdint>

INT_PTR CALLBACK UserCodeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // IDD_USERCODE
INT_PTR CALLBACK HelpVersionDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam); // IDD_HELP_VERSION
INT_PTR CALLBACK EditHeadDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // IDD_EDIT_HEAD
INT_PTR CALLBACK EditBlockDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);   // IDD_EDIT_BLOCK
INT_PTR CALLBACK EditTextureDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam); // IDD_EDIT_TEXTURE
INT_PTR CALLBACK EditMeshDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // IDD_EDIT_MESH
INT_PTR CALLBACK EditCharaDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);   // IDD_EDIT_CHARA

// The block dialog: 1 while a kind change shows the chosen kind's new-object template. A double-click on the object
// list clears it for the one kind change it posts (which keeps the object just shown); every kind change sets it.
extern uint8_t g_ApplyKindTemplate;
