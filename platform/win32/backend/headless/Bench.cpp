// The test bench: starts the layer on the headless backend, runs the program's waits on the test's steps, and acts
// as the user with keys, mouse and the window frame.

#include "HeadlessBackend.h"

namespace w32::headless {

Bench::Bench() : state_(std::make_shared<State>())
{
    // The handler holds a pointer to the shared limit, so the report shows the value current when
    // it fires.
    state_->stallHandler = [limit = &state_->stallLimitMs] {
        Report("headless: the program waits for input, but the test has no step left and nothing was posted "
               "within " +
               std::to_string(*limit) + " ms; quitting");
        // A quit code of -1 lets the test tell a stall apart from a normal exit through QuitCode.
        PostQuitMessage(-1);
    };
    // The backend gets the same State, so both sides see the steps, the clock and the stall
    // settings.
    Start(std::make_unique<HeadlessBackend>(state_));
}

Bench::~Bench()
{
    Stop();
}

uint64_t Bench::Now() const
{
    // The clock is shared with the backend through state_, so it is read and advanced only under
    // its mutex.
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

void Bench::AdvanceTime(uint32_t ms)
{
    std::lock_guard lock(state_->mutex);
    state_->now += ms;
}

void Bench::Then(std::function<void()> step)
{
    state_->steps.push_back(std::move(step));
}

size_t Bench::StepsLeft() const
{
    return state_->steps.size();
}

void Bench::OnStall(std::function<void()> handler, int limitMs)
{
    // This replaces the default handler, which reports and quits.
    state_->stallHandler = std::move(handler);
    state_->stallLimitMs = limitMs;
}

int Bench::DispatchPending()
{
    int count = 0;
    MSG msg;
    // The loop stops at WM_QUIT and records its wParam as the quit code. WM_QUIT is not counted,
    // and any messages behind it stay queued.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            state_->quitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

std::optional<int> Bench::QuitCode() const
{
    return state_->quitCode;
}

size_t Bench::WindowsShown() const
{
    return state_->windowsShown;
}

void Bench::Activate(HWND hwnd)
{
    FeedActive(hwnd);
}
void Bench::KeyDown(UINT vk)
{
    FeedKey(nullptr, vk, true);
}
void Bench::KeyUp(UINT vk)
{
    FeedKey(nullptr, vk, false);
}

// A press is a key-down followed at once by a key-up.
void Bench::Press(UINT vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void Bench::HoldKey(UINT vk, int repeats)
{
    // The loop feeds repeats + 1 key-downs and no key-up. For example, HoldKey(vk, 2) gives the
    // first press and two repeats, and the key stays down until KeyUp.
    for (int i = 0; i <= repeats; ++i) KeyDown(vk);
}

void Bench::MoveMouse(HWND hwnd, int x, int y)
{
    FeedMouseMove(hwnd, x, y);
}

void Bench::ButtonDown(HWND hwnd, MouseButton button, int x, int y)
{
    FeedMouseButton(hwnd, button, true, x, y);
}

void Bench::ButtonUp(HWND hwnd, MouseButton button, int x, int y)
{
    FeedMouseButton(hwnd, button, false, x, y);
}

void Bench::DragResize(HWND hwnd, int width, int height)
{
    // This gives the same sequence as a user's drag: begin, one new client size, end.
    FeedSizeMove(hwnd, true);
    FeedClientSize(hwnd, width, height);
    FeedSizeMove(hwnd, false);
}

void Bench::Minimize(HWND hwnd)
{
    FeedShowState(hwnd, ShowState::Minimized);
}
void Bench::Maximize(HWND hwnd, int width, int height)
{
    // The width and height are the client size the window takes once maximised.
    FeedShowState(hwnd, ShowState::Maximized, width, height);
}
void Bench::Restore(HWND hwnd, int width, int height)
{
    FeedShowState(hwnd, ShowState::Normal, width, height);
}
void Bench::ClickClose(HWND hwnd)
{
    FeedClose(hwnd);
}

void Bench::SwitchAway()
{
    // Losing focus passes on the key-ups of keys held now, as when the user switches to another
    // window.
    FeedFocusLost();
}

} // namespace w32::headless
