#pragma once
// The editor's global state. The UI thread owns all of it; the render thread reads g_Map (through
// g_App.threadMap) and the renderer object while it draws, so every UI-thread change of g_Map that frees, replaces
// or restructures data is made with the render thread paused.

#include "TslDx8App.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace Editor {
constexpr size_t kTextSize = 1024;     // every path and text buffer below, terminator included
constexpr int kUndoSlots = 50;         // the undo ring: up to 49 steps back
constexpr int kRecentFiles = 5;
inline constexpr char kProgramName[] = "Tessaly"; // the title bar and the version dialog
inline constexpr char kProgramVersion[] = "2.01";
} // namespace Editor

// A block of the grid: column (mapPos[0]) and row (mapPos[2]).
struct BlockMark {
    int32_t column;
    int32_t row;
};

// ---- Objects built before WinMain runs ----

extern TslDx8App g_App;                // renderer, editing operations, render thread

// ---- Maps and the copy buffer (documents set up with TslDx8_Map_Init at start-up) ----

extern TslDx8MapRecord g_Map;          // the current map; the render thread draws it and applies drags to it
extern TslDx8MapRecord g_WorkMap;      // working copy of File > Open and of every editing dialog
extern TslDx8MapRecord g_UndoMaps[Editor::kUndoSlots];
extern int32_t g_UndoPos;              // slot of the current state, 0..49
extern int32_t g_UndoDepth;            // undo steps available, 0..49
extern int32_t g_RedoCount;            // redo steps available
extern TslBlock g_CopyBlock;           // the copy buffer: one cell; its objects belong to the map library

// ---- Texts (CP932, zero-terminated) ----

// The current map's file. First byte 0: a new map not changed in a dialog; the one byte 1: no file yet, but a
// dialog's confirm changed the map; otherwise the full path.
extern char g_FilePath[Editor::kTextSize];
extern char g_OpenPath[Editor::kTextSize];     // the file Open loads (empty: ask with the open dialog)
extern char g_UserCode[Editor::kTextSize];     // the code prompt's answer; first byte 0xFF: cancelled
extern char g_HelpPath[Editor::kTextSize];     // the help file beside the program
extern char g_D3DModeText[Editor::kTextSize];  // "HAL HARDWARE", "HAL SOFTWARE" or "REF SOFTWARE"
extern char g_WindowTitle[Editor::kTextSize];
extern char g_RecentFiles[Editor::kRecentFiles][Editor::kTextSize]; // entry 0 the most recent; ends at an empty one

// ---- Windows ----

extern HINSTANCE g_hInstance;
extern HWND g_hWndMain;
extern HMENU g_hMenu;
extern HWND g_hToolbar;
extern HWND g_hStatusBar;
extern RECT g_ClientRect;              // the main window's client area (start-up and every WM_SIZE)
extern RECT g_ToolbarRect;             // client rectangles of the bars, taken once at start-up: their bottoms are
extern RECT g_StatusRect;              // the bars' heights
extern int32_t g_ViewRect[4];          // left, top, right, bottom of the picture in the client area
extern HANDLE g_hRenderThread;         // none before start-up and after shut-down

// ---- Range marks and pointer state ----

extern BlockMark g_ClearStart;         // Effect > Field clear > Start
extern BlockMark g_FieldCopyStart;     // Effect > Field copy > Start and End
extern BlockMark g_FieldCopyEnd;
extern BlockMark g_ExportStart;        // Effect > Export > Start
extern uint8_t g_DragActive;           // 1: a mouse button went down in the main window since the last button-up
