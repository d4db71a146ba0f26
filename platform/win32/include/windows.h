#pragma once
// The Win32 subset the system's programs call: windows and classes, the message queue and loop, timers, keys and
// mouse, message boxes, threads, folders. Every string is CP932 (texts and paths alike).
//
// Threads: the UI thread is the thread that started the layer (see win32/Backend.h; a program's main does it before
// it calls WinMain). Window, message-loop, timer, capture and message-box calls belong to the UI thread; calling one
// from another thread is a programming error and ends the program with a message. PostMessageA, IsWindow,
// GetClientRect, the thread, folder and time calls may be made from any thread.
//
// Program entry: a program defines WinMain. The layer's main (library Win32Main) opens the display, starts the
// layer with the GTK backend on the main thread and calls WinMain(instance, NULL, "", SW_SHOWDEFAULT); its result
// is the process's exit code. Without a display it prints why and exits with 1 before WinMain runs.

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef WORD ATOM;
typedef unsigned char UCHAR;

struct HICON__ {
    int unused;
};
typedef HICON__* HICON;
struct HCURSOR__ {
    int unused;
};
typedef HCURSOR__* HCURSOR;
struct HBRUSH__ {
    int unused;
};
typedef HBRUSH__* HBRUSH;
struct HMENU__ {
    int unused;
};
typedef HMENU__* HMENU;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

// Resource names: a small integer in a pointer, or a text.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// ---- Window classes and windows ----------------------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define IDC_ARROW MAKEINTRESOURCEA(32512)

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WNDCLASSEXA {
    UINT cbSize; // sizeof(WNDCLASSEXA), or the class is refused
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Class names compare without regard to ASCII case. Zero when the name is taken, empty or the record is bad.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass);
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wndClass);

// The arrow cursor (IDC_ARROW with no instance); NULL for anything else.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);

// The frame, caption and menu bar of a window belong to the desktop, outside the window's rectangle here, so the
// window rectangle of a client rectangle is the client rectangle itself: the rectangle stays unchanged.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// Sends WM_CREATE (lParam: CREATESTRUCTA*; -1 refuses the window) and then WM_SIZE with the client size before it
// returns. A top-level window's client area is width x height (CW_USEDEFAULT: 640 x 480) and gets a window surface
// of that size (platform/common/WindowSurface.h) that follows the client size (kept while minimised).
// WS_VISIBLE shows the window at once.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Sends WM_DESTROY to the window and then to its children, kills their timers, releases their capture and
// forgets their surfaces. FALSE for a window that does not exist.
BOOL WINAPI DestroyWindow(HWND hwnd);

// Any thread.
BOOL WINAPI IsWindow(HWND hwnd);

// Shows or hides the window; a shown top-level window becomes the one that gets the keys. The minimising and
// maximising commands show the window as it is: its size is the user's business. Result: whether it was visible.
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow);
BOOL WINAPI UpdateWindow(HWND hwnd);

// Disables or enables the window's mouse and key input (a disabled window gets none). Result: whether it was
// disabled before.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND hwnd);

// Any thread: 0, 0, client width, client height.
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);

// Sends WM_SETTEXT; the default procedure keeps the text (the title of a top-level window).
BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text);

// The default handling: WM_CLOSE destroys the window, WM_SETTEXT keeps the text; everything else answers 0.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Messages ----------------------------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Mouse message wParam bits
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// Queue order: messages posted with PostMessageA (first in, first out), then user input, then the quit message
// of PostQuitMessage, then WM_TIMER of a due timer. A posted message therefore runs after the handler that posted
// it has returned, and before any input that came in meanwhile.

// Waits (pumping the backend) until a message matches: FALSE for WM_QUIT, -1 for a window that does not exist.
// A window filter matches the window and its children; a range of 0, 0 matches every message.
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax);
// Takes in what the backend has, then looks without waiting.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);
// Returns once a message is waiting (at once when one is already there).
BOOL WINAPI WaitMessage();
// Character messages are not made: text goes to the controls directly. TRUE for key messages.
BOOL WINAPI TranslateMessage(const MSG* msg);
// Calls the window's procedure; WM_TIMER with a timer procedure calls that procedure (only one that was handed to
// SetTimer for that timer). Messages for windows that no longer exist are dropped.
LRESULT WINAPI DispatchMessageA(const MSG* msg);

