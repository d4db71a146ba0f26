#pragma once
// Help. There is no viewer for the help format here: a help file "name.hlp" is served by the HTML file
// "name.html" beside it, opened in the desktop's browser with one anchor per context number.

#include <windows.h>

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FINDER 0x000B
#define HELP_KEY 0x0101

// UI thread. HELP_CONTEXT and HELP_CONTEXTPOPUP open "name.html#<data>", HELP_FINDER and HELP_KEY (data: a
// keyword) the contents "name.html"; HELP_QUIT does nothing. TRUE once the browser was asked to open it. When the
// HTML file is missing, or no application could be started to show it, a message box owned by owner says so and
// the result is FALSE; FALSE without a message for other commands.
BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);

#define WinHelp WinHelpA
