// The message queue and loop: posting and sending, taking messages in queue order, dispatching, quitting, and the
// modal loop that message boxes and dialogs run.

#include "Model.h"

using namespace w32;

namespace {

bool TakePostedLocked(Model& m, const MessageFilter& filter, bool remove, MSG* msg)
{
    MessageQueue& q = m.queue;
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!FilterMatchesLocked(m, filter, it->hwnd, it->message)) continue;
        *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    return false;
}

// Takes (or, without remove, looks at) the next message the program posted.
bool TakePosted(const MessageFilter& filter, bool remove, MSG* msg)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return TakePostedLocked(m, filter, remove, msg);
}

// Takes (or, without remove, looks at) the next message in queue order: posted, input, quit, timer.
bool TakeMessage(const MessageFilter& filter, bool remove, MSG* msg)
{
    const uint64_t now = UiNow();
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    MessageQueue& q = m.queue;
    if (TakePostedLocked(m, filter, remove, msg)) return true;
    for (auto it = q.input.begin(); it != q.input.end();) {
        MSG routed;
        if (!RouteInputLocked(m, *it, &routed)) { // nowhere to go: dropped, but the key it presses still counts
            ApplyKeyLocked(m, it->vk, it->down);
            if (it->msg.message == WM_DROPFILES) m.drops.drops.erase(reinterpret_cast<HDROP>(it->msg.wParam));
            it = q.input.erase(it);
            continue;
        }
        if (!FilterMatchesLocked(m, filter, routed.hwnd, routed.message)) {
            ++it;
            continue;
        }
        *msg = routed;
        if (remove) {
            ApplyKeyLocked(m, it->vk, it->down);
            m.keys.messagePointerWindow = it->pointerWindow;
            m.keys.messagePointer = it->msg.pt;
            q.input.erase(it);
        }
        return true;
    }
    if (q.quitPending && !filter.hwnd && FilterMatchesLocked(m, filter, nullptr, WM_QUIT)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(now), {}};
        if (remove) q.quitPending = false;
        return true;
    }
    return TakeTimerLocked(m, filter, remove, now, msg);
}

int WaitTime(const MessageFilter& filter)
{
    const uint64_t now = UiNow();
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return MsUntilTimerLocked(m, filter, now);
}

// Shows the changes made so far, then lets the backend take in input (waiting up to timeoutMs).
void PumpBackend(int timeoutMs)
{
    PresentChanges();
    UiBackend().Pump(timeoutMs);
}

} // namespace

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const DWORD now = static_cast<DWORD>(AnyThreadNow());
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        if (!m.started || (hwnd && !FindWindowLocked(m, hwnd))) return FALSE;
        PostLocked(m, MSG{hwnd, msg, wParam, lParam, now, {}});
    }
    WakeUiThread();
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("SendMessageA");
    return CallWindow(hwnd, msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    RequireUiThread("PostQuitMessage");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    m.queue.quitPending = true;
    m.queue.quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax)
{
    RequireUiThread("GetMessageA");
    if (!msg) return -1;
    const MessageFilter filter{hwnd, msgFilterMin, msgFilterMax};
    for (;;) {
        if (hwnd && !IsWindow(hwnd)) return -1;
        if (TakeMessage(filter, true, msg)) return msg->message != WM_QUIT;
        PumpBackend(WaitTime(filter));
    }
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg)
{
    RequireUiThread("PeekMessageA");
    if (!msg) return FALSE;
    const MessageFilter filter{hwnd, msgFilterMin, msgFilterMax};
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    // What the program posted comes before any input, as GetMessageA takes it: input that the backend acts on as it
    // is pumped (a click on the menu bar, which GTK opens the menu for) waits until the posted messages are taken.
    if (TakePosted(filter, remove, msg)) return TRUE;
    PumpBackend(0);
    return TakeMessage(filter, remove, msg);
}

BOOL WINAPI WaitMessage()
{
    RequireUiThread("WaitMessage");
    const MessageFilter all;
    MSG msg;
    while (!TakeMessage(all, false, &msg)) PumpBackend(WaitTime(all));
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    RequireUiThread("DispatchMessageA");
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        {
            Model& m = TheModel();
            std::lock_guard lock(m.mutex);
            if (!TimerProcMatchesLocked(m, msg->hwnd, msg->wParam, proc)) return 0; // killed, or not ours
        }
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    if (msg->message == kGestureWindowHelp || msg->message == kGestureMenuHelp) return DispatchHelp(*msg);
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        if (InEndedDialogLocked(m, msg->hwnd)) return 0; // the dialog is closing: nothing more reaches it
    }
    return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void w32::PostLocked(Model& m, const MSG& msg)
{
    m.queue.posted.push_back(msg);
    ++m.queue.queued;
}

uint64_t w32::QueuedSoFar()
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return m.queue.queued;
}

bool w32::RunModalLoop(HWND owner, const std::function<bool()>& done)
{
    RequireUiThread("RunModalLoop");
    HWND top = nullptr;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        top = TopLevelLocked(m, owner);
    }
    const bool disable = top && IsWindowEnabled(top);
    if (disable) EnableWindow(top, FALSE);
    bool ended = true;
    MSG msg;
    while (!done()) {
        if (GetMessageA(&msg, nullptr, 0, 0) == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            ended = false;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (disable && IsWindow(top)) EnableWindow(top, TRUE);
    return ended;
}
