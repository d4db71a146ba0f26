// The render thread and its handshake, with real threads on the recording device: frames on request only and
// coalesced, pauses that stop the thread (applying the pending pointer event first and touching nothing after),
// quitting, the pointer slot, and the cursor stepping shared by both threads.

#include "TslDx8App.h"

#include "MapFixture.h"
#include "RecordingDevice.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

using recording::Log;
using recording::RecordingDirect3D;

// The program's renderer object, which RenderThreadProc runs.
TslDx8App g_App;

namespace {

uint32_t Position(int x, int y)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

DWORD WINAPI RunLoop(LPVOID app)
{
    while (static_cast<TslDx8App*>(app)->TslDx8_Thread_Main()) {
    }
    return 0;
}

class RenderThreadTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        RecordingDirect3D::next = &d3d_;
        ASSERT_EQ(app.TslDx8_Device_Init(&window_), 0);
        app.TslDx8_Map_Init(&doc);
        doc.header.viewFlags = 0; // a frame of this empty map draws one thing: the empty screen rectangle
        app.threadMap = &doc;
        log.afterDraw = [this] {
            std::lock_guard lock(drawnMutex_);
            ++drawn_;
            drawnChanged_.notify_all();
        };
        log.Clear();
    }
    void TearDown() override
    {
        app.TslDx8_Thread_Quit();
        if (thread_) {
            EXPECT_EQ(WaitForSingleObject(thread_, INFINITE), WAIT_OBJECT_0);
            CloseHandle(thread_);
        }
        app.TslDx8_Map_Delete(&doc);
        RecordingDirect3D::next = nullptr;
    }
    void Start()
    {
        thread_ = CreateThread(nullptr, 0, RunLoop, &app, 0, nullptr);
        ASSERT_NE(thread_, nullptr);
        app.TslDx8_Thread_WaitStarted();
    }
    // Frames begun so far: read only while the thread is paused or ended.
    int Frames() const { return static_cast<int>(std::count(log.calls.begin(), log.calls.end(), "BeginScene")); }
    // Waits (10 s at most) until n draws were made.
    bool WaitDrawn(int n)
    {
        std::unique_lock lock(drawnMutex_);
        return drawnChanged_.wait_for(lock, std::chrono::seconds(10), [&] { return drawn_ >= n; });
    }

    HWND__ window_{};
    Log log;
    RecordingDirect3D d3d_{log};
    TslDx8App app;
    TslDx8MapRecord doc{};
    HANDLE thread_ = nullptr;
    std::mutex drawnMutex_;
    std::condition_variable drawnChanged_;
    int drawn_ = 0;
};

TEST_F(RenderThreadTest, CallsBeforeTheThreadStartsAndAfterItEndedReturnAtOnceAndChangeNothing)
{
    const auto handshake = [&] {
        return std::to_string(app.pausedAck) + std::to_string(app.resumedAck) + std::to_string(app.threadRunning) +
               std::to_string(app.redrawRequest) + std::to_string(app.threadCommand);
    };
    app.TslDx8_Thread_Redraw();
    app.TslDx8_Thread_Pause();
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Quit();
    EXPECT_EQ(handshake(), "00000");

    Start();
    app.TslDx8_Thread_Quit();
    const std::string ended = handshake();
    EXPECT_EQ(ended.substr(2), "002"); // not running, no request, quit
    app.TslDx8_Thread_Redraw();
    app.TslDx8_Thread_Pause();
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Quit();
    EXPECT_EQ(handshake(), ended);
    EXPECT_EQ(Frames(), 0);
}

TEST_F(RenderThreadTest, RedrawsRequestedWhilePausedGiveOneFrameAfterTheResume)
{
    Start();
    app.TslDx8_Thread_Pause();
    for (int i = 0; i < 3; ++i) app.TslDx8_Thread_Redraw();
    EXPECT_EQ(Frames(), 0);
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Pause(); // after the turn that drew
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(log.calls.back(), "Present");

    app.TslDx8_Thread_Resume(); // no request: no frame
    app.TslDx8_Thread_Pause();
    EXPECT_EQ(Frames(), 1);
}

TEST_F(RenderThreadTest, PausesDoNotNestAndAResumeWithoutAPauseTakesOneTurn)
{
    Start();
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Pause();
    app.TslDx8_Thread_Pause();
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Redraw();
    ASSERT_TRUE(WaitDrawn(1)); // running: the request is drawn without any further call
    app.TslDx8_Thread_Redraw();
    ASSERT_TRUE(WaitDrawn(2));
}

