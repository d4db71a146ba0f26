// The map documents of the undo ring: copies and deletes of the map part alone, and whether the render thread is
// paused (so that a snapshot taken inside a paused section leaves it paused).

#include "TslDx8App.h"

bool TslDx8App::TslDx8_Map_CopyRecord(TslDx8MapRecord* dst, const TslDx8MapRecord* src)
{
    if (!dst || !src) return false;
    if (dst == src) return true;
    if (!Tsl_Func_Copy(dst, src)) return false; // builds the copy aside: dst keeps its map on failure
    dst->loaded = src->loaded;
    return true;
}

bool TslDx8App::TslDx8_Map_DeleteRecord(TslDx8MapRecord* doc)
{
    if (!doc) return true;
    doc->loaded = 0;
    Tsl_Func_Delete(doc);
    return true;
}

bool TslDx8App::TslDx8_Thread_IsPaused() const
{
    return threadRunning.load() != 0 && threadCommand.load() == 1; // only the UI thread writes the pause command
}
