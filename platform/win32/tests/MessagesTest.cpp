/*
 * Checks the order in which the headless layer delivers messages. Sent messages run at once,
 * inside the handler that sends them. Posted messages run after that handler returns, in the order
 * they were posted, and input comes after posted messages. WM_CLOSE passed to the default
 * procedure destroys the window. WM_QUIT is taken only after the posted messages still queued. A
 * post from another thread wakes a waiting GetMessage, and Bench calls a stall callback when
 * nothing will ever arrive. RunProgramLoop imitates a loop that peeks and then takes, so its
 * WaitMessage calls are the waits in which Bench steps run.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <atomic>

using testwin::Recorder;
using w32::headless::Bench;

namespace {

// Distinct ids above WM_USER, so the logged order shows which post or send each entry came from.
constexpr UINT kFirst = WM_USER + 1, kSecond = WM_USER + 2, kThird = WM_USER + 3, kSent = WM_USER + 4;
constexpr UINT kHandlerEnd = WM_USER + 99; // logged by the test when a handler returns

// The loop of the system's programs: look without taking, take, dispatch; wait when nothing is there.
int RunProgramLoop()
{
    MSG msg;
    for (;;) {
        // Peeks without removing, then GetMessageA takes the same message. GetMessageA returns 0
        // only for WM_QUIT, whose wParam becomes the loop's result.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // Blocks until something new is queued.
            WaitMessage();
        }
    }
}

} // namespace

TEST(Messages, PostedRunAfterTheHandlerInOrderSentAtOnceAndInputAfterPosted)
{
    Bench bench;
    Recorder rec;
    const HWND hwnd = rec.Create();
    rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == kFirst) {
            // The key press is queued during the handler, but its WM_KEYDOWN and WM_KEYUP still
            // come after every message posted below.
            bench.Press('A');                  // the user types while the handler runs
            PostMessageA(h, WM_COMMAND, 0, 0); // command id 0 is a command like any other
            PostMessageA(h, kSecond, 0, 0);
            PostMessageA(h, kThird, 0, 0);
            // The send runs the kSent handler before returning, so kSent is logged inside the
            // kFirst handler, before kHandlerEnd.
            EXPECT_EQ(SendMessageA(h, kSent, 0, 0), 1234);
            rec.log.push_back({h, kHandlerEnd, 0, 0});
            return 0;
        }
        if (msg == kSent) return 1234;
        return std::nullopt;
    };
    rec.Clear();
    PostMessageA(hwnd, kFirst, 0, 0);
    bench.DispatchPending();
    EXPECT_EQ(rec.Messages(),
              (std::vector<UINT>{kFirst, kSent, kHandlerEnd, WM_COMMAND, kSecond, kThird, WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(rec.Of(WM_COMMAND)[0].wParam, 0u);
}

TEST(Messages, CloseDestroysThroughTheDefaultProcedureAndQuitComesAfterPostedMessages)
{
    Bench bench;
    Recorder rec;
    const HWND hwnd = rec.Create();
    rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY) {
            PostQuitMessage(3);
            PostMessageA(nullptr, kSecond, 0, 0); // posted after the quit: still taken first
            return 0;
        }
        return std::nullopt;
    };
    rec.Clear();
    // Only queues WM_CLOSE. The handler returns nullopt for it, so DefWindowProcA destroys the
    // window while WM_CLOSE is being dispatched.
    bench.ClickClose(hwnd);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kSecond);
    // GetMessageA returns FALSE for the quit and leaves the PostQuitMessage code in wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PostMessageA(hwnd, kFirst, 0, 0)); // the window is gone
    // Sending to a destroyed window returns 0 without running any handler.
    EXPECT_EQ(SendMessageA(hwnd, kFirst, 0, 0), 0);
}

TEST(Messages, APostedDestroyOnlyRunsTheHandlerAndTheProgramLoopEndsOnQuit)
{
    // A start-up failure posts WM_DESTROY instead of destroying the window: the window stays, the loop ends.
    Bench bench;
    Recorder rec;
    const HWND hwnd = rec.Create();
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_DESTROY) return std::nullopt;
        PostQuitMessage(0);
        return 0;
    };
    // Dispatching a posted WM_DESTROY only calls the handler. The window is never destroyed, and
    // the handler's quit ends the loop.
    PostMessageA(hwnd, WM_DESTROY, 0, 0);
    EXPECT_EQ(RunProgramLoop(), 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(rec.Of(WM_DESTROY).size(), 1u);
}

TEST(Messages, AWaitingLoopRunsTheTestStepsOneAtATime)
{
    Bench bench;
    Recorder rec;
    const HWND hwnd = rec.Create();
    rec.handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Escape posts WM_CLOSE, the default procedure destroys the window, and WM_DESTROY posts
        // the quit with code 7.
        if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) PostMessageA(h, WM_CLOSE, 0, 0);
        if (msg == WM_DESTROY) PostQuitMessage(7);
        return std::nullopt;
    };
    bench.Then([&] { bench.Press('F'); });
    bench.Then([&] {
        EXPECT_EQ(rec.Of(WM_KEYDOWN).size(), 1u); // the first step's key ran before this step
        bench.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunProgramLoop(), 7);
    EXPECT_FALSE(IsWindow(hwnd));
    // Every queued step was used up before the loop ended.
    EXPECT_EQ(bench.StepsLeft(), 0u);
}

TEST(Messages, APostFromAnotherThreadWakesTheWaitingLoop)
{
    Bench bench;
    Recorder rec;
    const HWND hwnd = rec.Create();
    // Passed by pointer to the thread. It lives on this stack until the wait below confirms the
    // thread has finished with it.
    struct Job {
        HWND hwnd;
    } job{hwnd};
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            // The delay makes it likely the main thread is already blocked in GetMessageA when the
            // post arrives.
            Sleep(20);
            // The thread's exit code is 0 when the post succeeds and 1 when it fails.
            return PostMessageA(static_cast<Job*>(p)->hwnd, kFirst, 42, 0) ? 0 : 1;
        },
        &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
}

TEST(Messages, AProgramWaitingForInputTheTestNeverGivesStalls)
{
    Bench bench;
    bool stalled = false;
    // With no input coming and no steps left, Bench calls the callback once the wait of 50 runs
    // out. Its quit lets GetMessageA return FALSE with code 5.
    bench.OnStall(
        [&] {
            stalled = true;
            PostQuitMessage(5);
        },
        50);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_TRUE(stalled);
    EXPECT_EQ(msg.wParam, 5u);
}