// Any thread; wakes the UI thread. FALSE for a window that does not exist. A NULL window posts to the UI thread.
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once and returns its result (0 for a window that does not exist).
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The loop sees WM_QUIT with this code once the posted messages and input are handled.
void WINAPI PostQuitMessage(int exitCode);

#define PostMessage PostMessageA
#define SendMessage SendMessageA

// ---- Timers ------------------------------------------------------------------------------------------------------

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// WM_TIMER is made for a due timer only when no posted message or input waits; ticks missed meanwhile merge into
// one. An interval below USER_TIMER_MINIMUM (0 included) becomes USER_TIMER_MINIMUM. Setting an id the window
// already has replaces that timer (interval, procedure, and the count starts again). With a window the result is
// 1; without one, the id of the thread timer (a new one unless id names an existing one). 0 on failure.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds of the layer's clock (the headless backend's is a test clock).
DWORD WINAPI GetTickCount();

// ---- Keys and mouse ----------------------------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// '0'..'9' and 'A'..'Z' are their ASCII codes.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

// Key messages: wParam is the virtual key; lParam bit 30 is set when the key was already down (auto-repeat sends
// key-downs without key-ups), bit 31 on key-up, the repeat count (bits 0-15) is 1. With Alt held, and for F10,
// the messages are WM_SYSKEYDOWN and WM_SYSKEYUP.

// The key's state as of the message last taken from the queue: bit 15 (negative result) down, bit 0 toggled by
// every press.
SHORT WINAPI GetKeyState(int virtKey);

// While a window has the capture, every mouse message goes to it, with positions that may lie outside its client
// area (lParam holds x and y as 16-bit values: -5 reads as 0xFFFB). Without capture, positions outside the client
// area are not delivered.
HWND WINAPI SetCapture(HWND hwnd);
BOOL WINAPI ReleaseCapture();
HWND WINAPI GetCapture();

// ---- Message boxes -----------------------------------------------------------------------------------------------

#define MB_OK 0x00000000L
#define MB_YESNO 0x00000004L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Runs a modal loop until the user answers: IDOK, or IDYES / IDNO with MB_YESNO (closing a Yes/No box answers
// IDNO). The owner's top-level window is disabled meanwhile (no input reaches it) while its timers keep firing; a
// NULL owner disables nothing. WM_QUIT ends the box as if it were closed and is posted again. 0 for button sets
// other than MB_OK and MB_YESNO.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

#define MessageBox MessageBoxA

// ---- Threads -----------------------------------------------------------------------------------------------------

#define STILL_ACTIVE 259
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED 0xFFFFFFFF

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Starts proc(param) at once; its return value is the thread's exit code. Security and stack size are ignored;
// creation flags must be 0. NULL on failure.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE proc, LPVOID param,
                           DWORD creationFlags, LPDWORD threadId);
// STILL_ACTIVE while the thread runs, then its exit code.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// WAIT_OBJECT_0 once the thread has ended, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not a thread.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The thread goes on running; the handle is gone.
BOOL WINAPI CloseHandle(HANDLE handle);
void WINAPI Sleep(DWORD milliseconds);

// ---- Folders, module, debugger output ----------------------------------------------------------------------------

#define MAX_PATH 260

// The current folder as a CP932 path with '/' separators. Returns its length; when the buffer (size in bytes,
// terminator included) is too small, the size needed and the buffer untouched; 0 on failure, also when the folder's
// name has no CP932 form (a message on stderr says so).
DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// The path is CP932 and may be Windows-style (resolved like every file name, platform/common/Files.h).
BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);
// The program's file as a CP932 path (module NULL or the program's instance). 0 when the path does not fit in
// size bytes with its terminator (nothing is cut) or has no CP932 form (with a message on stderr).
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Writes the text to stderr.
void WINAPI OutputDebugStringA(LPCSTR text);

// ---- Program entry -----------------------------------------------------------------------------------------------

// Defined by the program; see the top of this file.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);

#include "winerror.h"
#include "winreg.h"
#include "winnls.h"
#include "shellapi.h"