TEST_F(RenderThreadTest, QuitWhilePausedEndsTheThreadWithoutDrawing)
{
    Start();
    app.TslDx8_Thread_Pause();
    app.TslDx8_Thread_Redraw();
    app.TslDx8_Thread_Quit();
    EXPECT_EQ(app.threadRunning.load(), 0);
    EXPECT_EQ(WaitForSingleObject(thread_, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(Frames(), 0);
}

// An event stored just before a pause is applied before the pause is acknowledged, and from the acknowledgement to
// the resume the render thread touches nothing, however it is woken (a frame request, another pause, an event
// stored while paused), while the UI thread changes the map.
TEST_F(RenderThreadTest, AnEventPendingAtAPauseIsAppliedBeforeTheAcknowledgementAndNothingIsTouchedAfterIt)
{
    Start();
    for (int i = 1; i <= 2000; ++i) {
        SCOPED_TRACE(i);
        // Focus move mode: the left button one pixel to the right turns the camera by 1 degree.
        ASSERT_TRUE(app.TslDx8_Input_Store(MK_LBUTTON, Position(2 * i - 1, 0)));
        app.TslDx8_Thread_Pause();
        ASSERT_EQ(app.pointerPending.load(), 0);
        ASSERT_EQ(doc.header.focusAngleH, 46.0f);
        const int frames = Frames();
        TslMapHeader seen;
        std::memcpy(&seen, &doc.header, sizeof seen);

        ASSERT_TRUE(app.TslDx8_Input_Store(MK_LBUTTON, Position(2 * i, 0))); // stays pending until the resume
        app.TslDx8_Thread_Redraw();
        app.TslDx8_Thread_Pause(); // a second pause is acknowledged again
        ASSERT_EQ(std::memcmp(&seen, &doc.header, sizeof seen), 0);
        ASSERT_EQ(app.pointerPending.load(), 1);
        ASSERT_EQ(Frames(), frames);

        doc.header.focusAngleH = 44; // the UI thread's own change; the resume applies the pending event
        app.TslDx8_Thread_Resume();
    }
}

TEST_F(RenderThreadTest, AMoveArrivingWhileTheSlotIsFullIsDroppedAndTheNextIsMeasuredFromTheLastApplied)
{
    Start();
    app.TslDx8_Thread_Pause();
    EXPECT_TRUE(app.TslDx8_Input_Store(MK_LBUTTON, Position(3, 0))); // stays pending while paused
    EXPECT_FALSE(app.TslDx8_Input_Store(MK_LBUTTON, Position(100, 0)));
    EXPECT_EQ(doc.header.focusAngleH, 45.0f);
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Pause();
    EXPECT_EQ(doc.header.focusAngleH, 46.0f); // 3 pixels: a small step
    EXPECT_EQ(app.pointerLastX, 3);

    EXPECT_TRUE(app.TslDx8_Input_Store(MK_LBUTTON, Position(10, 0)));
    app.TslDx8_Thread_Resume();
    app.TslDx8_Thread_Pause();
    EXPECT_EQ(doc.header.focusAngleH, 51.0f); // 7 pixels from 3: a large step
    EXPECT_EQ(app.blinkCount.load(), 2);
    EXPECT_GE(Frames(), 1); // each stored event asks for a frame
}

// Map-move drags on the render thread and the 500 ms timer's steps on this thread move the same focus point, while
// the frames draw the grid around it and the status bar reads it; the thread sanitizer checks the sharing.
TEST_F(RenderThreadTest, CursorSteppingFromBothThreadsLandsOnABlockBoundary)
{
    fixture::OwnedMap grid = fixture::MapBuilder()
                                 .Size(60, 3)
                                 .Header([](TslMapHeader& h) {
                                     h.editMode = 1;
                                     h.viewFlags = 7;
                                 })
                                 .Build();
    ASSERT_TRUE(Tsl_Func_Copy(&doc, grid.get()));
    Start();
    char texts[4][TslDx8App::kStatusTextSize];
    for (int x = 1; x <= 300; ++x) {
        while (!app.TslDx8_Input_Store(MK_LBUTTON, Position(x, 0))) app.TslDx8_Cursor_Step(&doc, -1, 0);
        app.TslDx8_Cursor_Step(&doc, -1, 0);
        app.TslDx8_Status_GetText(&doc, texts[0], texts[1], texts[2], texts[3]);
    }
    app.TslDx8_Thread_Pause();
    for (int tick = 0; tick < 10; ++tick) app.TslDx8_Cursor_Step(&doc, -1, 0);
    EXPECT_EQ(doc.header.mapOffset[0], 0);
    EXPECT_EQ(app.cursorStepBits, 0);
    EXPECT_GT(doc.header.mapPos[0], 0);
    EXPECT_LE(doc.header.mapPos[0], 59);
}

TEST(RenderThreadProc, RunsTheProgramObjectsLoopAndEndsWithCodeZero)
{
    HANDLE thread = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    g_App.TslDx8_Thread_WaitStarted();
    EXPECT_EQ(g_App.threadRunning.load(), 1);
    g_App.TslDx8_Thread_Quit();
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(thread);
}

} // namespace
