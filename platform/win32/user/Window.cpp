// Window classes and windows: registration, creation and destruction, showing, enabling, text, geometry and the
// default window procedure. Changes reach the backend as views (Views.cpp) before the UI thread next waits.

#include "Model.h"

#include "Cp932.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace w32;

namespace {

// The size a top-level window gets when its width is CW_USEDEFAULT.
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

// Case-insensitive only for ASCII a-z; every other byte must match exactly.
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

ATOM RegisterClassRecord(const WindowClass& cls, const char* name)
{
    RequireUiThread("RegisterClass");
    // Refuses a null, integer-atom or empty name, a class without a procedure, and a name already
    // registered under any case.
    if (!name || IS_INTRESOURCE(name) || !*name || !cls.proc) return 0;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    auto& classes = m.windows.classes;
    for (const WindowClass& c : classes)
        if (SameClassName(c.name, name)) return 0;
    classes.push_back(cls);
    classes.back().name = name;
    // The atom follows the class's position in the table: the third class registered gets 0xC002.
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

// Shared by WNDCLASSA and WNDCLASSEXA, which have these fields under the same names.
template <typename Record> WindowClass ClassOf(const Record& r)
{
    WindowClass c;
    c.style = r.style;
    c.proc = r.lpfnWndProc;
    c.instance = r.hInstance;
    c.icon = r.hIcon;
    c.cursor = r.hCursor;
    c.background = r.hbrBackground;
    // A menu named by number goes to menuId, one named by string to menuName; at most one is set.
    if (r.lpszMenuName && IS_INTRESOURCE(r.lpszMenuName))
        c.menuId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(r.lpszMenuName));
    else if (r.lpszMenuName)
        c.menuName = r.lpszMenuName;
    return c;
}

// The new window's record, before any message is sent to it; nullptr when the class or the parent is unknown.
HWND AddWindow(const char* className, const char* windowName, DWORD style, DWORD exStyle, int x, int y, int width,
               int height, HWND parent, HWND owner, HMENU menu, HINSTANCE instance, bool dialog)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    const auto& classes = m.windows.classes;
    const auto cls = std::find_if(classes.begin(), classes.end(),
                                  [&](const WindowClass& c) { return SameClassName(c.name, className); });
    if (cls == classes.end()) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // A child needs an existing parent; for a top-level window parent is ignored.
    if (child && !FindWindowLocked(m, parent)) return nullptr;

    Window w;
    w.hwnd = NewWindowHandle();
    w.className = cls->name;
    w.proc = cls->proc;
    w.style = style;
    w.exStyle = exStyle;
    w.parent = child ? parent : nullptr;
    // The owner is reduced to its top-level window, so a child handle passed as owner yields that
    // child's top-level window.
    w.owner = child ? nullptr : TopLevelLocked(m, owner);
    w.menu = menu;
    w.instance = instance;
    w.text = windowName ? windowName : "";
    // Only top-level windows get the default size, and then height is replaced too; a child given
    // CW_USEDEFAULT, a negative int, ends up 0 wide after the clamp below.
    if (!child && width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    w.x = x == CW_USEDEFAULT ? 0 : x;
    w.y = y == CW_USEDEFAULT ? 0 : y;
    // Negative sizes become 0.
    w.width = std::max(width, 0);
    w.height = std::max(height, 0);
    w.enabled = (style & WS_DISABLED) == 0;
    w.control = cls->control;
    w.icon = cls->icon;
    // Only a top-level window's menu is a menu; a child's menu field is its id and is stored
    // untouched.
    if (!child) AttachMenuLocked(m, menu, w.hwnd);
    if (w.control && w.control->initialState) w.state = w.control->initialState(style);
    if (dialog) w.dialog = std::make_unique<DialogState>();
    // Dialogs and children draw through their top-level window's view, so only plain top-level
    // windows get a surface.
    if (!child && !dialog) w.surface = plat::AttachSurface(w.hwnd, w.width, w.height);
    const HWND hwnd = w.hwnd;
    m.windows.windows.emplace(hwnd, std::move(w));
    // The record is in the table and marked changed before WM_CREATE is sent, so the procedure can
    // already act on its handle.
    MarkChangedLocked(m, hwnd);
    return hwnd;
}

// The menu bar of a window class, loaded for a new window of it (NULL: the class has none).
HMENU LoadClassMenu(const char* className)
{
    // The class's menu is copied out under the lock and loaded after it is released; a numeric id
    // wins over a name.
    std::string name;
    WORD id = 0;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        for (const WindowClass& c : m.windows.classes)
            if (className && !IS_INTRESOURCE(className) && SameClassName(c.name, className)) {
                name = c.menuName;
                id = c.menuId;
            }
    }
    if (id) return LoadMenuA(nullptr, MAKEINTRESOURCEA(id));
    return name.empty() ? nullptr : LoadMenuA(nullptr, name.c_str());
}

