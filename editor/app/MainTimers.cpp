// Timer 10 (cursor steps, blink phase, status bar) and timer 11 (the animation).

#include "MainTimers.h"

#include "CommandSteps.h"
#include "Globals.h"

namespace {

constexpr int8_t kTimerStep = -1; // carries a pending cursor step on by one fifth

void OnCursorTimer()
{
    g_App.TslDx8_Cursor_Step(&g_Map, kTimerStep, 0);
    if (g_App.animPlaying) return;
    int32_t blink = g_App.blinkCount - 1;
    if (blink < 0 || blink > 3) blink = 1;
    g_App.blinkCount = blink;
    g_App.TslDx8_Thread_Redraw();
    UpdateStatusBar();
}

void OnAnimationTimer()
{
    if (g_App.animPlaying != 1) return;
    g_App.TslDx8_Map_Animate(&g_Map);
    g_App.TslDx8_Thread_Redraw();
}

} // namespace

void CALLBACK MainTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (id == MainTimer::kCursor)
        OnCursorTimer();
    else if (id == MainTimer::kAnimation)
        OnAnimationTimer();
}
