// Threads and their handles: start, exit code, wait, close, sleep.

#include "win32/Backend.h"

#include <memory>
#include <mutex>

#include <thread> // durations and clocks: <chrono> itself does not build with the CP932 execution charset
#include <condition_variable>
#include <exception>
#include <unordered_map>

namespace {

// Shared by the running thread and every waiter through shared_ptr, so it outlives CloseHandle
// while the thread still runs. exitCode reads STILL_ACTIVE until the thread's procedure returns.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
};

std::mutex g_handlesMutex;
uintptr_t g_nextHandle = 0;

std::unordered_map<HANDLE, std::shared_ptr<ThreadState>>& Handles()
{
    static std::unordered_map<HANDLE, std::shared_ptr<ThreadState>> handles;
    return handles;
}

// The shared_ptr is copied under the lock, so the state stays alive after the lock is dropped even
// if CloseHandle erases the entry meanwhile.
std::shared_ptr<ThreadState> FindThread(HANDLE handle)
{
    std::lock_guard lock(g_handlesMutex);
    const auto it = Handles().find(handle);
    return it == Handles().end() ? nullptr : it->second;
}

void RunThread(const std::shared_ptr<ThreadState>& state, LPTHREAD_START_ROUTINE proc, LPVOID param)
{
    DWORD code = 0;
    try {
        code = proc(param);
    } catch (...) {
        w32::Report("a thread ended with an exception");
        std::terminate();
    }
    // Both fields change under the state's mutex before the notification, so a waiter's predicate
    // sees done and exitCode together.
    std::lock_guard lock(state->mutex);
    state->exitCode = code;
    state->done = true;
    state->ended.notify_all();
}

} // namespace

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE proc, LPVOID param,
                           DWORD creationFlags, LPDWORD threadId)
{
    // Only immediate start is supported: any creation flag is refused.
    if (!proc || creationFlags != 0) return nullptr;
    auto state = std::make_shared<ThreadState>();
    HANDLE handle = nullptr;
    {
        std::lock_guard lock(g_handlesMutex);
        // Handles run 0x1004, 0x1008, and on. The entry is registered before the thread starts, so
        // the handle is valid at once and can be erased if the start throws.
        handle = reinterpret_cast<HANDLE>(0x1000 + 4 * (++g_nextHandle));
        Handles().emplace(handle, state);
    }
    try {
        // The thread is detached and never joined; waiting goes through the state's condition
        // variable.
        std::thread(RunThread, state, proc, param).detach();
    } catch (const std::exception&) {
        std::lock_guard lock(g_handlesMutex);
        Handles().erase(handle);
        return nullptr;
    }
    // The thread id is the handle's numeric value.
    if (threadId) *threadId = static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle));
    return handle;
}

BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    const auto state = FindThread(thread);
    if (!state || !exitCode) return FALSE;
    std::lock_guard lock(state->mutex);
    *exitCode = state->exitCode;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const auto state = FindThread(handle);
    if (!state) return WAIT_FAILED;
    std::unique_lock lock(state->mutex);
    // The predicate makes spurious wake-ups harmless; a timeout of 0 only checks whether the
    // thread is done.
    if (milliseconds == INFINITE) {
        state->ended.wait(lock, [&] { return state->done; });
        return WAIT_OBJECT_0;
    }
    const bool done = state->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state->done; });
    return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    std::lock_guard lock(g_handlesMutex);
    // Dropping the entry only releases this handle's reference: the thread keeps running, and an
    // unknown or already closed handle answers FALSE.
    return Handles().erase(handle) != 0;
}

void WINAPI Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
