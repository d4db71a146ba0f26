// User input from the backend turned into queued messages, the key state, mouse capture, sizing and the close box.

#include "Model.h"

#include <algorithm>

using namespace w32;

namespace {

bool IsDown(const std::array<uint8_t, 256>& keys, UINT vk)
{
    // Masking with 0xFF keeps any virtual-key value inside the 256-entry table.
    return (keys[vk & 0xFF] & kKeyDown) != 0;
}

WPARAM MouseKeysLocked(Model& m)
{
    WPARAM keys = 0;
    if (IsDown(m.keys.async, VK_LBUTTON)) keys |= MK_LBUTTON;
    if (IsDown(m.keys.async, VK_RBUTTON)) keys |= MK_RBUTTON;
    if (IsDown(m.keys.async, VK_SHIFT)) keys |= MK_SHIFT;
    if (IsDown(m.keys.async, VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

// Changes only the down bit, keeping the toggled bit and any others.
void SetAsyncLocked(Model& m, UINT vk, bool down)
{
    uint8_t& state = m.keys.async[vk & 0xFF];
    state = down ? (state | kKeyDown) : (state & ~kKeyDown);
}

// The capture window, with (x, y) in hwnd's client area turned into its client pixels; NULL when it belongs to
// another top-level window.
HWND CaptureTargetLocked(Model& m, HWND hwnd, int& x, int& y)
{
    // A window capturing itself needs no conversion.
    if (m.windows.capture == hwnd) return hwnd;
    // Only windows of the same top-level window share a coordinate origin here.
    if (TopLevelLocked(m, m.windows.capture) != TopLevelLocked(m, hwnd)) return nullptr;
    // Subtracts the capture window's origin: with its origin at (30, 40) a point at (50, 50)
    // becomes (20, 10), and points outside the capture window come out negative or past its size.
    const POINT origin = OriginInTopLevelLocked(m, m.windows.capture);
    x -= origin.x;
    y -= origin.y;
    return m.windows.capture;
}

bool InClientAreaLocked(Model& m, HWND hwnd, int x, int y)
{
    const Window* w = FindWindowLocked(m, hwnd);
    // A minimized window has no client area, and the right and bottom edges lie outside: x runs
    // from 0 to width - 1.
    if (!w || w->showState == ShowState::Minimized) return false;
    return x >= 0 && y >= 0 && x < w->width && y < w->height;
}

void SetPointLocked(Model& m, InputMessage& in, int x, int y)
{
    in.at = POINT{x, y};
    // inClient decides in RouteInputLocked whether an uncaptured pointer message is delivered.
    in.inClient = InClientAreaLocked(m, in.msg.hwnd, x, y);
}

bool IsKeyboardInput(UINT message)
{
    // The range WM_KEYDOWN to WM_SYSKEYUP also covers WM_CHAR and the other character messages;
    // the help gesture is counted with the keys so it is routed to the active window.
    return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) || message == kGestureWindowHelp;
}

bool IsPointerInput(UINT message)
{
    // Covers moves and the left and right button messages.
    return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
}

void SendSize(HWND hwnd, WPARAM type, int width, int height)
{
    // Sent straight to the window procedure, not queued.
    CallWindow(hwnd, WM_SIZE, type, MAKELPARAM(width, height));
}

} // namespace

InputMessage& w32::QueueInputLocked(Model& m, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT vk, bool down,
                                    DWORD now)
{
    // The message records the pointer position and window at the moment it is queued; the returned
    // entry lets callers fill in its point.
    ++m.queue.queued;
    return m.queue.input.emplace_back(
        InputMessage{MSG{hwnd, message, wParam, lParam, now, m.keys.pointer}, vk, down, m.keys.pointerWindow, {}});
}

bool w32::RouteInputLocked(Model& m, const InputMessage& in, MSG* msg)
{
    *msg = in.msg;
    if (IsKeyboardInput(msg->message)) {
        // The keys go where the user types when the program takes them: keys typed before a dialog shows are the
        // dialog's, whose manager answers them for its controls (F1 included: the window-help gesture is not its).
        if (FindWindowLocked(m, m.windows.active)) msg->hwnd = m.windows.active;
        const Window* w = FindWindowLocked(m, msg->hwnd);
        // The help gesture is never delivered to a dialog.
        if (msg->message == kGestureWindowHelp && w && w->dialog) return false;
    } else if (IsPointerInput(msg->message)) {
        int x = in.at.x, y = in.at.y;
        // With a capture set, pointer messages go to the capture window, or nowhere if it belongs
        // to another top-level window; without one, a point outside the client area is not
        // delivered.
        if (m.windows.capture)
            msg->hwnd = CaptureTargetLocked(m, in.msg.hwnd, x, y);
        else if (!in.inClient)
            msg->hwnd = nullptr;
        // lParam carries the point as converted for the target.
        msg->lParam = MAKELPARAM(x, y);
    }
    // false means the message is dropped.
    return msg->hwnd && InputEnabledLocked(m, msg->hwnd);
}

void w32::FeedKey(HWND hwnd, UINT virtKey, bool down)
{
    RequireUiThread("FeedKey");
    // Only virtual keys 1 to 255 are accepted.
    if (virtKey == 0 || virtKey > 0xFF) return;
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (!hwnd) hwnd = m.windows.active;
    const bool wasDown = IsDown(m.keys.async, virtKey);
    SetAsyncLocked(m, virtKey, down);
    // Alt released with no other key or button pressed since it went down counts as a system key:
    // Alt down, Alt up gives WM_SYSKEYDOWN then WM_SYSKEYUP, while Alt down, F down, Alt up ends
    // with a plain WM_KEYUP, since Alt is no longer down and the last key pressed is F.
    const bool altAlone = !down && virtKey == VK_MENU && m.keys.aloneAsync == VK_MENU;
    // Remembers the last key newly pressed; autorepeat does not change it.
    if (down && !wasDown) m.keys.aloneAsync = virtKey;
    const bool system = IsDown(m.keys.async, VK_MENU) || virtKey == VK_F10 || altAlone;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, bit 30 when the key was already down, bit 31 on release: releasing a held
    // key gives 0xC0000001.
    DWORD bits = 1; // repeat count
    if (wasDown) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    // With no window given and none active, the key goes to ApplyKeyLocked instead of the queue.
    if (!hwnd) {
        ApplyKeyLocked(m, virtKey, down);
        return;
    }
    QueueInputLocked(m, hwnd, message, virtKey, static_cast<LPARAM>(bits), virtKey, down, now);
    // F1 asks for help; a dialog's own manager answers it there.
    if (virtKey == VK_F1 && down && !wasDown) QueueInputLocked(m, hwnd, kGestureWindowHelp, 0, 0, 0, false, now);
}

void w32::FeedMouseMove(HWND hwnd, int x, int y)
{
    RequireUiThread("FeedMouseMove");
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    m.keys.pointerWindow = hwnd;
    m.keys.pointer = POINT{x, y};
    const WPARAM keys = MouseKeysLocked(m);
    auto& input = m.queue.input;
    // Like the desktop, keep only the latest of several waiting moves.
    if (!input.empty()) {
        InputMessage& last = input.back();
        // The button flags must match too, so a move after a button change stays a separate
        // message and the order around presses is kept.
        if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == hwnd && last.msg.wParam == keys) {
            SetPointLocked(m, last, x, y);
            // The merged move takes the newest position and time.
            last.msg.pt = m.keys.pointer;
            last.msg.time = now;
            return;
        }
    }
    SetPointLocked(m, QueueInputLocked(m, hwnd, WM_MOUSEMOVE, keys, 0, 0, false, now), x, y);
}

void w32::FeedMouseButton(HWND hwnd, MouseButton button, bool down, int x, int y)
{
    RequireUiThread("FeedMouseButton");
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const bool left = button == MouseButton::Left;
    const UINT vk = left ? VK_LBUTTON : VK_RBUTTON;
    SetAsyncLocked(m, vk, down);
    // A button press also counts as the last key pressed, so it spoils a lone Alt.
    if (down) m.keys.aloneAsync = vk;
    const UINT message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    // The flags are read after the state change, so WM_LBUTTONDOWN carries MK_LBUTTON and
    // WM_LBUTTONUP does not.
    SetPointLocked(m, QueueInputLocked(m, hwnd, message, MouseKeysLocked(m), 0, vk, down, now), x, y);
}

void w32::FeedClose(HWND hwnd)
{
    RequireUiThread("FeedClose");
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // Only windows the model knows get WM_CLOSE.
    if (FindWindowLocked(m, hwnd)) QueueInputLocked(m, hwnd, WM_CLOSE, 0, 0, 0, false, now);
}

void w32::FeedClientSize(HWND hwnd, int width, int height)
{
    RequireUiThread("FeedClientSize");
    Model& m = TheModel();
    WPARAM type = SIZE_RESTORED;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        // Unknown windows and unchanged sizes send nothing.
        if (!w || (w->width == width && w->height == height)) return;
        // Negative sizes are stored as 0.
        w->width = std::max(width, 0);
        w->height = std::max(height, 0);
        if (w->surface) w->surface->Resize(w->width, w->height);
        // The new size is kept; FeedShowState sends it when the window is restored or maximized.
        if (w->showState == ShowState::Minimized) return; // reported when the window comes back
        type = w->showState == ShowState::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    }
    // WM_SIZE goes out after the lock is released.
    SendSize(hwnd, type, width, height);
}

