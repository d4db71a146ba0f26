#pragma once
// Windows, classes, the message queue and loop, timers, keys and mouse, message boxes, menus, dialogs and their
// controls.
// Every string is CP932.
// Thread rules: see windows.h.

#include "windef.h"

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
// The program's icon of that name from its RT_ICON resources (a PNG or BMP file); NULL when there is none or it
// cannot be read. A window of a class with an icon shows it as its window icon.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);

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
// Sends WM_GETTEXT: copies at most maxCount - 1 bytes of the text, cut between characters, and a terminator; the
// result is the number of bytes copied.
int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);

#define HWND_TOP (static_cast<HWND>(nullptr))
#define SWP_FRAMECHANGED 0x0020

// Moves and sizes a child window within its parent's client area; a change of size sends it WM_SIZE. Children
// keep their creation order whatever insertAfter says. A top-level window's place and size belong to the desktop
// and its user: it stays as it is. FALSE for a window that does not exist.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// The window is presented again (its surface and its controls); a rectangle and erasing make no difference.
// FALSE for a window that does not exist.
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

// The default handling: WM_CLOSE destroys the window, WM_SETTEXT keeps the text. A right button release in the
// client area, and the key-down of Shift+F10 or the Menu key (VK_APPS), send WM_CONTEXTMENU to the window (wParam
// the window; lParam the point in its top-level window's client pixels, -1 for a key); a child passes
// WM_CONTEXTMENU on to its parent. Everything else answers 0.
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
#define SC_KEYMENU 0xF100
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
#define VK_APPS 0x5D // the Menu key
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
// the messages are WM_SYSKEYDOWN and WM_SYSKEYUP; Alt's own key-up is WM_SYSKEYUP when no other key or button was
// pressed while it was down, else WM_KEYUP.
//
// DefWindowProcA opens the menu bar of a window when Alt, or F10 without Shift or Ctrl, is released with no other
// key or button pressed since it went down: its WM_SYSKEYUP becomes WM_SYSCOMMAND SC_KEYMENU (lParam 0) to the
// top-level window, whose default processing opens the first menu. A program that handles either message itself
// keeps the key.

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
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Runs a modal loop until the user answers: IDOK, or IDYES / IDNO with MB_YESNO (closing a Yes/No box answers
// IDNO). The owner's top-level window is disabled meanwhile (no input reaches it) while its timers keep firing; a
// NULL owner disables nothing. WM_QUIT ends the box as if it were closed and is posted again. 0 for button sets
// other than MB_OK and MB_YESNO. The box shows the icon of its MB_ICON flag; the letter a button's caption marks
// ("はい(Y)", "いいえ(N)") answers it, with or without Alt.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

#define MessageBox MessageBoxA

// ---- Menus -------------------------------------------------------------------------------------------------------
// A menu bar with its pop-ups comes from an RT_MENU resource (its text form: platform/win32/README.md), through
// LoadMenuA or as the menu of a window class; a window's menu goes with the window. Choosing an item sends
// WM_COMMAND to the window (LOWORD(wParam) the item's id, HIWORD(wParam) 0, lParam 0); a grayed item sends nothing.
// F1 while a menu is open sends WM_HELP with HELPINFO_MENUITEM (iCtrlId the highlighted item's id, hItemHandle its
// menu); F1 in a window that is not a dialog sends WM_HELP with HELPINFO_WINDOW (hItemHandle the window).
//
// An item is named by its position in the menu (MF_BYPOSITION) or by its id (MF_BYCOMMAND), which finds the first
// string item with that id in the menu or its pop-ups, depth first.

#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L

#define MIIM_ID 0x00000002
#define MIIM_TYPE 0x00000010
#define MFT_STRING 0x00000000L

struct MENUITEMINFOA {
    UINT cbSize; // sizeof(MENUITEMINFOA)
    UINT fMask;  // MIIM_ID and MIIM_TYPE: wID and, with fType MFT_STRING, dwTypeData
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData; // the caption (CP932)
    UINT cch;
    HBITMAP hbmpItem;
};
typedef MENUITEMINFOA* LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

// The menu bar of the resource; NULL (and a message on stderr saying why) when there is none or it cannot be read.
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
// A top-level window's menu bar, or NULL.
HMENU WINAPI GetMenu(HWND hwnd);
// The pop-up of the item at position, or NULL.
HMENU WINAPI GetSubMenu(HMENU menu, int position);
// MF_GRAYED or MF_ENABLED with MF_BYCOMMAND or MF_BYPOSITION. The item's state before (MF_GRAYED or MF_ENABLED), or
// -1 when there is no such item.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_CHECKED or MF_UNCHECKED with MF_BYCOMMAND or MF_BYPOSITION. The check before (MF_CHECKED or MF_UNCHECKED), or
// (DWORD)-1 when there is no such item.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Gives item check a radio mark and clears the marks of the other items from first to last (all in one menu).
// FALSE when they are not, or check does not lie between first and last.
BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// Inserts a string item (fMask MIIM_ID | MIIM_TYPE, fType MFT_STRING) in front of item, a position (a position
// past the end appends) or an id. FALSE, with nothing changed, for anything else.
BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
// Take the item out of its menu; DeleteMenu also destroys a pop-up it opens, RemoveMenu keeps it.
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);

