#pragma once
// Common controls: the toolbar and the status bar, and the notification record they send. Every string is CP932.
// Thread rules: see windows.h (these are window calls of the UI thread).

#include "winuser.h"

// ---- Initialisation ----------------------------------------------------------------------------------------------

#define ICC_BAR_CLASSES 0x00000004
#define ICC_UPDOWN_CLASS 0x00000010

struct INITCOMMONCONTROLSEX {
    DWORD dwSize; // sizeof(INITCOMMONCONTROLSEX)
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

// The control classes are there from the start: TRUE for a record of the right size.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ---- Notifications -----------------------------------------------------------------------------------------------

// WM_NOTIFY's lParam starts with this record.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// ---- Toolbar: the class "ToolbarWindow32" ------------------------------------------------------------------------
// A row of buttons along the top of its parent (width: the parent's client width; height: a button and 2 pixels
// above and below), each showing one image of a strip bitmap. Pressing a button sends WM_COMMAND to the parent:
// LOWORD(wParam) the button's command, HIWORD(wParam) 0, lParam the toolbar. Buttons never take the keyboard focus.
// With TBSTYLE_TOOLTIPS, the pointer resting on a button asks the parent for its tool tip: WM_NOTIFY with an
// NMTTDISPINFOA whose hdr is {the toolbar, the button's command, TTN_NEEDTEXTA}; the parent points lpszText at the
// text (or copies it into szText), and a record left alone shows no tip. A right click sends WM_CONTEXTMENU to the
// parent with the toolbar in wParam and the point in lParam (in the top-level window's client pixels: there are no
// screen coordinates here).

#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA

#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_TOOLTIPS 0x0100

#define TBSTATE_ENABLED 0x04

struct TBBUTTON {
    int iBitmap; // the image, counted from the strip's left; ignored for a separator
    int idCommand;
    BYTE fsState; // TBSTATE_ENABLED, or 0: the button shows but sends nothing
    BYTE fsStyle; // TBSTYLE_BUTTON or TBSTYLE_SEP (a gap of 8 pixels)
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
typedef TBBUTTON* LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;

// A toolbar child of hwnd with style ws and id wID, whose images are the first nBitmaps images, dxBitmap x dyBitmap
// pixels each, of the bitmap resource wBMID (a 1, 4, 8, 24 or 32 bit strip; its light grey 192, 192, 192 shows the
// button's face). Buttons are at least dxBitmap + 7 x dyBitmap + 6 pixels (dxButton x dyButton when larger).
// uStructSize is sizeof(TBBUTTON). NULL when the parent does not exist or a size is wrong; a bitmap that cannot be
// read leaves the buttons without images (and says why on stderr).
HWND WINAPI CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                            LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap,
                            int dyBitmap, UINT uStructSize);

// Tool tips
#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXTA (TTN_FIRST - 0)
#define TTN_NEEDTEXT TTN_NEEDTEXTA

struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText; // the parent's text, or NULL: szText holds it
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA* LPNMTTDISPINFOA;
typedef NMTTDISPINFOA* LPTOOLTIPTEXTA;

// ---- Status bar: the class "msctls_statusbar32" ------------------------------------------------------------------
// A row of text parts along the bottom of its parent: when created it places itself there, as wide as the parent's
// client area and as high as its font ("ＭＳ ゴシック", 9 points) with a little room. It starts with one part. A right
// click sends WM_CONTEXTMENU to the parent with the status bar in wParam, as the toolbar does.

#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA

#define SBARS_SIZEGRIP 0x0100 // a grip in the bottom right corner that sizes the top-level window

// wParam: the number of parts (1 to 256); lParam: an int array of their right edges in client pixels, -1 reaching
// the right edge. TRUE when set.
#define SB_SETPARTS (WM_USER + 4)
// LOBYTE(wParam): the part; lParam: its text (CP932). FALSE for a part the bar does not have.
#define SB_SETTEXTA (WM_USER + 1)
#define SB_SETTEXT SB_SETTEXTA
