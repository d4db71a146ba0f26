// The undo ring on maps in memory: its arithmetic, what a step restores, the render thread's pause around a
// snapshot, and snapshots taken while the current folder is gone.

#include "Globals.h"
#include "UndoRing.h"

#include "MapFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using fixture::MapBuilder;
using fixture::MapContent;

namespace {

// Works on maps in memory only, with no device. g_Map.loaded is set to 1 so the tests can check
// that a step keeps it.
class UndoRing : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_App.TslDx8_Map_Init(&g_Map);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
        g_Map.loaded = 1;
    }
    void TearDown() override
    {
        g_App.TslDx8_Map_Delete(&g_Map);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
    }
    // g_Map := a copy of map (map part only; loaded stays).
    static void SetMap(const fixture::OwnedMap& map) { ASSERT_TRUE(Tsl_Func_Copy(&g_Map, map.get())); }
    // Byte 0 of the background colour marks which state g_Map holds; Mark truncates to a byte, so
    // markers stay within 0 to 255.
    static int Marker() { return g_Map.header.bgColor[0]; }
    static void Mark(int marker) { g_Map.header.bgColor[0] = static_cast<uint8_t>(marker); }
    static void Undo() { StepUndoHistory(0); }
    static void Redo() { StepUndoHistory(1); }
};

// Depth is capped at 49, so undo from 60 reaches only state 11 (60 - 49); the reset's state 0 is
// lost.
TEST_F(UndoRing, SixtyPushesGiveFortyNineStepsBackAndForth)
{
    Mark(0);
    ResetUndoHistory();
    EXPECT_EQ(g_UndoPos, 1);
    EXPECT_EQ(g_UndoDepth, 0);
    EXPECT_EQ(g_RedoCount, 0);
    // With depth 0, undo changes nothing, including the position.
    Undo(); // nothing to undo after a reset
    EXPECT_EQ(g_UndoPos, 1);

    for (int i = 1; i <= 60; ++i) {
        Mark(i);
        PushUndoSnapshot();
    }
    EXPECT_EQ(g_UndoDepth, 49);
    int steps = 0;
    // Sixty undos are made, but only 49 change the marker; the rest find depth 0.
    for (int i = 0; i < 60; ++i) {
        const int before = Marker();
        Undo();
        if (Marker() != before) ++steps;
    }
    EXPECT_EQ(steps, 49);
    EXPECT_EQ(Marker(), 11);
    EXPECT_EQ(g_UndoDepth, 0);
    EXPECT_EQ(g_RedoCount, 49);

    // 49 redos return to 60.
    for (int i = 0; i < 50; ++i) Redo(); // the last one finds nothing to redo
    EXPECT_EQ(Marker(), 60);
    EXPECT_EQ(g_UndoDepth, 49);
    EXPECT_EQ(g_RedoCount, 0);
}

// After one undo there is one redo, and a new push discards it, so the next redo does nothing and
// the marker stays 3.
TEST_F(UndoRing, APushDropsTheStatesUndone)
{
    Mark(0);
    ResetUndoHistory();
    Mark(1);
    PushUndoSnapshot();
    Mark(2);
    PushUndoSnapshot();
    Undo();
    EXPECT_EQ(Marker(), 1);
    EXPECT_EQ(g_RedoCount, 1);
    Mark(3);
    PushUndoSnapshot();
    EXPECT_EQ(g_RedoCount, 0);
    Redo();
    EXPECT_EQ(Marker(), 3);

    // Undo goes from 3 to 1 and then to 0, the reset's state; the third undo finds nothing left.
    for (const int expected : {1, 0, 0}) { // the reset's state, then nothing more
        Undo();
        EXPECT_EQ(Marker(), expected);
    }
}

