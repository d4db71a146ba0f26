// Window classes and windows: registration, creation and destruction, showing, enabling, text, geometry and the
// default window procedure.

#include "Model.h"

#include <algorithm>
#include <cstring>

using namespace w32;

namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

// Compares with ASCII letters folded to upper case, so "MainWnd" matches "MAINWND"; every other
// byte must be equal. Lengths are checked first, so the loop stays inside both strings.
bool SameClassName(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// Returns 0 for a null, empty or integer-atom name, for a class without a window procedure, or for
// a name already listed in any ASCII case.
ATOM RegisterClassRecord(const WindowClass& cls, const char* name)
{
    RequireUiThread("RegisterClass");
    if (!name || IS_INTRESOURCE(name) || !*name || !cls.proc) return 0;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    for (const WindowClass& c : m.classes)
        if (SameClassName(c.name, name)) return 0;
    m.classes.push_back(cls);
    m.classes.back().name = name;
    // Atoms follow the class's place in the list: the first class gets 0xC000, the third 0xC002.
    return static_cast<ATOM>(0xC000 + m.classes.size() - 1);
}

template <typename Record> WindowClass ClassOf(const Record& r)
{
    WindowClass c;
    c.style = r.style;
    c.proc = r.lpfnWndProc;
    c.instance = r.hInstance;
    c.icon = r.hIcon;
    c.cursor = r.hCursor;
    c.background = r.hbrBackground;
    // An integer menu resource keeps its low word in menuId, a string goes to menuName, and null
    // sets neither.
    if (r.lpszMenuName && IS_INTRESOURCE(r.lpszMenuName))
        c.menuId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(r.lpszMenuName));
    else if (r.lpszMenuName)
        c.menuName = r.lpszMenuName;
    return c;
}