// Forgets what the queue and the other tables still hold for a window that is going away.
void ForgetWindowLocked(Model& m, HWND hwnd)
{
    // Only top-level windows hand their menu back, since a child's menu field is an id.
    if (const Window* w = FindWindowLocked(m, hwnd); w && !w->parent) DetachMenuLocked(m, w->menu, hwnd);
    KillTimersLocked(m, hwnd);
    // Posted and queued input messages for the window are dropped, so none reach a handle that no
    // longer exists.
    std::erase_if(m.queue.posted, [&](const MSG& msg) { return msg.hwnd == hwnd; });
    std::erase_if(m.queue.input, [&](const InputMessage& in) { return in.msg.hwnd == hwnd; });
    if (m.windows.active == hwnd) m.windows.active = nullptr;
    m.windows.dirty.erase(hwnd);
    // Any top-level window whose focus was this window loses its focus record.
    for (auto& [handle, w] : m.windows.windows)
        if (w.focus == hwnd) w.focus = nullptr;
}

// The point of a right button release at lParam in hwnd's client pixels, in its top-level window's client pixels
// (there are no screen coordinates here); nullopt when it lies outside the client area.
std::optional<POINT> ContextMenuPoint(HWND hwnd, LPARAM lParam)
{
    // The casts to short sign-extend, so a point left of or above the client area, such as LOWORD
    // 0xFFFF giving -1, is rejected below.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* w = FindWindowLocked(m, hwnd);
    if (!w || p.x < 0 || p.y < 0 || p.x >= w->width || p.y >= w->height) return std::nullopt;
    // Shifts by the window's origin: a child at (10, 20) turns a click at (5, 5) into (15, 25).
    const POINT origin = OriginInTopLevelLocked(m, hwnd);
    return POINT{p.x + origin.x, p.y + origin.y};
}

// Shift+F10 and the Menu key ask for the context menu; holding them asks once.
bool IsContextMenuKey(WPARAM vk, LPARAM lParam)
{
    // Bit 30 of lParam is the key's previous state, so auto-repeat while the key is held is
    // ignored.
    if (lParam & (LPARAM(1) << 30)) return false;
    // GetKeyState is negative when its high bit is set, that is, Shift is down.
    return vk == VK_APPS || (vk == VK_F10 && GetKeyState(VK_SHIFT) < 0);
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass)
{
    if (!wndClass) return 0;
    return RegisterClassRecord(ClassOf(*wndClass), wndClass->lpszClassName);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wndClass)
{
    // The extended record is taken only when cbSize matches exactly.
    if (!wndClass || wndClass->cbSize != sizeof(WNDCLASSEXA)) return 0;
    return RegisterClassRecord(ClassOf(*wndClass), wndClass->lpszClassName);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // A static object gives the arrow one fixed handle; any other cursor yields null.
    static HCURSOR__ arrow{};
    return !instance && name == IDC_ARROW ? &arrow : nullptr;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD)
{
    // Leaves the rectangle as given, so a requested client size is used unchanged.
    return rect ? TRUE : FALSE;
}

