#pragma once
// The sample viewer TslSmpl: opens "TslSmpl.tsl" and "MrlSmpl.mrl" from the current folder, draws the character
// at the focus point in the middle of the field and lets the user walk it over the map with the arrow keys
// (collision with BLOCKING objects), turn and zoom the camera (Ctrl with the arrows, Home, End) and try a few
// renderer services on F2 to F6. One thread: the window procedure, the 33 ms timer and the frame all run on the
// UI thread. WinMain (windows.h) is the program's entry.
//
// The globals live in zero-initialised static storage for the program's life; tests read them.

#include "TslDx8Map.h"

#include <windows.h>

#include <cstdint>

extern TslDx8Map g_SampleRenderer;         // the one renderer object
extern TslDx8MapRecord g_SampleMap;        // the map document
extern TslMapHeader g_SampleHeaderBackup;  // the header as the start-up load left it
extern TslDx8CharaInstance g_SamplePlayer; // the player; instRotation[1] is its facing in degrees
extern TslBox g_SamplePlayerBox;           // the player's collision box, world units
extern int32_t g_SampleTargetFacing;       // 0, 90, 180 or 270: the facing the player turns toward
extern uint8_t g_SampleWalking;            // 1 after a step until a key goes up or a step is blocked
extern uint8_t g_SampleFrameGuard;         // 1 while a frame is drawn
extern int32_t g_SampleInSizeMove;         // 1 between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
extern HWND g_SampleWnd;                   // the main window
extern RECT g_SampleClientRect;            // the client rectangle as of the last WM_SIZE
extern TslBlockObject g_SampleObject;      // buffer of the F4 object demonstration

// Fixed texts (CP932).
extern const char* const SampleTitle; // window title and caption of every message box

LRESULT CALLBACK SampleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Timer 10, every 33 ms: animates the map, steps the walk cycle, turns the player 30 degrees toward its target
// facing, draws. Other timer ids are ignored.
void CALLBACK SampleTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
// Draws one frame: the player at the focus point, then the map. False when no frame was drawn (one is being
// drawn already, or the scene cannot begin).
bool SampleRender();
