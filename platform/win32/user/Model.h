#pragma once
// The window model's state, one table per part, and the helpers the parts share. Internal to the layer.
//
// Locking: Model::mutex guards every table. It is never held while a window procedure or a backend hook runs:
// read the clock (UiNow) before taking it, and call the backend after letting it go.

#include "../controls/ControlClass.h"
#include "WindowSurface.h"
#include "dropfiles.h"
#include "win32/Backend.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace w32 {

// ---- Windows and classes (Window.cpp) ----------------------------------------------------------------------------

struct WindowClass {
    std::string name; // CP932, as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;                  // the class menu by name, or
    WORD menuId = 0;                       // by number
    const ControlClass* control = nullptr; // a built-in control class
};

// A modal dialog's own record (Dialog.cpp).
struct DialogState {
    DLGPROC proc = nullptr;
    std::string name; // the template's resource name ("#n" for a number)
    std::string font; // face (CP932) and size in points
    int fontPoints = 0;
    bool ended = false;
    INT_PTR result = 0;
};

struct Window {
    HWND hwnd = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows only
    HWND owner = nullptr;  // owned top-level windows (dialogs)
    HMENU menu = nullptr;  // a top-level window's menu, or a child's id
    HINSTANCE instance = nullptr;
    std::string text;          // CP932
    int x = 0, y = 0;          // a child's position in its parent's client area
    int width = 0, height = 0; // client size; kept while minimised (the client area then reads as empty)
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    ShowState showState = ShowState::Normal;
    std::shared_ptr<plat::WindowSurface> surface; // top-level windows that draw (not dialogs)

    HICON icon = nullptr; // the class's
    const ControlClass* control = nullptr;
    ControlState state;
    std::unique_ptr<DialogState> dialog;
    HWND focus = nullptr;  // top-level windows: the child with the keyboard focus
    uint64_t revision = 1; // bumped by every change a view shows
};

struct WindowTable {
    std::vector<WindowClass> classes;
    std::map<HWND, Window> windows; // handles grow, so this is creation order
    HWND active = nullptr;
    HWND capture = nullptr;
    std::set<HWND> dirty; // top-level windows whose view changed since the backend last saw it
};

// ---- The message queue (Messages.cpp, Input.cpp) -----------------------------------------------------------------

// Queued user input and the key it presses or releases once the program takes it (vk 0: none). msg.hwnd is the
// window the input came to; where it goes is settled when the program takes it (RouteInputLocked).
struct InputMessage {
    MSG msg{}; // pt: the pointer when the input came, in pointerWindow's client pixels
    UINT vk = 0;
    bool down = false;
    HWND pointerWindow = nullptr;
    POINT at{};            // pointer messages: where the event came, in msg.hwnd's client pixels,
    bool inClient = false; // and whether that lay in its client area then
};

struct MessageQueue {
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    uint64_t queued = 0; // messages posted or queued as input so far
    bool quitPending = false;
    int quitCode = 0;
};

struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0, max = 0;
};

// User gestures travel through the input queue as these messages to the control, whose procedure turns them into
// its notification (wParam: the item for lists).
constexpr UINT kGestureClick = 0x03F0;
constexpr UINT kGestureSelect = 0x03F1;
constexpr UINT kGestureDoubleClick = 0x03F2;
// On a toolbar (wParam: the button), and a right click on a control (lParam: the point, as WM_CONTEXTMENU has it).
constexpr UINT kGestureToolbarPress = 0x03FA;
constexpr UINT kGestureToolbarHover = 0x03FB;
constexpr UINT kGestureContextMenu = 0x03FC;

// ---- Timers (Timers.cpp) -----------------------------------------------------------------------------------------

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
};

struct TimerTable {
    std::vector<Timer> timers; // in the order they were set
    UINT_PTR nextThreadTimerId = 0x7F00;
};

// ---- Keys and pointer (Input.cpp) --------------------------------------------------------------------------------

constexpr uint8_t kKeyDown = 0x80, kKeyToggled = 0x01;

struct KeyState {
    std::array<uint8_t, 256> async{}; // as the user works the keys and buttons
    std::array<uint8_t, 256> sync{};  // as of the last message taken from the queue (GetKeyState)
    HWND pointerWindow = nullptr;     // the top-level window the pointer was last seen over, and where
    POINT pointer{};
    HWND messagePointerWindow = nullptr; // the same as of the last input taken from the queue
    POINT messagePointer{};
    // The key last pressed, while no other key or button has been pressed since (0: none): as the user works the
    // keys, which makes Alt's own key-up a system key; and as of the last input taken, when it was pressed without
    // Shift, Ctrl or Alt held, which lets Alt and F10 open the menu bar.
    UINT aloneAsync = 0;
    UINT aloneSync = 0;
};

// ---- Prompts (Prompts.cpp) ---------------------------------------------------------------------------------------

struct OpenPrompt {
    Prompt prompt;
    // Checks an answer and puts it into its final form; false refuses it.
    std::function<bool(PromptAnswer&)> accept;
    std::optional<PromptAnswer> answer;
};

struct PromptTable {
    std::vector<OpenPrompt> open; // innermost last
    uint64_t nextId = 1;
};

// ---- Menus (Menus.cpp) -------------------------------------------------------------------------------------------

struct MenuItem {
    enum class Type { String, Separator, Popup } type = Type::String;
    std::string text; // CP932
    UINT id = 0;
    HMENU popup = nullptr;
    bool grayed = false;
    bool checked = false;
    bool radio = false; // the check is a radio mark
};

struct Menu {
    std::vector<MenuItem> items;
    HMENU parent = nullptr; // the menu whose pop-up this is
    HWND window = nullptr;  // the window whose menu bar this is
};

