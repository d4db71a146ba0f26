/*
 * Feeds user input through the Bench into Recorder windows and checks which window receives each
 * message, with what wParam and lParam, and what GetKeyState reports while the program takes it.
 * Bench input stays queued until DispatchPending, so several tests queue a run of events first.
 * This shows that capture and key state are applied as each message is taken, not as it was
 * queued. Each test clears the log before the input it checks.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using testwin::Logged;
using testwin::Recorder;
using w32::MouseButton;
using w32::headless::Bench;

namespace {

class Input : public ::testing::Test {
  protected:
    Bench bench;
    Recorder rec;
    // A 320 by 240 client area: points outside 0 to 319 across or 0 to 239 down are outside it.
    HWND hwnd = rec.Create(320, 240);
};

LPARAM Packed(int x, int y)
{
    // x goes in the low word and y in the high word, as mouse messages carry them.
    return MAKELPARAM(x, y);
}

} // namespace

TEST_F(Input, CapturedMovesArriveFromOutsideTheClientAreaAndOthersDoNot)
{
    rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONDOWN) SetCapture(h);
        if (msg == WM_LBUTTONUP) ReleaseCapture();
        return 0;
    };
    rec.Clear();
    bench.ButtonDown(hwnd, MouseButton::Left, 10, 10);
    bench.DispatchPending();
    EXPECT_EQ(GetCapture(), hwnd);
    // While captured, points outside the client area, negative ones included, are still delivered.
    bench.MoveMouse(hwnd, -5, -7);
    bench.DispatchPending();
    bench.MoveMouse(hwnd, 400, 300);
    bench.DispatchPending();
    bench.ButtonUp(hwnd, MouseButton::Left, 401, 301);
    bench.DispatchPending();
    EXPECT_EQ(GetCapture(), nullptr);
    bench.MoveMouse(hwnd, -5, -7); // no capture: outside, not delivered
    bench.MoveMouse(hwnd, 400, 300);
    bench.DispatchPending();
    bench.ButtonDown(hwnd, MouseButton::Right, 20, 30); // the right button captures nothing here
    bench.MoveMouse(hwnd, -1, 30);
    bench.MoveMouse(hwnd, 21, 31);
    bench.DispatchPending();

    const std::vector<Logged> moves = rec.Of(WM_MOUSEMOVE);
    // Two captured moves, plus the one at 21,31 after the right button went down. The move to
    // -1,30 without capture is dropped.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].wParam, WPARAM(MK_LBUTTON));
    EXPECT_EQ(LOWORD(moves[0].lParam), 0xFFFB); // -5 and -7 as 16-bit words
    EXPECT_EQ(HIWORD(moves[0].lParam), 0xFFF9);
    EXPECT_EQ(moves[1].lParam, Packed(400, 300));
    EXPECT_EQ(moves[2].wParam, WPARAM(MK_RBUTTON));
    EXPECT_EQ(moves[2].lParam, Packed(21, 31));
    ASSERT_EQ(rec.Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(rec.Of(WM_LBUTTONUP)[0].wParam, 0u); // the button is up in its own message
    EXPECT_EQ(rec.Of(WM_LBUTTONUP)[0].lParam, Packed(401, 301));
}

TEST_F(Input, AutoRepeatSendsKeyDownsWithoutKeyUps)
{
    rec.Clear();
    // One first key-down followed by two repeats.
    bench.HoldKey(VK_LEFT, 2);
    bench.KeyUp(VK_LEFT);
    bench.DispatchPending();
    const std::vector<UINT> keys = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP};
    EXPECT_EQ(rec.Messages(), keys);
    // Bit 30 of lParam is the key's previous state and bit 31 the transition. The first down has
    // neither, the repeats have bit 30, and the up has both.
    const DWORD previouslyDown = 1u << 30, released = 1u << 31;
    const DWORD expectedBits[] = {0, previouslyDown, previouslyDown, previouslyDown | released};
    for (size_t i = 0; i < rec.log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.log[i].wParam, WPARAM(VK_LEFT));
        EXPECT_EQ(DWORD(rec.log[i].lParam) & (previouslyDown | released), expectedBits[i]);
        EXPECT_EQ(rec.log[i].lParam & 0xFFFF, 1); // repeat count
    }
}

TEST_F(Input, KeyStateFollowsTheMessagesTakenNotTheKeyboard)
{
    std::vector<SHORT> shiftDuringC;
    rec.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && wParam == 'C') shiftDuringC.push_back(GetKeyState(VK_SHIFT));
        return 0;
    };
    // All four are queued before the program looks: during C's key-down Shift still reads as held.
    bench.KeyDown(VK_SHIFT);
    bench.KeyDown('C');
    bench.KeyUp('C');
    bench.KeyUp(VK_SHIFT);
    // Nothing has been taken yet, so Shift reads as up although its key-down is queued.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    bench.DispatchPending();
    ASSERT_EQ(shiftDuringC.size(), 1u);
    // Negative means the high bit is set: the key is down.
    EXPECT_LT(shiftDuringC[0], 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    bench.Press(VK_CAPITAL);
    bench.DispatchPending();
    // Bit 0 is the toggle: Caps Lock pressed and released once reads 1.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1); // up, toggled
    bench.HoldKey(VK_CAPITAL, 3);          // repeats do not toggle
    bench.KeyUp(VK_CAPITAL);
    bench.DispatchPending();
    // The first down of the held press toggles Caps Lock off again and the repeats change nothing,
    // so it reads 0.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(Input, AltMakesSystemKeysAndADisabledWindowGetsNoInput)
{
    rec.Clear();
    bench.KeyDown(VK_MENU);
    bench.Press('F');
    bench.KeyUp(VK_MENU);
    bench.DispatchPending();
    // Alt's down, F as WM_SYSKEYDOWN and WM_SYSKEYUP, then Alt's up.
    ASSERT_EQ(rec.log.size(), 4u);
    EXPECT_EQ(rec.log[1].msg, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(rec.log[1].wParam, WPARAM('F'));
    EXPECT_EQ(rec.log[2].msg, UINT(WM_SYSKEYUP));

    EnableWindow(hwnd, FALSE);
    rec.Clear();
    bench.Press('F');
    bench.MoveMouse(hwnd, 5, 5);
    bench.ButtonDown(hwnd, MouseButton::Left, 5, 5);
    bench.ClickClose(hwnd);
    // DispatchPending returns how many messages it delivered: none here. The close-box click did
    // not destroy the window either.
    EXPECT_EQ(bench.DispatchPending(), 0);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(Input, PointerInputGoesToTheCaptureAsTheProgramTakesIt)
{
    const HWND child = rec.Create(100, 80, WS_CHILD | WS_VISIBLE, hwnd);
    SetWindowPos(child, nullptr, 50, 40, 100, 80, 0);
    rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The parent's button-down hands the capture to the child, so the input queued after it
        // goes to the child.
        if (h == hwnd && msg == WM_LBUTTONDOWN) SetCapture(child);
        if (msg == WM_LBUTTONUP) ReleaseCapture();
        return 0;
    };
    rec.Clear();
    // All queued before the program looks: the capture set by the button-down takes the move and the release, in
    // its own client pixels, the release outside the main window's client area included.
    bench.ButtonDown(hwnd, MouseButton::Left, 10, 10);
    bench.MoveMouse(hwnd, 60, 45);
    bench.ButtonUp(hwnd, MouseButton::Left, 330, 250);
    bench.MoveMouse(hwnd, 330, 251); // no capture any more: outside, not delivered
    bench.DispatchPending();

    std::vector<std::tuple<HWND, UINT, LPARAM>> got;
    for (const Logged& l : rec.log) got.emplace_back(l.hwnd, l.msg, l.lParam);
    // The child sits at 50,40, so the move at 60,45 becomes 10,5 in the child and the release at
    // 330,250 becomes 280,210.
    const std::vector<std::tuple<HWND, UINT, LPARAM>> expected = {
        {hwnd, WM_LBUTTONDOWN, Packed(10, 10)},
        {child, WM_MOUSEMOVE, Packed(10, 5)},
        {child, WM_LBUTTONUP, Packed(280, 210)},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(Input, RightClicksShiftF10AndTheMenuKeyAskForTheContextMenuThroughTheDefaultProcedure)
{
    const HWND child = rec.Create(100, 80, WS_CHILD | WS_VISIBLE, hwnd);
    SetWindowPos(child, nullptr, 50, 40, 100, 80, 0);
    const auto asked = [&] {
        std::vector<std::tuple<HWND, WPARAM, LPARAM>> menus;
        for (const Logged& l : rec.Of(WM_CONTEXTMENU)) menus.emplace_back(l.hwnd, l.wParam, l.lParam);
        return menus;
    };
    // WM_CONTEXTMENU's wParam is the window the request started in.
    const auto self = reinterpret_cast<WPARAM>(hwnd), inner = reinterpret_cast<WPARAM>(child);
    // An lParam of -1 marks a request from the keyboard, which carries no point.
    const LPARAM byKey = -1;
    // In the child case, 5,6 in the child at 50,40 becomes 55,46. The child's default procedure
    // passes the request on to the parent with wParam still the child's handle.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::tuple<HWND, WPARAM, LPARAM>> expected;
    } cases[] = {
        {"right click",
         [&] {
             bench.ButtonDown(hwnd, MouseButton::Right, 30, 20);
             bench.ButtonUp(hwnd, MouseButton::Right, 30, 20);
         },
         {{hwnd, self, Packed(30, 20)}}},
        {"right button up in a child: the point in the top-level window, passed on to the parent",
         [&] { SendMessageA(child, WM_RBUTTONUP, 0, Packed(5, 6)); },
         {{child, inner, Packed(55, 46)}, {hwnd, inner, Packed(55, 46)}}},
        {"right button up outside the client area", [&] { SendMessageA(hwnd, WM_RBUTTONUP, 0, Packed(-5, 3)); }, {}},
        {"left click",
         [&] {
             bench.ButtonDown(hwnd, MouseButton::Left, 30, 20);
             bench.ButtonUp(hwnd, MouseButton::Left, 30, 20);
         },
         {}},
        {"Shift+F10",
         [&] {
             bench.KeyDown(VK_SHIFT);
             bench.Press(VK_F10);
             bench.KeyUp(VK_SHIFT);
         },
         {{hwnd, self, byKey}}},
        {"F10 alone", [&] { bench.Press(VK_F10); }, {}},
        {"the Menu key, held: once",
         [&] {
             bench.HoldKey(VK_APPS, 2);
             bench.KeyUp(VK_APPS);
         },
         {{hwnd, self, byKey}}},
    };
    // Each case starts from a cleared log and dispatches only its own input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rec.Clear();
        c.act();
        bench.DispatchPending();
        EXPECT_EQ(asked(), c.expected);
    }
}

TEST_F(Input, SizingSendsSizeMessagesAndResizesTheSurface)
{
    rec.Clear();
    bench.DragResize(hwnd, 400, 300);
    // DragResize delivers its messages at once, without DispatchPending.
    EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE}));
    EXPECT_EQ(rec.Of(WM_SIZE)[0].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(rec.Of(WM_SIZE)[0].lParam, Packed(400, 300));
    RECT rc{};
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 300);

    rec.Clear();
    bench.Minimize(hwnd);
    GetClientRect(hwnd, &rc);
    // Minimised, the client area is 0 wide.
    EXPECT_EQ(rc.right, 0);
    bench.MoveMouse(hwnd, 5, 5); // nothing to point at while minimised
    bench.Restore(hwnd, 400, 300);
    bench.Maximize(hwnd, 1000, 700);
    bench.DispatchPending();
    const std::vector<Logged> sizes = rec.Of(WM_SIZE);
    // Minimised with lParam 0, then restored, then maximised, each carrying its new size.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(sizes[0].lParam, 0);
    EXPECT_EQ(sizes[1].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(sizes[1].lParam, Packed(400, 300));
    EXPECT_EQ(sizes[2].wParam, WPARAM(SIZE_MAXIMIZED));
    EXPECT_EQ(sizes[2].lParam, Packed(1000, 700));
    EXPECT_TRUE(rec.Of(WM_MOUSEMOVE).empty());
    const auto surface = plat::FindSurface(hwnd);
    ASSERT_NE(surface, nullptr);
    // The drawing surface follows the last size.
    EXPECT_EQ(surface->Width(), 1000);
    EXPECT_EQ(surface->Height(), 700);
}

TEST_F(Input, KeysHeldWhenTheUserSwitchesAwayAreNotHeldAfterwards)
{
    std::vector<SHORT> ctrlDuringRight;
    rec.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && wParam == VK_RIGHT) ctrlDuringRight.push_back(GetKeyState(VK_CONTROL));
        return 0;
    };
    bench.KeyDown(VK_CONTROL);
    bench.KeyDown(VK_SHIFT);
    bench.ButtonDown(hwnd, MouseButton::Left, 10, 10);
    bench.DispatchPending();
    ASSERT_LT(GetKeyState(VK_CONTROL), 0);
    bench.SwitchAway(); // Ctrl and Shift go up in another program's window
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0); // the button's release still comes here

    rec.Clear();
    bench.Press(VK_RIGHT);
    bench.KeyDown(VK_CONTROL); // pressed anew: a first press, not an auto-repeat
    bench.MoveMouse(hwnd, 12, 12);
    bench.DispatchPending();
    ASSERT_EQ(ctrlDuringRight.size(), 1u);
    // Ctrl reads as up during VK_RIGHT because switching away cleared it.
    EXPECT_GE(ctrlDuringRight[0], 0);
    const std::vector<Logged> downs = rec.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].wParam, WPARAM(VK_CONTROL));
    // Bit 30 is clear: no previous down state is carried over.
    EXPECT_EQ(DWORD(downs[1].lParam) & (1u << 30), 0u);
    ASSERT_EQ(rec.Of(WM_MOUSEMOVE).size(), 1u);
    // MK_LBUTTON because the button is still held, and MK_CONTROL from the new press; Shift is not
    // included.
    EXPECT_EQ(rec.Of(WM_MOUSEMOVE)[0].wParam, WPARAM(MK_LBUTTON | MK_CONTROL));
}