// The two maps differ in size, tables, objects and header fields, so only a whole-map restore
// matches each one.
TEST_F(UndoRing, AStepRestoresTheWholeMapAsADeepCopy)
{
    const fixture::OwnedMap small = MapBuilder()
                                        .Size(2, 2)
                                        .Texture("a.bmp")
                                        .Add(1, 1, fixture::FloorQuad(0))
                                        .Add(1, 1, fixture::MessageObject("two"))
                                        .Header([](TslMapHeader& h) { h.editMode = 3; })
                                        .Build();
    const fixture::OwnedMap large = MapBuilder()
                                        .Size(3, 1)
                                        .Texture("a.bmp")
                                        .Texture("b.bmp")
                                        .Mesh("m.x")
                                        .Add(2, 0, fixture::MeshObject(0))
                                        .Header([](TslMapHeader& h) {
                                            h.editMode = 1;
                                            h.mapPos[0] = 2;
                                            h.focusDistance = 900;
                                        })
                                        .Build();
    SetMap(small);
    ResetUndoHistory();
    SetMap(large);
    PushUndoSnapshot();

    Undo();
    EXPECT_EQ(MapContent(g_Map), MapContent(*small.get()));
    // No shared arrays means g_Map holds its own copies, so later edits cannot reach the snapshot.
    EXPECT_FALSE(fixture::SharesArrays(g_Map, g_UndoMaps[g_UndoPos]));
    EXPECT_EQ(g_Map.loaded, 1);
    Redo();
    EXPECT_EQ(MapContent(g_Map), MapContent(*large.get()));
    EXPECT_FALSE(fixture::SharesArrays(g_Map, g_UndoMaps[g_UndoPos]));

    // Changing the current map leaves the snapshots alone.
    g_Map.grid[0][2].objects[0].mesh.meshNo = 7;
    // Undo then redo fetches the large state again from its slot; had the arrays been shared,
    // meshNo 7 would show here.
    Undo();
    Redo();
    EXPECT_EQ(MapContent(g_Map), MapContent(*large.get()));
}

// Snapshots are taken while the current folder is deleted, and redo must return state 1 from the
// push.
TEST_F(UndoRing, ASnapshotNeedsNoCurrentFolder)
{
    fixture::TempFolder temp;
    const std::filesystem::path gone = temp.Path() / "gone";
    std::filesystem::create_directories(gone);
    fixture::CurrentFolder inside(gone);
    std::filesystem::remove(gone); // the current folder cannot be read any more

    Mark(0);
    ResetUndoHistory();
    Mark(1);
    PushUndoSnapshot();
    Mark(2);
    Undo();
    EXPECT_EQ(Marker(), 0);
    Redo();
    EXPECT_EQ(Marker(), 1); // the state of the push, not a stale slot
}

// A push pauses a running render thread around its copy and resumes it afterwards; if the caller
// already paused the thread, it stays paused.
TEST_F(UndoRing, APushPausesOnlyARunningRenderThread)
{
    // The thread reads the map through threadMap, so this is set before the thread is created.
    g_App.threadMap = &g_Map;
    Mark(0); // before the thread reads g_Map
    const HANDLE thread = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Waits until the thread runs, so the first pause check sees a live thread.
    g_App.TslDx8_Thread_WaitStarted();

    ResetUndoHistory();
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
    g_App.TslDx8_Thread_Pause();
    Mark(1);
    g_App.TslDx8_Thread_Resume();
    PushUndoSnapshot(); // pauses and resumes the running thread itself
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());

    g_App.TslDx8_Thread_Pause();
    Mark(2);
    PushUndoSnapshot();
    EXPECT_TRUE(g_App.TslDx8_Thread_IsPaused()); // the caller's pause goes on
    Undo();
    EXPECT_EQ(Marker(), 1);
    g_App.TslDx8_Thread_Resume();
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());

    // Quitting also lifts the pause, so the thread can exit and be joined.
    g_App.TslDx8_Thread_Quit();
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    // Cleared so no later test finds threadMap pointing at g_Map.
    g_App.threadMap = nullptr;
}

} // namespace