// ---- Dialogs -----------------------------------------------------------------------------------------------------

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DS_SETFONT 0x00000040L
#define DS_MODALFRAME 0x00000080L
#define DS_CONTEXTHELP 0x00002000L

#define WS_EX_ACCEPTFILES 0x00000010L

// A modal dialog from the RT_DIALOG resource templateName (a name or MAKEINTRESOURCEA id; the text form is
// described in platform/win32/README.md). The dialog procedure gets WM_INITDIALOG (lParam: param; TRUE gives the
// first WS_TABSTOP control the focus) and then runs in a nested loop that keeps the owner's timers firing while the
// owner's window takes no input. The result is what EndDialog was given, or -1 when the template is unknown or
// cannot be read (a message on stderr says why). What the dialog manager does by itself, without asking the dialog
// procedure: Enter sends WM_COMMAND with the focused push button's id, else the default push button's, else IDOK;
// Esc sends IDCANCEL; F1 sends WM_HELP for the control under the pointer, else the focused one. When the dialog
// procedure leaves WM_CLOSE (the close box) unhandled, IDCANCEL is posted. Nothing closes the dialog but EndDialog.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc)
{
    return DialogBoxParamA(instance, templateName, owner, dialogProc, 0);
}
// Marks the dialog ended: the handler that calls it goes on, and the dialog closes once it returns; messages posted
// to the dialog and its controls afterwards are dropped. FALSE for a window that is not an open dialog.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);

// The child of the dialog with the id (the first created, when several share it), or NULL.
HWND WINAPI GetDlgItem(HWND dialog, int id);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Changes made by the program raise no notification: only the user's actions do.
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most maxCount - 1 bytes of the control's text, cut between characters, and a terminator; the result is
// the number of bytes copied.
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a decimal number (spaces around it allowed, a leading '-' when signed). Empty text, any
// other character, a minus sign when unsigned, or a number out of the 32-bit range read as 0 with *translated
// FALSE.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
// Ticks the button check and unticks every other button whose id lies in first..last.
BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

// WM_HELP's lParam. In a dialog: the control's id and handle (the dialog's own, with id 0, when no control is meant)
// and the pointer in the dialog's client pixels.
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;

// ---- Controls: the classes "STATIC", "BUTTON", "EDIT" and "LISTBOX" ----------------------------------------------
// WM_COMMAND from a control: LOWORD(wParam) its id, HIWORD(wParam) the notification, lParam its handle.

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L // the text names a bitmap resource to show
#define SS_SUNKEN 0x00001000L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_AUTOCHECKBOX 0x00000003L    // toggles itself on a click, before BN_CLICKED
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L // ticks itself and unticks the others of its group (WS_GROUP starts one)

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001

#define BN_CLICKED 0

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1

#define ES_LEFT 0x0000L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_NUMBER 0x2000L        // typing takes digits only
#define ES_SIGNEDNUMBER 0x4000L  // ours: typing takes digits and '-'
#define ES_REALNUMBER 0x8000L    // ours: typing takes digits, '-' and '.'

// wParam: the most bytes typing may fill (CP932; 0: the most there is). The program's own texts may be longer.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT

#define LBS_NOTIFY 0x0001L // user selections and double clicks notify the parent
#define LBS_SORT 0x0002L   // items are kept in CP932 byte order

#define LB_ERR (-1)
#define LB_ADDSTRING 0x0180   // lParam: the text; the result is its index
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186   // -1 or an index out of range clears the selection (and answers LB_ERR)
#define LB_GETCURSEL 0x0188   // LB_ERR when nothing is selected
#define LB_GETCOUNT 0x018B

#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
