#pragma once
// The Win32 subset the system's programs call, one header per Windows library: windows and classes, the message
// queue and loop, timers, keys and mouse, message boxes, menus, dialogs and controls (winuser.h), the toolbar and
// the status bar (commctrl.h), the file and colour choosers (commdlg.h), dropped files
// (dropfiles.h), threads, folders and the program entry (winbase.h), result codes (winerror.h), the settings store
// (winreg.h), wide text (winnls.h), the shell and help (shellapi.h). Every string is CP932 (texts and paths alike).
//
// Threads: the UI thread is the thread that started the layer (see win32/Backend.h; a program's main does it before
// it calls WinMain). Window, message-loop, timer, capture and message-box calls belong to the UI thread; calling one
// from another thread is a programming error and ends the program with a message. PostMessageA, IsWindow,
// GetClientRect, GetTickCount, the thread and folder calls may be made from any thread.
//
// Program entry: a program defines WinMain. The layer's main (library Win32Main) opens the display, starts the
// layer with the GTK backend on the main thread and calls WinMain(instance, NULL, "", SW_SHOWDEFAULT); its result
// is the process's exit code. Without a display it prints why and exits with 1 before WinMain runs.

#include "windef.h"
#include "winbase.h" // threads, folders, module, debugger output, program entry
#include "winuser.h" // windows, messages, timers, input, message boxes, menus, dialogs and controls
#include "commctrl.h" // the toolbar and the status bar
#include "commdlg.h" // the file and colour choosers
#include "dropfiles.h" // files dropped on a window
#include "winerror.h" // result codes
#include "winreg.h" // the settings store standing in for the registry
#include "winnls.h" // wide text
#include "shellapi.h" // the shell: help, desktop folder
