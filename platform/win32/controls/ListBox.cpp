// The list box: single selection, sorted by CP932 bytes or in the order added; the user's picks and double clicks
// notify the parent with LBS_NOTIFY, the program's changes never do. Dropped files go to the parent.

#include "../user/Model.h"

#include <algorithm>
#include <cstring>

namespace w32 {
namespace {

// Filled while the lock is held and sent after it is released.
struct Notice {
    HWND parent = nullptr;
    int id = 0;
};

// Runs change on the list's state; the result is what change returned.
template <typename Change> LRESULT WithList(HWND hwnd, Change change)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, hwnd);
    // LB_ERR when the window is gone. The lock is held while change runs, so change must not send
    // messages.
    if (!w) return LB_ERR;
    return change(m, *w, std::get<ListBoxState>(w->state));
}

// Compares bytes as unsigned, so CP932 lead bytes (0x80 and above) sort after every ASCII byte.
bool ByteLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

LRESULT AddString(Model& m, Window& w, ListBoxState& list, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    // A null text adds an empty item.
    std::string item = text ? text : "";
    auto at = list.items.end();
    // upper_bound places an item after any equal ones, so duplicates keep the order they were
    // added in.
    if (w.style & LBS_SORT) at = std::upper_bound(list.items.begin(), list.items.end(), item, ByteLess);
    const int index = static_cast<int>(at - list.items.begin());
    list.items.insert(at, std::move(item));
    // With items {"a", "c"} and "c" selected (1), adding "b" inserts at 1, and the selection
    // becomes 2, still "c".
    if (list.selection >= index) ++list.selection; // the same item stays selected
    MarkChangedLocked(m, w.hwnd);
    return index;
}

// The user picks or double-clicks item index: it becomes the selection, and the parent hears of it.
void Picked(HWND hwnd, int index, UINT notification)
{
    Notice notice;
    WithList(hwnd, [&](Model& m, Window& w, ListBoxState& list) -> LRESULT {
        // Out-of-range indexes and disabled lists change nothing and notify nobody.
        if (!InputEnabledLocked(m, hwnd) || index < 0 || index >= static_cast<int>(list.items.size())) return 0;
        if (list.selection != index) {
            list.selection = index;
            MarkChangedLocked(m, hwnd);
        }
        // The parent is told even when the picked item was already selected.
        if (w.style & LBS_NOTIFY) notice = Notice{w.parent, ChildId(w)};
        return 0;
    });
    if (notice.parent)
        SendMessageA(notice.parent, WM_COMMAND, MAKEWPARAM(notice.id, notification), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LB_ADDSTRING:
        return WithList(hwnd, [&](Model& m, Window& w, ListBoxState& list) { return AddString(m, w, list, lParam); });
    case LB_RESETCONTENT:
        return WithList(hwnd, [](Model& m, Window& w, ListBoxState& list) -> LRESULT {
            // Clears the items and sets the selection back to -1.
            list = ListBoxState{};
            MarkChangedLocked(m, w.hwnd);
            return 0;
        });
    case LB_SETCURSEL:
        return WithList(hwnd, [&](Model& m, Window& w, ListBoxState& list) -> LRESULT {
            const int index = static_cast<int>(wParam);
            const bool valid = index >= 0 && index < static_cast<int>(list.items.size());
            // Any index out of range, -1 included, clears the selection and returns LB_ERR.
            if (list.selection != (valid ? index : -1)) MarkChangedLocked(m, w.hwnd);
            list.selection = valid ? index : -1;
            return valid ? index : LB_ERR;
        });
    case LB_GETCURSEL:
        // -1 when nothing is selected.
        return WithList(hwnd, [](Model&, Window&, ListBoxState& list) -> LRESULT { return list.selection; });
    case LB_GETCOUNT:
        return WithList(hwnd, [](Model&, Window&, ListBoxState& list) -> LRESULT {
            return static_cast<LRESULT>(list.items.size());
        });
    case kGestureSelect:
        Picked(hwnd, static_cast<int>(wParam), LBN_SELCHANGE);
        return 0;
    case kGestureDoubleClick:
        Picked(hwnd, static_cast<int>(wParam), LBN_DBLCLK);
        return 0;
    case WM_DROPFILES: {
        HWND parent = nullptr;
        // Only the parent is read under the lock; the message is sent after the lock is released.
        WithList(hwnd, [&](Model&, Window& w, ListBoxState&) -> LRESULT {
            parent = w.parent;
            return 0;
        });
        if (parent) SendMessageA(parent, WM_DROPFILES, wParam, lParam);
        // The drop handle is released after the parent's handler returns, whether or not there was
        // a parent.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

ControlState InitialListBox(DWORD)
{
    return ListBoxState{};
}

void FillListBoxView(const Window& w, ChildView& view)
{
    const auto& list = std::get<ListBoxState>(w.state);
    // Whether the list takes dropped files comes from WS_EX_ACCEPTFILES.
    view.detail = ListBoxView{list.items, list.selection, (w.exStyle & WS_EX_ACCEPTFILES) != 0};
}

} // namespace

const ControlClass& ListBoxClass()
{
    static const ControlClass cls{"LISTBOX", ViewKind::ListBox, ListBoxProc, InitialListBox, FillListBoxView};
    return cls;
}

} // namespace w32
