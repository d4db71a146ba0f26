// The render thread's entry over the program's renderer object, apart from the rest of the level so that only a
// program that starts the thread this way needs g_App.

#include "TslDx8App.h"

DWORD RenderThreadProc(LPVOID)
{
    while (g_App.TslDx8_Thread_Main()) {
    }
    return 0;
}
