#pragma once
// The main window's two timers (UI thread): timer 10 carries on cursor steps and the blink every 500 ms, timer 11
// plays the map's animation, every 33 ms from start-up until the header dialog sets the map's timerMs.

#include <windows.h>

namespace MainTimer {
inline constexpr UINT_PTR kCursor = 10;
inline constexpr UINT_PTR kAnimation = 11;
} // namespace MainTimer

// The procedure of both timers; other identifiers do nothing (MainTimers.cpp).
void CALLBACK MainTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
