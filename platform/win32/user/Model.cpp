// The model's life: start, stop, the UI-thread rule, presenting changes and the helpers every part uses.

#include "Model.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread> // durations and clocks: <chrono> itself does not build with the CP932 execution charset

namespace w32 {

namespace {
// Its address serves as the program's HINSTANCE.
HINSTANCE__ g_instance{};

void RegisterBuiltInClassesLocked(Model& m)
{
    // The dialog class is registered first, followed by one class for each control, each keeping
    // its ControlClass.
    m.windows.classes.push_back(DialogWindowClass());
    for (const ControlClass* control : ControlClasses()) {
        WindowClass cls;
        cls.name = control->name;
        cls.proc = control->proc;
        cls.control = control;
        m.windows.classes.push_back(cls);
    }
}
} // namespace

Model& TheModel()
{
    // A single model for the whole process, created on first use.
    static Model model;
    return model;
}

HINSTANCE ProgramInstance()
{
    return &g_instance;
}

void Report(const std::string& utf8)
{
    // program_invocation_short_name is glibc's name for the running program.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, utf8.c_str());
}

// Aborts when called before Start, or from any thread but the one that called Start.
void RequireUiThread(const char* function)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (!m.started) {
        Report(std::string(function) + " was called before the window system was started (w32::Start)");
        std::abort();
    }
    if (std::this_thread::get_id() != m.uiThread) {
        Report(std::string(function) + " belongs to the UI thread and was called from another thread");
        std::abort();
    }
}

Backend& UiBackend()
{
    return *TheModel().backend;
}

uint64_t UiNow()
{
    return TheModel().backend->Now();
}

uint64_t AnyThreadNow()
{
    Model& m = TheModel();
    // The shared lock keeps Start and Stop from swapping the backend during the call. Without a
    // backend the time is steady_clock milliseconds.
    std::shared_lock lock(m.backendMutex);
    if (m.backend) return m.backend->Now();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void WakeUiThread()
{
    Model& m = TheModel();
    std::shared_lock lock(m.backendMutex);
    if (m.backend) m.backend->WakeUp();
}

void Start(std::unique_ptr<Backend> backend)
{
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        // A second Start without a Stop in between aborts.
        if (m.started) {
            Report("the window system was started twice");
            std::abort();
        }
        m.started = true;
        m.uiThread = std::this_thread::get_id();
        RegisterBuiltInClassesLocked(m);
    }
    // The backend is set under the exclusive backend lock, which AnyThreadNow and WakeUiThread
    // take shared.
    std::unique_lock hooks(m.backendMutex);
    m.backend = std::move(backend);
}

void Stop()
{
    RequireUiThread("w32::Stop");
    Model& m = TheModel();
    std::vector<HWND> windows;
    {
        std::lock_guard lock(m.mutex);
        // The handles are collected under the lock, and the backend is called only after the lock
        // is released.
        for (const auto& [hwnd, w] : m.windows.windows) windows.push_back(hwnd);
    }
    for (HWND hwnd : windows) {
        m.backend->Forget(hwnd);
        plat::DetachSurface(hwnd);
    }
    {
        std::lock_guard lock(m.mutex);
        // With started false, every API call that requires the UI thread aborts until Start runs
        // again.
        m.started = false;
        m.windows = {};
        m.queue = {};
        m.timers = {};
        m.keys = {};
        m.prompts = {};
        m.drops = {};
        m.menus = {};
        m.icons = {};
    }
    std::unique_ptr<Backend> backend;
    {
        std::unique_lock hooks(m.backendMutex);
        backend = std::move(m.backend);
    }
    // The backend is destroyed after both locks are released.
    backend.reset(); // outside the locks: a backend may tear down widgets
}

WindowInfo GetWindowInfo(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    WindowInfo info;
    const Window* w = FindWindowLocked(m, hwnd);
    if (!w) return info;
    info.exists = true;
    info.topLevel = w->parent == nullptr;
    info.visible = w->visible;
    info.enabled = w->enabled;
    info.parent = w->parent;
    info.text = w->text;
    const bool minimized = w->showState == ShowState::Minimized;
    // A minimized window reports a client size of zero.
    info.clientWidth = minimized ? 0 : w->width;
    info.clientHeight = minimized ? 0 : w->height;
    return info;
}

Window* FindWindowLocked(Model& m, HWND hwnd)
{
    const auto it = m.windows.windows.find(hwnd);
    return it == m.windows.windows.end() ? nullptr : &it->second;
}