struct MenuTable {
    std::map<HMENU, Menu> menus;
    uintptr_t next = 0;
};

// User gestures for the help and the menus, queued as input to the window and turned into WM_HELP when taken
// (menu help: wParam the item's id, lParam its menu).
constexpr UINT kGestureWindowHelp = 0x03F8;
constexpr UINT kGestureMenuHelp = 0x03F9;

// ---- Icons (Icons.cpp) -------------------------------------------------------------------------------------------

struct IconTable {
    std::map<HICON, std::shared_ptr<const Picture>> pictures;
    std::map<const uint8_t*, HICON> byResource; // a resource loaded again gives the same icon
    uintptr_t next = 0;
};

// ---- Dropped files (DropFiles.cpp) -------------------------------------------------------------------------------

struct DropTable {
    std::map<HDROP, std::vector<std::string>> drops; // CP932 paths
    uintptr_t next = 0;
};

// ---- The model ---------------------------------------------------------------------------------------------------

struct Model {
    std::mutex mutex; // guards everything below but the backend
    bool started = false;
    std::thread::id uiThread;

    // Written on the UI thread under backendMutex (exclusive); the UI thread reads it freely, other threads under
    // backendMutex (shared), and only for WakeUp and Now.
    std::shared_mutex backendMutex;
    std::unique_ptr<Backend> backend;

    WindowTable windows;
    MessageQueue queue;
    TimerTable timers;
    KeyState keys;
    PromptTable prompts;
    DropTable drops;
    MenuTable menus;
    IconTable icons;
};

Model& TheModel();

// Ends the program with a message when the layer is not started or the caller is not the UI thread.
void RequireUiThread(const char* function);
// UI thread only.
Backend& UiBackend();
uint64_t UiNow();
// Any thread: the clock, and waking the UI thread (nothing before start).
uint64_t AnyThreadNow();
void WakeUiThread();

// With the lock held.
Window* FindWindowLocked(Model& m, HWND hwnd);
HWND TopLevelLocked(Model& m, HWND hwnd);
// Where hwnd's client area lies in its top-level window's client pixels, the one coordinate space windows share
// here (0, 0 for a top-level window).
POINT OriginInTopLevelLocked(Model& m, HWND hwnd);
bool InputEnabledLocked(Model& m, HWND hwnd); // the window and its ancestors are enabled
bool FilterMatchesLocked(Model& m, const MessageFilter& filter, HWND hwnd, UINT message);
void ApplyKeyLocked(Model& m, UINT vk, bool down); // to the synchronous key state
// Whether a key-up of vk, the input last taken, releases Alt or F10 pressed alone (once per release).
bool MenuKeyReleasedLocked(Model& m, UINT vk);
// The window's view changed: its top-level window is presented again before the backend next waits.
void MarkChangedLocked(Model& m, HWND hwnd);
// The ended dialog hwnd belongs to, if any: its messages are dropped.
bool InEndedDialogLocked(Model& m, HWND hwnd);

// UI thread, without the lock: shows the backend every top-level window whose view changed.
void PresentChanges();

// Calls the window's procedure (0 when the window does not exist).
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers (Timers.cpp), with the lock held.
bool TakeTimerLocked(Model& m, const MessageFilter& filter, bool remove, uint64_t now, MSG* msg);
int MsUntilTimerLocked(Model& m, const MessageFilter& filter, uint64_t now); // -1: no timer
void KillTimersLocked(Model& m, HWND hwnd);
bool TimerProcMatchesLocked(Model& m, HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Posts a message to the program's queue (Messages.cpp).
void PostLocked(Model& m, const MSG& msg);
// Queues input that came to a window (Input.cpp).
InputMessage& QueueInputLocked(Model& m, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT vk, bool down,
                               DWORD now);
// The message queued input is as the program takes it, to the window it goes to then (Input.cpp): keys to the
// active window, pointer input to the capture, else to the window it came to when the point lay in its client area,
// anything else to the window it came to. False when it goes nowhere: that window is gone or disabled (or its
// top-level window is), or the point lay outside without capture.
bool RouteInputLocked(Model& m, const InputMessage& in, MSG* msg);

// Creates a window (Window.cpp): WM_CREATE, WM_SIZE, and WS_VISIBLE shows it. A top-level window gets a surface
// unless it is a dialog; owner is kept for top-level windows.
HWND CreateWindowRecord(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HWND owner, HMENU menu, HINSTANCE instance, LPVOID param, bool dialog);

// The class of dialog windows (Dialog.cpp), registered when the layer starts.
WindowClass DialogWindowClass();

// A child's id (its menu field).
inline int ChildId(const Window& w)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(w.menu));
}

// Handle values for windows: unique for the process's life, never reused.
HWND NewWindowHandle();

// Menus (Menus.cpp), with the lock held: hands a menu bar to a window and takes it back (destroying it) when the
// window goes, destroys a menu with its pop-ups, and the view of a menu bar.
void AttachMenuLocked(Model& m, HMENU bar, HWND hwnd);
void DetachMenuLocked(Model& m, HMENU bar, HWND hwnd);
void DestroyMenuLocked(Model& m, HMENU menu);
std::vector<MenuItemView> MenuViewLocked(Model& m, HMENU menu);
// Sends WM_HELP for a help gesture taken from the queue.
LRESULT DispatchHelp(const MSG& msg);
// UI thread, without the lock: the keyboard opens the menu bar of hwnd's top-level window (nothing when it has none,
// or is hidden or disabled).
void OpenMenuBarFromKeyboard(HWND hwnd);

// The picture of an icon (Icons.cpp), with the lock held; nullptr for none.
std::shared_ptr<const Picture> IconPictureLocked(Model& m, HICON icon);

} // namespace w32
