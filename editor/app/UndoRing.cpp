// The undo ring over g_UndoMaps.

#include "UndoRing.h"

#include "Globals.h"

#include <cstring>
#include <vector>

namespace {

using Editor::kUndoSlots;

constexpr int32_t kMaxDepth = kUndoSlots - 1;

struct RingState {
    int32_t pos, depth, redo;
};

RingState Current()
{
    return {g_UndoPos, g_UndoDepth, g_RedoCount};
}

void Restore(const RingState& state)
{
    g_UndoPos = state.pos;
    g_UndoDepth = state.depth;
    g_RedoCount = state.redo;
}

// Whether two tables of count records each hold the same bytes (counts <= 0: no table).
template <typename Record> bool SameTable(const Record* a, int32_t countA, const Record* b, int32_t countB)
{
    if (countA <= 0 && countB <= 0) return true;
    if (countA != countB || !a || !b) return false;
    return std::memcmp(a, b, sizeof(Record) * static_cast<size_t>(countA)) == 0;
}

// The current folder, to be set back after the asset loaders moved it; empty when it cannot be read.
std::vector<char> SavedFolder()
{
    std::vector<char> folder(4096);
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) folder.clear();
    return folder;
}

// g_Map := the snapshot, loading again the asset groups whose tables change. False, changing nothing, when the
// copy cannot be made.
bool RestoreMap(const TslDx8MapRecord& snapshot)
{
    const bool textures =
        !SameTable(g_Map.textures, g_Map.header.textureCount, snapshot.textures, snapshot.header.textureCount);
    const bool meshes = !SameTable(g_Map.meshes, g_Map.header.meshCount, snapshot.meshes, snapshot.header.meshCount);
    const bool charas = !SameTable(g_Map.charas, g_Map.header.charaCount, snapshot.charas, snapshot.header.charaCount);
    if (!g_App.TslDx8_Map_CopyRecord(&g_Map, &snapshot)) return false;
    if (!textures && !meshes && !charas) return true;
    const std::vector<char> folder = SavedFolder();
    // Each loader releases its group's slots first; a failure stays in errorText and is not shown.
    if (textures) g_App.TslDx8_Map_LoadTextures(&g_Map);
    if (meshes) g_App.TslDx8_Map_LoadMeshes(&g_Map);
    if (charas) g_App.TslDx8_Map_LoadCharas(&g_Map);
    if (!folder.empty()) SetCurrentDirectoryA(folder.data());
    return true;
}

} // namespace

void ResetUndoHistory()
{
    for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
    Restore({0, 0, 0});
    PushUndoSnapshot();
    g_UndoDepth = 0;
}

void PushUndoSnapshot()
{
    const bool pause = !g_App.TslDx8_Thread_IsPaused();
    if (pause) g_App.TslDx8_Thread_Pause();
    const RingState before = Current();
    g_RedoCount = 0;
    if (g_UndoDepth < kMaxDepth) ++g_UndoDepth;
    g_UndoPos = (g_UndoPos + 1) % kUndoSlots;
    TslDx8MapRecord& slot = g_UndoMaps[g_UndoPos];
    g_App.TslDx8_Map_DeleteRecord(&slot);            // first: the copy then reuses the memory of the state it replaces
    if (!g_App.TslDx8_Map_CopyRecord(&slot, &g_Map)) // out of memory: the slot stays empty, and out of reach
        Restore({before.pos, before.depth == kMaxDepth ? kMaxDepth - 1 : before.depth, 0});
    if (pause) g_App.TslDx8_Thread_Resume();
}

void StepUndoHistory(int direction)
{
    const RingState before = Current();
    if (direction == 0) {
        if (g_UndoDepth == 0) return;
        --g_UndoDepth;
        ++g_RedoCount;
        g_UndoPos = (g_UndoPos + kUndoSlots - 1) % kUndoSlots;
    } else if (direction == 1) {
        if (g_RedoCount == 0) return;
        --g_RedoCount;
        ++g_UndoDepth;
        g_UndoPos = (g_UndoPos + 1) % kUndoSlots;
    } else {
        return;
    }
    if (!RestoreMap(g_UndoMaps[g_UndoPos])) Restore(before);
}
