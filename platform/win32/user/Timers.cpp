// Timers: set, replace and kill, and the WM_TIMER that a due timer makes when the queue is otherwise empty.

#include "Model.h"

#include <algorithm>
#include <climits>

using namespace w32;

namespace {

// Timers are keyed by both window and id, so the same id on two windows names two timers; thread
// timers are the ones whose hwnd is null.
std::vector<Timer>::iterator FindTimer(Model& m, HWND hwnd, UINT_PTR id)
{
    auto& timers = m.timers.timers;
    return std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

// The earliest due timer that the filter lets through (the first set among equals); end() when none is due.
std::vector<Timer>::iterator DueTimer(Model& m, const MessageFilter& filter, uint64_t now)
{
    auto& timers = m.timers.timers;
    auto best = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        // Timers not yet due, and those whose window or WM_TIMER the filter rules out, are never
        // candidates.
        if (it->due > now || !FilterMatchesLocked(m, filter, it->hwnd, WM_TIMER)) continue;
        // The strict comparison keeps the earlier entry on a tie, and entries stay in the vector
        // in the order they were first set.
        if (best == timers.end() || it->due < best->due) best = it;
    }
    return best;
}

} // namespace

bool w32::TakeTimerLocked(Model& m, const MessageFilter& filter, bool remove, uint64_t now, MSG* msg)
{
    const auto it = DueTimer(m, filter, now);
    if (it == m.timers.timers.end()) return false;
    *msg = MSG{it->hwnd, WM_TIMER, it->id, reinterpret_cast<LPARAM>(it->proc), static_cast<DWORD>(now), {}};
    // Moves due to the first tick after now, so late ticks give a single WM_TIMER: interval 100,
    // due 1000, now 1250 gives 250 / 100 * 100 + 100 = 300 and a new due of 1300. The divisor is
    // the interval SetTimer clamped.
    if (remove) it->due += (now - it->due) / it->interval * it->interval + it->interval; // missed ticks merge
    return true;
}

int w32::MsUntilTimerLocked(Model& m, const MessageFilter& filter, uint64_t now)
{
    // -1 stays only when no timer passes the filter; an overdue timer counts as 0 ms, and the
    // result is capped at INT_MAX.
    int64_t wait = -1;
    for (const Timer& t : m.timers.timers) {
        if (!FilterMatchesLocked(m, filter, t.hwnd, WM_TIMER)) continue;
        const int64_t left = t.due > now ? static_cast<int64_t>(t.due - now) : 0;
        if (wait < 0 || left < wait) wait = left;
    }
    return static_cast<int>(std::min<int64_t>(wait, INT_MAX));
}

void w32::KillTimersLocked(Model& m, HWND hwnd)
{
    // Removes every timer of that window at once.
    std::erase_if(m.timers.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool w32::TimerProcMatchesLocked(Model& m, HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    // True only when a timer with that window and id exists and holds exactly this procedure.
    const auto it = FindTimer(m, hwnd, id);
    return it != m.timers.timers.end() && it->proc == proc;
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc)
{
    RequireUiThread("SetTimer");
    const uint64_t now = UiNow();
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // A non-null window must exist; null sets a thread timer.
    if (hwnd && !FindWindowLocked(m, hwnd)) return 0;
    auto& timers = m.timers.timers;
    // Out-of-range intervals are pulled into the USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM range
    // rather than refused.
    const UINT interval = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A thread timer asked for with id 0 or an id not yet in use gets a fresh id; the loop skips 0
    // and ids already taken, so an existing thread id is only ever replaced.
    if (!hwnd && (id == 0 || FindTimer(m, nullptr, id) == timers.end())) {
        do id = ++m.timers.nextThreadTimerId;
        while (id == 0 || FindTimer(m, nullptr, id) != timers.end());
    }
    auto it = FindTimer(m, hwnd, id);
    // A new timer goes to the end; setting an existing one again keeps its place but takes the new
    // interval and procedure and restarts its countdown from now.
    if (it == timers.end()) it = timers.insert(timers.end(), Timer{hwnd, id, 0, nullptr, 0});
    it->interval = interval;
    it->proc = timerProc;
    it->due = now + interval;
    // Window timers report 1; thread timers report the id they got, which the caller needs to kill
    // them.
    return hwnd ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    RequireUiThread("KillTimer");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const auto it = FindTimer(m, hwnd, id);
    if (it == m.timers.timers.end()) return FALSE;
    m.timers.timers.erase(it);
    return TRUE;
}

DWORD WINAPI GetTickCount()
{
    // The clock is cut to 32 bits, so the count wraps as a DWORD does.
    return static_cast<DWORD>(AnyThreadNow());
}