void w32::FeedShowState(HWND hwnd, ShowState state, int width, int height)
{
    RequireUiThread("FeedShowState");
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w || w->showState == state) return;
        w->showState = state;
        // A negative width or height keeps the stored size.
        if (width >= 0 && height >= 0 && (width != w->width || height != w->height)) {
            w->width = width;
            w->height = height;
            if (w->surface) w->surface->Resize(width, height);
        }
        width = w->width;
        height = w->height;
    }
    switch (state) {
    case ShowState::Minimized:
        // A minimized window reports a size of 0 by 0.
        SendSize(hwnd, SIZE_MINIMIZED, 0, 0);
        break;
    case ShowState::Maximized:
        SendSize(hwnd, SIZE_MAXIMIZED, width, height);
        break;
    case ShowState::Normal:
        SendSize(hwnd, SIZE_RESTORED, width, height);
        break;
    }
}

void w32::FeedSizeMove(HWND hwnd, bool begin)
{
    RequireUiThread("FeedSizeMove");
    // Called at once rather than queued.
    CallWindow(hwnd, begin ? WM_ENTERSIZEMOVE : WM_EXITSIZEMOVE, 0, 0);
}

void w32::FeedActive(HWND hwnd)
{
    RequireUiThread("FeedActive");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (FindWindowLocked(m, hwnd)) m.windows.active = hwnd;
}

