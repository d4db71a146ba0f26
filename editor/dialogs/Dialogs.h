#pragma once
// The procedures of the editor's dialogs, opened with DialogBoxParamA by their template names. UI thread.

#include <windows.h>

INT_PTR CALLBACK UserCodeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // IDD_USERCODE
INT_PTR CALLBACK HelpVersionDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam); // IDD_HELP_VERSION
INT_PTR CALLBACK EditHeadDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // IDD_EDIT_HEAD
