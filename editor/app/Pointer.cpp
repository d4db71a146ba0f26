// The main window's pointer: the pending event the render thread turns into a drag, and the drag's undo step.

#include "InputMessages.h"

#include "CommandSteps.h"
#include "Globals.h"
#include "UndoRing.h"

void OnMainMouseMove(WPARAM wParam, LPARAM lParam)
{
    g_App.TslDx8_Input_Store(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)); // a full slot drops it
    UpdateStatusBar();
}

void OnMainButtonDown(HWND hwnd, bool left)
{
    if (left) SetCapture(hwnd);
    g_DragActive = 1;
}

void OnMainButtonUp()
{
    ReleaseCapture();
    if (g_DragActive == 1) {
        g_App.TslDx8_Thread_Pause(); // applies the drag's last event first
        PushUndoSnapshot();
        g_App.TslDx8_Thread_Resume();
    }
    g_DragActive = 0;
}
