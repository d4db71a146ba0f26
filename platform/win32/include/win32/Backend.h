#pragma once
// How the window model meets a backend. The model (windows.h) owns every window's state; a backend presents it
// (GTK on a display, or nothing for tests) and feeds the user's input back in through the Feed calls below. The
// backend is chosen once at start-up.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace w32 {

// A message box as the model holds it while it is open. Texts are CP932.
struct MessageBoxInfo {
    uint64_t id = 0;
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0; // MB_ flags as given
};

class Backend {
  public:
    virtual ~Backend() = default;
    // UI thread: turns pending user input into Feed calls. Waits up to timeoutMs (-1: until woken) when nothing
    // is pending; 0 never waits.
    virtual void Pump(int timeoutMs) = 0;
    // Any thread: makes a waiting Pump return.
    virtual void WakeUp() = 0;
    // Any thread: milliseconds of the clock that timers run on.
    virtual uint64_t Now() = 0;
    // UI thread: present the window's current state (GetWindowInfo); the first call for a window creates it.
    virtual void Show(HWND hwnd) = 0;
    // UI thread: the window is being destroyed.
    virtual void Forget(HWND hwnd) = 0;
    // UI thread: a message box opens; the user's answer comes back through AnswerMessageBox. CloseMessageBox is
    // called once the box has ended, with the result MessageBoxA returns (answered, or closed by WM_QUIT).
    virtual void OpenMessageBox(const MessageBoxInfo& box) = 0;
    virtual void CloseMessageBox(uint64_t id, int result) = 0;
    // UI thread: hwnd now has the mouse capture (NULL: nobody).
    virtual void CaptureChanged(HWND hwnd) = 0;
};

// Makes the calling thread the UI thread and hands the model the backend. Once per process run (Stop ends it).
void Start(std::unique_ptr<Backend> backend);
// UI thread: forgets every window (without messages), class, timer, queued message, key state and message box,
// and drops the backend. Surfaces are detached.
void Stop();
bool Started();

// The program's instance handle, which GetModuleFileNameA knows.
HINSTANCE ProgramInstance();

// What a backend shows of a window. Any thread.
struct WindowInfo {
    bool exists = false;
    bool topLevel = false;
    bool visible = false;
    bool enabled = false;
    HWND parent = nullptr;
    std::string text; // CP932
    int clientWidth = 0;
    int clientHeight = 0;
};
WindowInfo GetWindowInfo(HWND hwnd);

// ---- Input from the backend (UI thread) --------------------------------------------------------------------------
// Positions are in the client pixels of hwnd, the top-level window the pointer is over (or grabbed by). Input for a
// disabled window, and pointer input outside the client area without capture, is dropped.

enum class MouseButton { Left, Right };
enum class ShowState { Normal, Minimized, Maximized };

// A key-down of a key that is already down is an auto-repeat. hwnd NULL: the active window.
void FeedKey(HWND hwnd, UINT virtKey, bool down);
void FeedMouseMove(HWND hwnd, int x, int y);
void FeedMouseButton(HWND hwnd, MouseButton button, bool down, int x, int y);
// The close box: queues WM_CLOSE.
void FeedClose(HWND hwnd);
// The client area now has this size: sends WM_SIZE (SIZE_MAXIMIZED while maximised, else SIZE_RESTORED) and
// resizes the surface. Nothing when the size is the same.
void FeedClientSize(HWND hwnd, int width, int height);
// Minimising sends WM_SIZE SIZE_MINIMIZED with 0 x 0 (the client area reads as empty meanwhile). Maximising,
// restoring, and leaving the minimised state send WM_SIZE with the type and the client size, which becomes
// width x height when those are not negative. Nothing when the state is the same.
void FeedShowState(HWND hwnd, ShowState state, int width = -1, int height = -1);
// The user starts or ends moving or sizing the window: WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE.
void FeedSizeMove(HWND hwnd, bool begin);
// The window the keys go to.
void FeedActive(HWND hwnd);
// The program's windows lost the keyboard: the keys still held are let go without messages (their key-ups go to
// another window), so GetKeyState does not report them held afterwards. Mouse buttons are kept.
void FeedFocusLost();
HWND ActiveWindow();
// The user answered an open box with one of its buttons (IDOK, IDYES, IDNO); 0 means the box was closed without
// choosing. False when the box is not open or has no such button.
bool AnswerMessageBox(uint64_t id, int result);

// ---- For the dialogs of the layer --------------------------------------------------------------------------------

// UI thread. Dispatches messages until done() holds, with the owner's top-level window disabled (its timers keep
// firing). WM_QUIT ends the loop early and is posted again for the outer loop; the result is then false.
bool RunModalLoop(HWND owner, const std::function<bool()>& done);

// Writes a message for the user of the program to stderr (UTF-8), prefixed with the program's name.
void Report(const std::string& utf8);

} // namespace w32
