#include "EditSteps.h"

#include "CommandSteps.h"
#include "UndoRing.h"

#include "TslDx8EditInternal.h"

bool MapHasBlocks()
{
    return tsledit::Columns(g_Map) > 0 && tsledit::Rows(g_Map) > 0;
}

void FinishCursorStep()
{
    g_App.TslDx8_Cursor_Step(&g_Map, -2, 0);
}

TslBlock* CursorBlock()
{
    return tsledit::CursorBlock(g_Map);
}

BlockMark CursorMark()
{
    const tsledit::Cursor at = tsledit::CursorOf(g_Map);
    return {at.col, at.row};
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
    RunEditStep([&] { return CursorBlock() && work(); });
}
