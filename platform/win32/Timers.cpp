// Timers: set, replace and kill, and the WM_TIMER that a due timer makes when the queue is otherwise empty.

#include "Model.h"

#include <algorithm>
#include <thread> // durations and clocks: <chrono> itself does not build with the CP932 execution charset
#include <climits>

using namespace w32;

namespace {

// Keeps timers keyed by window and id, in m.timers in the order they were set. SetTimer adds or
// replaces a timer. Timers with no window get ids counted up from nextThreadTimerId. With the lock
// held, the message pump calls TakeTimerLocked to turn the earliest due timer that its filter
// accepts into a WM_TIMER, and MsUntilTimerLocked to learn how long it may wait. Times are backend
// milliseconds from Now. Taking a timer's message reschedules the timer instead of removing it.
std::vector<Timer>::iterator FindTimer(Model& m, HWND hwnd, UINT_PTR id)
{
    return std::find_if(m.timers.begin(), m.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

// The earliest due timer that the filter lets through (the first set among equals); end() when none is due.
std::vector<Timer>::iterator DueTimer(Model& m, const MessageFilter& filter, uint64_t now)
{
    auto best = m.timers.end();
    for (auto it = m.timers.begin(); it != m.timers.end(); ++it) {
        // Skips timers not yet due and those the filter rejects.
        if (it->due > now || !FilterMatchesLocked(m, filter, it->hwnd, WM_TIMER)) continue;
        if (best == m.timers.end() || it->due < best->due) best = it;
    }
    return best;
}

} // namespace

bool w32::TakeTimerLocked(Model& m, const MessageFilter& filter, bool remove, MSG* msg)
{
    const uint64_t now = m.backend->Now();
    const auto it = DueTimer(m, filter, now);
    if (it == m.timers.end()) return false;
    *msg = MSG{it->hwnd, WM_TIMER, it->id, reinterpret_cast<LPARAM>(it->proc), static_cast<DWORD>(now), {}};
    // Example: interval 100, due 1000, now 1250 gives 250/100*100+100, so the timer is next due at
    // 1300. The ticks missed at 1100 and 1200 yield this one message. A peek leaves due as it was.
    if (remove) it->due += (now - it->due) / it->interval * it->interval + it->interval; // missed ticks merge
    return true;
}

int w32::MsUntilTimerLocked(Model& m, const MessageFilter& filter)
{
    const uint64_t now = m.backend->Now();
    int64_t wait = -1;
    for (const Timer& t : m.timers) {
        if (!FilterMatchesLocked(m, filter, t.hwnd, WM_TIMER)) continue;
        // An overdue timer counts as 0, meaning no wait.
        const int64_t left = t.due > now ? static_cast<int64_t>(t.due - now) : 0;
        if (wait < 0 || left < wait) wait = left;
    }
    // Stays -1 when no timer passes the filter; long waits are capped at INT_MAX.
    return static_cast<int>(std::min<int64_t>(wait, INT_MAX));
}

void w32::KillTimersLocked(Model& m, HWND hwnd)
{
    std::erase_if(m.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool w32::TimerProcMatchesLocked(Model& m, HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    const auto it = FindTimer(m, hwnd, id);
    return it != m.timers.end() && it->proc == proc;
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc)
{
    RequireUiThread("SetTimer");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (hwnd && !FindWindowLocked(m, hwnd)) return 0;
    // Clamping keeps interval at or above USER_TIMER_MINIMUM, so the division in TakeTimerLocked
    // never divides by zero.
    const UINT interval = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A thread timer keeps its id only when replacing an existing thread timer with that id;
    // otherwise it gets a fresh id that is neither 0 nor in use.
    if (!hwnd && (id == 0 || FindTimer(m, nullptr, id) == m.timers.end())) {
        do id = ++m.nextThreadTimerId;
        while (id == 0 || FindTimer(m, nullptr, id) != m.timers.end());
    }
    auto it = FindTimer(m, hwnd, id);
    // New timers go at the end, which keeps the order they were set in.
    if (it == m.timers.end()) it = m.timers.insert(m.timers.end(), Timer{hwnd, id, 0, nullptr, 0});
    it->interval = interval;
    it->proc = timerProc;
    // Replacing a timer restarts its countdown from now.
    it->due = m.backend->Now() + interval;
    return hwnd ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    RequireUiThread("KillTimer");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const auto it = FindTimer(m, hwnd, id);
    if (it == m.timers.end()) return FALSE;
    m.timers.erase(it);
    return TRUE;
}

DWORD WINAPI GetTickCount()
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // Before a backend exists, the steady clock's milliseconds are used, cut to 32 bits.
    if (m.backend) return static_cast<DWORD>(m.backend->Now());
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
