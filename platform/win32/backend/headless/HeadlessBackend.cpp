// The headless backend and the test bench that drives it.

#include "win32/Headless.h"

#include <thread> // durations and clocks: <chrono> itself does not build with the CP932 execution charset
#include <condition_variable>
#include <deque>
#include <mutex>

namespace w32::headless {

struct SeenBox {
    uint64_t id = 0;
    SeenMessageBox box;
};

struct Bench::State {
    mutable std::mutex mutex; // clock and wake-up: other threads read the clock and wake the UI thread
    std::condition_variable woken;
    bool wake = false;
    uint64_t now = 0;

    // UI thread only.
    std::deque<std::function<void()>> steps;
    std::function<void()> stallHandler;
    int stallLimitMs = 5000;
    std::vector<SeenBox> boxes;
    std::optional<int> quitCode;
};

namespace {

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(std::shared_ptr<Bench::State> state) : state_(std::move(state)) {}

    void Pump(int timeoutMs) override
    {
        if (timeoutMs == 0) return;
        if (!state_->steps.empty()) {
            auto step = std::move(state_->steps.front());
            state_->steps.pop_front();
            step();
            return;
        }
        {
            std::unique_lock lock(state_->mutex);
            if (state_->woken.wait_for(lock, std::chrono::milliseconds(state_->stallLimitMs),
                                       [&] { return state_->wake; })) {
                state_->wake = false;
                return;
            }
        }
        state_->stallHandler();
    }

    void WakeUp() override
    {
        std::lock_guard lock(state_->mutex);
        state_->wake = true;
        state_->woken.notify_all();
    }

    uint64_t Now() override
    {
        std::lock_guard lock(state_->mutex);
        return state_->now;
    }

    void Show(HWND) override {}
    void Forget(HWND) override {}
    void CaptureChanged(HWND) override {}

    void OpenMessageBox(const MessageBoxInfo& box) override
    {
        state_->boxes.push_back(SeenBox{box.id, SeenMessageBox{box.owner, box.text, box.caption, box.type}});
    }

    void CloseMessageBox(uint64_t id, int result) override
    {
        for (SeenBox& seen : state_->boxes)
            if (seen.id == id) {
                seen.box.open = false;
                seen.box.result = result;
            }
    }

  private:
    std::shared_ptr<Bench::State> state_;
};

SeenBox* InnermostOpen(Bench::State& state)
{
    for (auto it = state.boxes.rbegin(); it != state.boxes.rend(); ++it)
        if (it->box.open) return &*it;
    return nullptr;
}

} // namespace

Bench::Bench() : state_(std::make_shared<State>())
{
    state_->stallHandler = [limit = &state_->stallLimitMs] {
        Report("headless: the program waits for input, but the test has no step left and nothing was posted "
               "within " +
               std::to_string(*limit) + " ms; quitting");
        PostQuitMessage(-1);
    };
    Start(std::make_unique<HeadlessBackend>(state_));
}

Bench::~Bench()
{
    Stop();
}

uint64_t Bench::Now() const
{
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
    state_->stallHandler = std::move(handler);
    state_->stallLimitMs = limitMs;
}

int Bench::DispatchPending()
{
    int count = 0;
    MSG msg;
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

void Bench::Press(UINT vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void Bench::HoldKey(UINT vk, int repeats)
{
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
    FeedFocusLost();
}

std::vector<SeenMessageBox> Bench::MessageBoxes() const
{
    std::vector<SeenMessageBox> boxes;
    for (const SeenBox& seen : state_->boxes) boxes.push_back(seen.box);
    return boxes;
}

bool Bench::AnswerMessageBox(int button)
{
    SeenBox* open = InnermostOpen(*state_);
    return open && button != 0 && w32::AnswerMessageBox(open->id, button);
}

bool Bench::CloseMessageBox()
{
    SeenBox* open = InnermostOpen(*state_);
    return open && w32::AnswerMessageBox(open->id, 0);
}

} // namespace w32::headless
