/*
 * Wraps g_Map's cursor queries and runs each edit in a fixed order: the render thread is paused
 * first so work may change the map, and an undo snapshot is taken only when work reports a change.
 */
#include "EditSteps.h"

#include "CommandSteps.h"
#include "UndoRing.h"

bool MapHasBlocks()
{
    return g_Map.grid && g_Map.header.mapSize[0] > 0 && g_Map.header.mapSize[2] > 0;
}

void FinishCursorStep()
{
    g_App.TslDx8_Cursor_Step(&g_Map, -2, 0);
}

TslBlock* CursorBlock()
{
    return TslDx8Edit::TslDx8_CursorBlock_Get(&g_Map);
}

BlockMark CursorMark()
{
    BlockMark at{};
    TslDx8Edit::TslDx8_Cursor_Get(&g_Map, &at.column, &at.row);
    return at;
}

void RunEditStep(const std::function<bool()>& work)
{
    g_App.TslDx8_Thread_Pause();
    StopAnimation();
    FinishCursorStep();
    if (work()) PushUndoSnapshot();
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
    UpdateStatusBar();
}

void RunCursorEditStep(const std::function<bool()>& work)
{
    // The check runs inside the paused step, so work may dereference CursorBlock() without testing
    // it again.
    RunEditStep([&] { return CursorBlock() && work(); });
}
