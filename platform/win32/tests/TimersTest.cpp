/*
 * Drives timers on a headless Bench, whose clock moves only through AdvanceTime, against a
 * Recorder window. It checks that a due WM_TIMER waits behind posted messages and that missed
 * intervals merge into one tick on the interval grid. It also checks that re-arming an id restarts
 * its count, that a zero interval is raised to USER_TIMER_MINIMUM, and that a window without a
 * procedure gets WM_TIMER itself. Each timer procedure appends "<proc>:<id>" to g_ticks, which
 * SetUp empties before every test.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <string>

using testwin::Recorder;
using w32::headless::Bench;

namespace {

std::vector<std::string> g_ticks; // "<proc>:<id>" per call of a timer procedure

void CALLBACK FirstProc(HWND, UINT msg, UINT_PTR id, DWORD)
{
    EXPECT_EQ(msg, UINT(WM_TIMER));
    g_ticks.push_back("first:" + std::to_string(id));
}

void CALLBACK SecondProc(HWND, UINT, UINT_PTR id, DWORD)
{
    g_ticks.push_back("second:" + std::to_string(id));
}

class Timers : public ::testing::Test {
  protected:
    void SetUp() override { g_ticks.clear(); }
    Bench bench;
    Recorder rec;
    HWND hwnd = rec.Create();
};

} // namespace

TEST_F(Timers, FireOnlyWhenNoPostedMessageWaitsAndMissedTicksMerge)
{
    // The id 10 is what reaches FirstProc, but SetTimer on a window is expected to return 1 here.
    ASSERT_EQ(SetTimer(hwnd, 10, 100, FirstProc), 1u);
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER) g_ticks.push_back("posted");
        return std::nullopt;
    };
    bench.AdvanceTime(99);
    // At 99 ms the 100 ms interval has not elapsed, so nothing is dispatched.
    EXPECT_EQ(bench.DispatchPending(), 0);
    bench.AdvanceTime(1);
    PostMessageA(hwnd, WM_USER, 0, 0);
    PostMessageA(hwnd, WM_USER, 0, 0);
    // Both posted messages come before the tick that has become due, because a timer fires only
    // once no posted message is waiting.
    bench.DispatchPending();
    EXPECT_EQ(g_ticks, (std::vector<std::string>{"posted", "posted", "first:10"}));

    g_ticks.clear();
    bench.AdvanceTime(350); // 3.5 intervals: one tick, and the next falls on the interval grid (t = 500)
    // The timer last fired at t = 100 and the clock is now at 450, so 200, 300 and 400 were
    // passed. They merge into this one tick. The next tick is due at 500, so nothing fires at t =
    // 499 and one tick fires at t = 500.
    EXPECT_EQ(bench.DispatchPending(), 1);
    bench.AdvanceTime(49);
    EXPECT_EQ(bench.DispatchPending(), 0);
    bench.AdvanceTime(1);
    EXPECT_EQ(bench.DispatchPending(), 1);
    EXPECT_EQ(g_ticks, (std::vector<std::string>{"first:10", "first:10"}));
}

TEST_F(Timers, SettingAnExistingIdReplacesTheTimer)
{
    SetTimer(hwnd, 11, 33, FirstProc);
    bench.AdvanceTime(20);
    SetTimer(hwnd, 11, 500, SecondProc); // re-armed: the count starts again with the new interval
    // Counting from the re-arm at t = 20, 499 ms is one short of the new 500 ms interval, and the
    // old 33 ms timer no longer exists.
    bench.AdvanceTime(499);
    bench.DispatchPending();
    EXPECT_TRUE(g_ticks.empty());
    bench.AdvanceTime(1);
    bench.DispatchPending();
    EXPECT_EQ(g_ticks, (std::vector<std::string>{"second:11"}));
    EXPECT_TRUE(KillTimer(hwnd, 11));
    EXPECT_FALSE(KillTimer(hwnd, 11)); // there was only one
}

TEST_F(Timers, AZeroIntervalRunsAtTheMinimumInsteadOfSpinning)
{
    SetTimer(hwnd, 1, 0, FirstProc);
    bench.AdvanceTime(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(bench.DispatchPending(), 0);
    bench.AdvanceTime(1);
    // With a zero interval the timer is due after USER_TIMER_MINIMUM ms rather than on every
    // dispatch.
    EXPECT_EQ(bench.DispatchPending(), 1); // once, then not again until the clock moves
    EXPECT_EQ(bench.DispatchPending(), 0);
}

TEST_F(Timers, WithoutAProcedureTheWindowGetsWmTimerAndDestroyingItKillsItsTimers)
{
    SetTimer(hwnd, 5, 100, nullptr);
    rec.Clear();
    bench.AdvanceTime(100);
    bench.DispatchPending();
    // With a null procedure the tick arrives as WM_TIMER at the window, and the timer id is in
    // wParam.
    ASSERT_EQ(rec.Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(rec.Of(WM_TIMER)[0].wParam, 5u);

    // A WM_TIMER naming a procedure that no timer has is not called.
    PostMessageA(hwnd, WM_TIMER, 5, reinterpret_cast<LPARAM>(&SecondProc));
    bench.DispatchPending();
    EXPECT_TRUE(g_ticks.empty());

    DestroyWindow(hwnd);
    // DestroyWindow removed the timer. The stale handle can neither kill a timer nor set a new
    // one, and SetTimer returns 0.
    EXPECT_FALSE(KillTimer(hwnd, 5));
    EXPECT_EQ(SetTimer(hwnd, 5, 100, nullptr), 0u);
}
