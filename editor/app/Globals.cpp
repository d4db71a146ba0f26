/*
 * Defines the editor's global state. Namespace-scope objects without initialisers start zeroed, so
 * g_FilePath begins empty (a new map), the undo counters at 0, and the handles null until start-up
 * sets them.
 */
#include "Globals.h"

TslDx8App g_App;

TslDx8MapRecord g_Map;
TslDx8MapRecord g_WorkMap;
TslDx8MapRecord g_UndoMaps[Editor::kUndoSlots];
int32_t g_UndoPos;
int32_t g_UndoDepth;
int32_t g_RedoCount;
TslBlock g_CopyBlock;

char g_FilePath[Editor::kTextSize];
char g_OpenPath[Editor::kTextSize];
char g_UserCode[Editor::kTextSize];
char g_HelpPath[Editor::kTextSize];
char g_D3DModeText[Editor::kTextSize];
char g_WindowTitle[Editor::kTextSize];
char g_RecentFiles[Editor::kRecentFiles][Editor::kTextSize];

HINSTANCE g_hInstance;
HWND g_hWndMain;
HMENU g_hMenu;
HWND g_hToolbar;
HWND g_hStatusBar;
RECT g_ClientRect;
RECT g_ToolbarRect;
RECT g_StatusRect;
int32_t g_ViewRect[4];
HANDLE g_hRenderThread;

BlockMark g_ClearStart;
BlockMark g_FieldCopyStart;
BlockMark g_FieldCopyEnd;
BlockMark g_ExportStart;
uint8_t g_DragActive;