HWND w32::CreateWindowRecord(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HWND owner, HMENU menu, HINSTANCE instance,
                             LPVOID param, bool dialog)
{
    const HWND hwnd =
        AddWindow(className, windowName, style, exStyle, x, y, width, height, parent, owner, menu, instance, dialog);
    if (!hwnd) return nullptr;

    // Sizes come from the stored record, so WM_CREATE sees the defaulted and clamped size, while x
    // and y are the arguments as passed.
    const WindowInfo info = GetWindowInfo(hwnd);
    CREATESTRUCTA create{param, instance, menu,        parent,     info.clientHeight, info.clientWidth,
                         y,     x,        LONG(style), windowName, className,         exStyle};
    // A procedure that refuses creation with -1 gets its window destroyed, with WM_DESTROY, and
    // the call fails.
    if (CallWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may destroy its window during WM_CREATE or WM_SIZE, so the window is checked
    // after each call before going on.
    if (!IsWindow(hwnd)) return nullptr;
    CallWindow(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(info.clientWidth, info.clientHeight));
    // WS_VISIBLE shows the window only after WM_CREATE and WM_SIZE have run.
    if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    RequireUiThread("CreateWindowExA");
    const bool child = (style & WS_CHILD) != 0;
    // The class menu is loaded only for a top-level window given no menu; for a top-level window
    // the parent argument becomes the owner.
    const HMENU classMenu = !child && !menu ? LoadClassMenu(className) : nullptr;
    const HWND hwnd =
        CreateWindowRecord(exStyle, className, windowName, style, x, y, width, height, child ? parent : nullptr,
                           child ? nullptr : parent, classMenu ? classMenu : menu, instance, param, false);
    // A class menu loaded for a window that was never created is destroyed here.
    if (!hwnd && classMenu) {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        DestroyMenuLocked(m, classMenu); // no window came of it
    }
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    RequireUiThread("DestroyWindow");
    Model& m = TheModel();
    std::vector<HWND> children;
    bool hadCapture = false;
    bool topLevel = false;
    HWND top = nullptr;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        // A window already being destroyed, for instance by its own WM_DESTROY handler, is not
        // torn down twice.
        if (w->destroying) return TRUE;
        w->destroying = true;
        // Hidden and marked destroying first, so views built during the callbacks below already
        // leave it out.
        w->visible = false;
        topLevel = w->parent == nullptr;
        top = TopLevelLocked(m, hwnd);
        MarkChangedLocked(m, hwnd);
        // Direct children are collected now because procedures run below may change the window
        // table.
        for (const auto& [child, c] : m.windows.windows)
            if (c.parent == hwnd) children.push_back(child);
        if (m.windows.capture == hwnd) {
            m.windows.capture = nullptr;
            hadCapture = true;
        }
    }
    // The backend is told outside the lock, as the locking rule requires.
    if (hadCapture) UiBackend().CaptureChanged(nullptr);

    CallWindow(hwnd, WM_DESTROY, 0, 0);
    // The window gets WM_DESTROY before its children are destroyed, each in turn recursively.
    for (HWND child : children) DestroyWindow(child);

    {
        std::lock_guard lock(m.mutex);
        ForgetWindowLocked(m, hwnd);
    }
    // Only top-level windows are known to the backend by handle, so only they are forgotten there.
    if (topLevel) UiBackend().Forget(hwnd);
    plat::DetachSurface(hwnd);
    std::lock_guard lock(m.mutex);
    // The record goes last, so the window still exists for IsWindow and its procedure throughout
    // WM_DESTROY.
    m.windows.windows.erase(hwnd);
    // The top-level window was found before the erase, since the child's record is needed to walk
    // up to it.
    if (!topLevel) MarkChangedLocked(m, top); // its top-level window's view lost a child
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    return FindWindowLocked(m, hwnd) != nullptr;
}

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
        // Every command but SW_HIDE, SW_MINIMIZE included, makes the window visible; showState is
        // left as it is.
        w->visible = cmdShow != SW_HIDE;
        // Showing a top-level window makes it the active one; hiding the active window leaves none
        // active.
        if (!w->parent && w->visible) m.windows.active = hwnd;
        if (!w->visible && m.windows.active == hwnd) m.windows.active = nullptr;
        MarkChangedLocked(m, hwnd);
    }
    // Reports whether the window was visible before the call.
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    RequireUiThread("UpdateWindow");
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
        // Marks the view only when the state flipped: disabled before and enabled now gives
        // wasDisabled true equal to enabled true.
        if (wasDisabled == w->enabled) MarkChangedLocked(m, hwnd);
    }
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
    // Goes through WM_SETTEXT so the window's procedure sees the change; DefWindowProcA stores it.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int maxCount)
{
    RequireUiThread("GetWindowTextA");
    if (!text || maxCount <= 0) return 0;
    // The buffer is emptied first, so a caller sees an empty string when the window does not
    // exist.
    text[0] = '\0';
    if (!IsWindow(hwnd)) return 0;
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT)
{
    RequireUiThread("SetWindowPos");
    Model& m = TheModel();
    bool resized = false;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        // Top-level windows are not moved or resized here; the call still reports success.
        if (!w->parent) return TRUE;
        cx = std::max(cx, 0);
        cy = std::max(cy, 0);
        resized = w->width != cx || w->height != cy;
        w->x = x;
        w->y = y;
        w->width = cx;
        w->height = cy;
        MarkChangedLocked(m, hwnd);
    }
    // WM_SIZE is sent only when the size changed, and after the lock is released.
    if (resized) CallWindow(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    RequireUiThread("InvalidateRect");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // The rectangle and erase flag are ignored; the whole window is marked changed.
    if (!FindWindowLocked(m, hwnd)) return FALSE;
    MarkChangedLocked(m, hwnd);
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("DefWindowProcA");
    Model& m = TheModel();
    // Checked before the switch so the context key works from both WM_KEYDOWN and WM_SYSKEYDOWN;
    // lParam -1 says the request came from the keyboard.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && IsContextMenuKey(wParam, lParam)) {
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    }
    switch (msg) {
    case WM_RBUTTONUP:
        // Only a release inside the client area asks for a context menu, with the point in
        // top-level client pixels.
        if (const auto p = ContextMenuPoint(hwnd, lParam))
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p->x, p->y));
        return 0;
    case WM_CONTEXTMENU:
        // A window that leaves WM_CONTEXTMENU to this procedure passes it up to its parent; at a
        // top-level window it stops with 0.
        if (const HWND parent = GetWindowInfo(hwnd).parent) return SendMessageA(parent, msg, wParam, lParam);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSKEYUP: {
        HWND top = nullptr;
        {
            std::lock_guard lock(m.mutex);
            // The lock is released before SendMessageA, since the top-level window's procedure
            // runs there.
            if (MenuKeyReleasedLocked(m, static_cast<UINT>(wParam))) top = TopLevelLocked(m, hwnd);
        }
        // lParam 0 marks SC_KEYMENU as coming from the keyboard, which the WM_SYSCOMMAND case
        // below requires.
        if (top) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before comparing with SC_KEYMENU.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) OpenMenuBarFromKeyboard(hwnd);
        return 0;
    case WM_SETTEXT: {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        if (!w) return FALSE;
        const char* text = reinterpret_cast<const char*>(lParam);
        // A null text stores an empty string.
        w->text = text ? text : "";
        MarkChangedLocked(m, hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        std::lock_guard lock(m.mutex);
        const Window* w = FindWindowLocked(m, hwnd);
        const std::string text = w ? w->text : std::string();
        // At most wParam - 1 bytes are considered, leaving room for the terminator: wParam 5 and a
        // 10-byte text give at most 4 bytes and a '\0'.
        const size_t n = plat::Cp932Fit(text.c_str(), std::min<size_t>(wParam - 1, text.size()));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(m.mutex);
        const Window* w = FindWindowLocked(m, hwnd);
        // The length counts bytes, not characters.
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default:
        // Every message not handled above gets 0.
        return 0;
    }
}