HWND TopLevelLocked(Model& m, HWND hwnd)
{
    const Window* w = FindWindowLocked(m, hwnd);
    while (w && w->parent) w = FindWindowLocked(m, w->parent);
    return w ? w->hwnd : nullptr;
}

POINT OriginInTopLevelLocked(Model& m, HWND hwnd)
{
    POINT origin{0, 0};
    // Sums the offsets of the window and each ancestor below the top level: a child at (10,5)
    // inside a child at (3,4) gives (13,9).
    for (const Window* w = FindWindowLocked(m, hwnd); w && w->parent; w = FindWindowLocked(m, w->parent)) {
        origin.x += w->x;
        origin.y += w->y;
    }
    return origin;
}

bool InputEnabledLocked(Model& m, HWND hwnd)
{
    // False if the window or any ancestor is disabled; an unknown window also gives false.
    for (const Window* w = FindWindowLocked(m, hwnd); w; w = FindWindowLocked(m, w->parent))
        if (!w->enabled) return false;
    return FindWindowLocked(m, hwnd) != nullptr;
}

bool FilterMatchesLocked(Model& m, const MessageFilter& filter, HWND hwnd, UINT message)
{
    // A range of 0 to 0 takes every message. A window filter matches that window and all its
    // descendants.
    if ((filter.min != 0 || filter.max != 0) && (message < filter.min || message > filter.max)) return false;
    if (!filter.hwnd) return true;
    for (const Window* w = FindWindowLocked(m, hwnd); w; w = FindWindowLocked(m, w->parent))
        if (w->hwnd == filter.hwnd) return true;
    return false;
}

void ApplyKeyLocked(Model& m, UINT vk, bool down)
{
    // Only virtual keys 1 to 255 are tracked.
    if (vk == 0 || vk > 0xFF) return;
    uint8_t& state = m.keys.sync[vk];
    if (down && !(state & kKeyDown)) { // auto-repeats change neither
        // Each fresh press flips the toggled bit. aloneSync records the key only when no other
        // modifier is held; otherwise it is cleared.
        state ^= kKeyToggled;
        bool modifierHeld = false;
        for (const UINT modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
            if (modifier != vk && (m.keys.sync[modifier] & kKeyDown)) modifierHeld = true;
        m.keys.aloneSync = modifierHeld ? 0 : vk;
    }
    state = down ? (state | kKeyDown) : (state & ~kKeyDown);
}

bool MenuKeyReleasedLocked(Model& m, UINT vk)
{
    // True only when Alt or F10 was the last key freshly pressed with no other modifier held; it
    // is cleared, so one press answers true only once.
    const bool released = (vk == VK_MENU || vk == VK_F10) && m.keys.aloneSync == vk;
    if (released) m.keys.aloneSync = 0;
    return released;
}

void MarkChangedLocked(Model& m, HWND hwnd)
{
    // The revision belongs to the window itself, while the dirty set holds its top-level window,
    // which is what the backend is shown.
    if (Window* w = FindWindowLocked(m, hwnd)) ++w->revision;
    if (const HWND top = TopLevelLocked(m, hwnd)) m.windows.dirty.insert(top);
}

bool InEndedDialogLocked(Model& m, HWND hwnd)
{
    const Window* top = FindWindowLocked(m, TopLevelLocked(m, hwnd));
    return top && top->dialog && top->dialog->ended;
}

void PresentChanges()
{
    Model& m = TheModel();
    std::set<HWND> dirty;
    {
        std::lock_guard lock(m.mutex);
        // Swapping empties the shared set under the lock, so windows marked while the backend
        // shows these ones land in a fresh set for the next call.
        dirty.swap(m.windows.dirty);
    }
    for (HWND hwnd : dirty) {
        const WindowView view = GetWindowView(hwnd);
        if (view.hwnd) m.backend->Show(view);
    }
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Model& m = TheModel();
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(m.mutex);
        if (const Window* w = FindWindowLocked(m, hwnd)) proc = w->proc;
    }
    // The procedure runs without the lock, so it can call back into the API; an unknown window
    // gives 0.
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

HWND NewWindowHandle()
{
    static std::atomic<uintptr_t> next{0};
    // Handles start at 0x10010 and go up by 0x10; Stop does not reset the counter.
    return reinterpret_cast<HWND>(0x10000 + 0x10 * (++next));
}

} // namespace w32
