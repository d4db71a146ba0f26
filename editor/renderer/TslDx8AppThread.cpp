// The render thread and its handshake with the UI thread. The handshake bytes are atomic and sequentially
// consistent: what one side wrote before it set a byte is seen by the other side once it sees the byte. Waits block
// on condition variables under threadMutex_; a side changes a byte first and then wakes the other.

#include "TslDx8App.h"

namespace {

namespace Command {
constexpr uint8_t Run = 0, Pause = 1, Quit = 2;
}

} // namespace

void TslDx8App::WakeRenderThread()
{
    std::lock_guard lock(threadMutex_); // a waiter between its check and its wait cannot miss the wake
    renderWake_.notify_one();
}

void TslDx8App::WakeUiThread()
{
    std::lock_guard lock(threadMutex_);
    uiWake_.notify_all();
}

void TslDx8App::TslDx8_Thread_Redraw()
{
    if (!threadRunning.load()) return;
    redrawRequest.store(1);
    WakeRenderThread();
}

void TslDx8App::TslDx8_Thread_Pause()
{
    if (!threadRunning.load()) return;
    pausedAck.store(0); // before the command: a stale acknowledgement cannot end the wait
    threadCommand.store(Command::Pause);
    std::unique_lock lock(threadMutex_);
    renderWake_.notify_one();
    uiWake_.wait(lock, [&] { return pausedAck.load() != 0; });
}

void TslDx8App::TslDx8_Thread_Resume()
{
    if (!threadRunning.load()) return;
    resumedAck.store(0);
    threadCommand.store(Command::Run);
    std::unique_lock lock(threadMutex_);
    renderWake_.notify_one();
    uiWake_.wait(lock, [&] { return resumedAck.load() != 0; });
}

void TslDx8App::TslDx8_Thread_Quit()
{
    if (!threadRunning.load()) return;
    threadCommand.store(Command::Quit);
    std::unique_lock lock(threadMutex_);
    renderWake_.notify_one();
    uiWake_.wait(lock, [&] { return threadRunning.load() == 0; });
}

void TslDx8App::TslDx8_Thread_WaitStarted()
{
    std::unique_lock lock(threadMutex_);
    uiWake_.wait(lock, [&] { return threadRunning.load() != 0; });
}

bool TslDx8App::TslDx8_Input_Store(uint32_t wParam, uint32_t lParam)
{
    if (pointerPending.load()) return false;
    pointerWParam = wParam;
    pointerLParam = lParam;
    pointerPending.store(1); // after the words: the render thread reads them once it sees the flag
    TslDx8_Thread_Redraw();
    return true;
}

void TslDx8App::WaitForWork(uint8_t command)
{
    std::unique_lock lock(threadMutex_);
    renderWake_.wait(lock, [&] {
        if (threadCommand.load() != command) return true;
        if (command == Command::Run) // a frame, a pointer event, or a resume asking for one more turn
            return redrawRequest.load() != 0 || pointerPending.load() != 0 || resumedAck.load() == 0;
        if (command == Command::Pause) return pausedAck.load() == 0; // another pause: acknowledge it again
        return false;
    });
}

// Each turn reads the command first. A run turn applies the pending pointer event, acknowledges and draws a frame
// when one was requested. The first pause turn applies the pending pointer event and acknowledges; from then on
// the thread only acknowledges further pauses and touches nothing until a run command.
bool TslDx8App::TslDx8_Thread_Main()
{
    threadCommand.store(Command::Run);
    threadRunning.store(1);
    WakeUiThread();
    bool paused = false;
    for (;;) {
        const uint8_t command = threadCommand.load();
        if (command == Command::Run) {
            paused = false;
            TslDx8_Input_Dispatch();
            resumedAck.store(1);
            WakeUiThread();
            if (redrawRequest.exchange(0)) TslDx8_Frame_Render(threadMap);
        } else if (command == Command::Pause) {
            if (!paused) TslDx8_Input_Dispatch();
            paused = true;
            pausedAck.store(1);
            WakeUiThread();
        } else if (command == Command::Quit) {
            threadRunning.store(0);
            WakeUiThread();
            return false;
        }
        WaitForWork(command);
    }
}