// The new window's record, before any message is sent to it; nullptr when the class or the parent is unknown.
HWND AddWindow(const char* className, const char* windowName, DWORD style, DWORD exStyle, int x, int y, int width,
               int height, HWND parent, HMENU menu, HINSTANCE instance)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    const auto cls = std::find_if(m.classes.begin(), m.classes.end(),
                                  [&](const WindowClass& c) { return SameClassName(c.name, className); });
    if (cls == m.classes.end()) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // A child needs an existing parent; a top-level window drops its parent argument below.
    if (child && !FindWindowLocked(m, parent)) return nullptr;

    Window w;
    w.hwnd = NewWindowHandle();
    w.className = cls->name;
    w.proc = cls->proc;
    w.style = style;
    w.exStyle = exStyle;
    w.parent = child ? parent : nullptr;
    w.menu = menu;
    w.instance = instance;
    w.text = windowName ? windowName : "";
    // Only a top-level window given CW_USEDEFAULT as its width takes the default size, height
    // included; a CW_USEDEFAULT position becomes 0, and negative sizes become 0.
    if (!child && width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    w.x = x == CW_USEDEFAULT ? 0 : x;
    w.y = y == CW_USEDEFAULT ? 0 : y;
    w.width = std::max(width, 0);
    w.height = std::max(height, 0);
    w.enabled = (style & WS_DISABLED) == 0;
    // Only top-level windows get a surface, sized to the window.
    if (!child) w.surface = plat::AttachSurface(w.hwnd, w.width, w.height);
    const HWND hwnd = w.hwnd;
    m.windows.emplace(hwnd, std::move(w));
    return hwnd;
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass)
{
    if (!wndClass) return 0;
    return RegisterClassRecord(ClassOf(*wndClass), wndClass->lpszClassName);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wndClass)
{
    // cbSize must equal sizeof(WNDCLASSEXA) exactly.
    if (!wndClass || wndClass->cbSize != sizeof(WNDCLASSEXA)) return 0;
    return RegisterClassRecord(ClassOf(*wndClass), wndClass->lpszClassName);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only IDC_ARROW with no instance gives a cursor: the address of this one object, the same
    // handle on every call.
    static HCURSOR__ arrow{};
    return !instance && name == IDC_ARROW ? &arrow : nullptr;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD)
{
    // The rect is left unchanged, so window and client sizes are taken as equal; only a null rect
    // fails.
    return rect ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    RequireUiThread("CreateWindowExA");
    const HWND hwnd = AddWindow(className, windowName, style, exStyle, x, y, width, height, parent, menu, instance);
    if (!hwnd) return nullptr;
    UiBackend().Show(hwnd);

    // WM_CREATE's cx and cy, and WM_SIZE, carry the client size GetWindowInfo reports, not the
    // width and height passed in.
    const WindowInfo info = GetWindowInfo(hwnd);
    CREATESTRUCTA create{param, instance, menu,        parent,     info.clientHeight, info.clientWidth,
                         y,     x,        LONG(style), windowName, className,         exStyle};
    // An answer of -1 to WM_CREATE destroys the window and fails the creation.
    if (CallWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may destroy the window during WM_CREATE or WM_SIZE, so each later step first
    // checks that it still exists.
    if (!IsWindow(hwnd)) return nullptr;
    CallWindow(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(info.clientWidth, info.clientHeight));
    if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    RequireUiThread("DestroyWindow");
    Model& m = TheModel();
    std::vector<HWND> children;
    bool hadCapture = false;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        // A call made while destruction is under way, as from the window's own WM_DESTROY, returns
        // TRUE at once, so each window gets WM_DESTROY once.
        if (w->destroying) return TRUE;
        w->destroying = true;
        w->visible = false;
        // Only direct children are collected; each child's own call collects its children, and a
        // parent's WM_DESTROY comes before theirs.
        for (const auto& [child, c] : m.windows)
            if (c.parent == hwnd) children.push_back(child);
        if (m.capture == hwnd) {
            m.capture = nullptr;
            hadCapture = true;
        }
    }
    // The backend and the window procedure are only called with the lock released.
    if (hadCapture) UiBackend().CaptureChanged(nullptr);
    UiBackend().Show(hwnd);

    CallWindow(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children) DestroyWindow(child);

    {
        std::lock_guard lock(m.mutex);
        KillTimersLocked(m, hwnd);
        if (m.active == hwnd) m.active = nullptr;
    }
    UiBackend().Forget(hwnd);
    plat::DetachSurface(hwnd);
    std::lock_guard lock(m.mutex);
    // The record is erased last, so IsWindow stays true during WM_DESTROY and while the children
    // are destroyed.
    m.windows.erase(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return FindWindowLocked(m, hwnd) != nullptr;
}

// Returns the earlier visibility. Every command but SW_HIDE shows the window; showing a top-level
// window makes it active, and hiding the active window leaves none active.
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow)
{
    RequireUiThread("ShowWindow");
    Model& m = TheModel();
    bool wasVisible = false;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        wasVisible = w->visible;
        w->visible = cmdShow != SW_HIDE;
        if (!w->parent && w->visible) m.active = hwnd;
        if (!w->visible && m.active == hwnd) m.active = nullptr;
    }
    UiBackend().Show(hwnd);
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    RequireUiThread("UpdateWindow");
    // Nothing is painted; the result only tells whether the window exists.
    return IsWindow(hwnd);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    RequireUiThread("EnableWindow");
    Model& m = TheModel();
    bool wasDisabled = false;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        wasDisabled = !w->enabled;
        w->enabled = enable != FALSE;
    }
    UiBackend().Show(hwnd);
    // TRUE when the window was disabled before the call.
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* w = FindWindowLocked(m, hwnd);
    return w && w->enabled;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect) return FALSE;
    const WindowInfo info = GetWindowInfo(hwnd);
    if (!info.exists) return FALSE;
    *rect = RECT{0, 0, info.clientWidth, info.clientHeight};
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text)
{
    RequireUiThread("SetWindowTextA");
    if (!IsWindow(hwnd)) return FALSE;
    // The text reaches the window only through its procedure: it is stored when the procedure
    // passes WM_SETTEXT on to DefWindowProcA, and a nonzero answer gives TRUE.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("DefWindowProcA");
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT: {
        Model& m = TheModel();
        {
            std::lock_guard lock(m.mutex);
            Window* w = FindWindowLocked(m, hwnd);
            if (!w) return FALSE;
            const char* text = reinterpret_cast<const char*>(lParam);
            // A null text clears the window's text.
            w->text = text ? text : "";
        }
        UiBackend().Show(hwnd);
        return TRUE;
    }
    // Any other message answers 0 and changes nothing.
    default:
        return 0;
    }
}