void w32::FeedFocusLost()
{
    RequireUiThread("FeedFocusLost");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    for (UINT vk = 0; vk < m.keys.async.size(); ++vk) {
        // Mouse buttons keep their state; every other key loses its down bit in both the async and
        // sync tables, while toggle bits stay.
        if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) continue;
        m.keys.async[vk] &= ~kKeyDown;
        m.keys.sync[vk] &= ~kKeyDown;
    }
    // Resetting the lone keys means an Alt held across the focus loss does not count as a lone Alt
    // when it is released.
    m.keys.aloneAsync = m.keys.aloneSync = 0;
}

HWND w32::ActiveWindow()
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return m.windows.active;
}

SHORT WINAPI GetKeyState(int virtKey)
{
    RequireUiThread("GetKeyState");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // Reads the sync table, not the async one that the Feed functions update.
    const uint8_t state = m.keys.sync[static_cast<unsigned>(virtKey) & 0xFF];
    // A down key sets 0x8000, so the SHORT is negative; a toggled key sets bit 0.
    return static_cast<SHORT>(((state & kKeyDown) ? 0x8000 : 0) | ((state & kKeyToggled) ? 1 : 0));
}

HWND WINAPI SetCapture(HWND hwnd)
{
    RequireUiThread("SetCapture");
    Model& m = TheModel();
    HWND previous = nullptr;
    {
        std::lock_guard lock(m.mutex);
        // An unknown window leaves the capture as it was and returns NULL.
        if (!FindWindowLocked(m, hwnd)) return nullptr;
        previous = m.windows.capture;
        m.windows.capture = hwnd;
    }
    // Capturing the same window again does not notify the backend.
    if (previous == hwnd) return previous;
    PresentChanges(); // the backend knows the window before it grabs the pointer for it
    UiBackend().CaptureChanged(hwnd);
    return previous;
}

BOOL WINAPI ReleaseCapture()
{
    RequireUiThread("ReleaseCapture");
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        // Releasing when nothing is captured skips the backend.
        if (!m.windows.capture) return TRUE;
        m.windows.capture = nullptr;
    }
    UiBackend().CaptureChanged(nullptr);
    return TRUE;
}

HWND WINAPI GetCapture()
{
    RequireUiThread("GetCapture");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return m.windows.capture;
}
