#pragma once
// The window model's state and the helpers its parts share. Internal to the layer.

#include "WindowSurface.h"
#include "win32/Backend.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace w32 {

struct WindowClass {
    std::string name; // CP932, as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName; // the class menu by name, or
    WORD menuId = 0;      // by number
};

struct Window {
    HWND hwnd = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows only
    HMENU menu = nullptr;  // a top-level window's menu, or a child's id
    HINSTANCE instance = nullptr;
    std::string text;          // CP932
    int x = 0, y = 0;          // a child's position in its parent's client area
    int width = 0, height = 0; // client size; kept while minimised (the client area then reads as empty)
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    ShowState showState = ShowState::Normal;
    std::shared_ptr<plat::WindowSurface> surface; // top-level windows
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
};

// Queued user input and the key it presses or releases once the program takes it (vk 0: none).
struct InputMessage {
    MSG msg{};
    UINT vk = 0;
    bool down = false;
};

struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0, max = 0;
};

struct OpenBox {
    MessageBoxInfo info;
    int result = 0; // 0 while open
};

constexpr uint8_t kKeyDown = 0x80, kKeyToggled = 0x01;

struct Model {
    std::mutex mutex; // guards everything below; never held while a window procedure or a backend hook runs
    bool started = false;
    std::thread::id uiThread;
    std::unique_ptr<Backend> backend; // written on the UI thread under the lock

    std::vector<WindowClass> classes;
    std::map<HWND, Window> windows;

    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    bool quitPending = false;
    int quitCode = 0;

    std::vector<Timer> timers; // in the order they were set
    UINT_PTR nextThreadTimerId = 0x7F00;

    std::array<uint8_t, 256> asyncKeys{}; // as the user works the keys and buttons
    std::array<uint8_t, 256> syncKeys{};  // as of the last message taken from the queue (GetKeyState)
    HWND capture = nullptr;
    HWND active = nullptr;

    std::vector<OpenBox> boxes; // innermost last
    uint64_t nextBoxId = 1;
};

Model& TheModel();

// Ends the program with a message when the layer is not started or the caller is not the UI thread.
void RequireUiThread(const char* function);
// UI thread only.
Backend& UiBackend();

// With the lock held.
Window* FindWindowLocked(Model& m, HWND hwnd);
HWND TopLevelLocked(Model& m, HWND hwnd);
bool InputEnabledLocked(Model& m, HWND hwnd); // the window and its ancestors are enabled
bool FilterMatchesLocked(Model& m, const MessageFilter& filter, HWND hwnd, UINT message);
void ApplyKeyLocked(Model& m, UINT vk, bool down); // to the synchronous key state

// Calls the window's procedure (0 when the window does not exist).
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers (Timers.cpp), with the lock held.
bool TakeTimerLocked(Model& m, const MessageFilter& filter, bool remove, MSG* msg);
int MsUntilTimerLocked(Model& m, const MessageFilter& filter); // -1: no timer
void KillTimersLocked(Model& m, HWND hwnd);
bool TimerProcMatchesLocked(Model& m, HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Handle values for windows: unique for the process's life, never reused.
HWND NewWindowHandle();

} // namespace w32
