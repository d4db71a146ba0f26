// The button control: push button, default push button, auto check box, auto radio button and group box.

#include "../user/Model.h"

namespace w32 {
namespace {

// Button types sit in the low four bits of the style.
constexpr DWORD kTypeMask = 0x0F;

DWORD TypeOf(const Window& w)
{
    return w.style & kTypeMask;
}

bool IsRadio(const Window& w)
{
    return w.control == &ButtonClass() && TypeOf(w) == BS_AUTORADIOBUTTON;
}

// The view is marked changed only when the check state actually changes.
void SetCheckLocked(Model& m, Window& w, UINT check)
{
    auto& state = std::get<ButtonState>(w.state);
    if (state.check == check) return;
    state.check = check;
    MarkChangedLocked(m, w.hwnd);
}

// The radio buttons of the group that button belongs to: from the nearest sibling at or before it with WS_GROUP to
// the next one with WS_GROUP, in creation order.
std::vector<Window*> GroupLocked(Model& m, const Window& button)
{
    // Walks the parent's children in key order. Each WS_GROUP sibling at or before the button
    // starts the group again, and the first one after the button ends it. For h1 (WS_GROUP), h2,
    // h3 (WS_GROUP) with button h2, the group is {h1, h2}. Non-radio siblings are included, and
    // the caller skips them.
    std::vector<Window*> group;
    for (auto& [hwnd, w] : m.windows.windows) {
        if (w.parent != button.parent) continue;
        if (w.style & WS_GROUP) {
            if (hwnd > button.hwnd) break;
            group.clear();
        }
        group.push_back(&w);
    }
    return group;
}

// A click: what the button does to itself, then BN_CLICKED to its parent.
void Clicked(HWND hwnd)
{
    // The lock is dropped before WM_COMMAND is sent, because the parent's handler may send
    // messages such as BM_GETCHECK that take the same lock.
    Model& m = TheModel();
    HWND parent = nullptr;
    int id = 0;
    {
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        // A disabled button or a group box changes nothing and tells its parent nothing.
        if (!w || !InputEnabledLocked(m, hwnd) || TypeOf(*w) == BS_GROUPBOX) return;
        if (TypeOf(*w) == BS_AUTOCHECKBOX)
            SetCheckLocked(m, *w, std::get<ButtonState>(w->state).check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        if (IsRadio(*w)) {
            // Clicking a radio button that is already checked leaves it checked and still notifies
            // the parent.
            for (Window* other : GroupLocked(m, *w))
                if (IsRadio(*other)) SetCheckLocked(m, *other, other == w ? BST_CHECKED : BST_UNCHECKED);
        }
        parent = w->parent;
        id = ChildId(*w);
    }
    if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kGestureClick:
        Clicked(hwnd);
        return 0;
    case BM_GETCHECK: {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        const Window* w = FindWindowLocked(m, hwnd);
        // A missing window reads as unchecked.
        return w ? std::get<ButtonState>(w->state).check : BST_UNCHECKED;
    }
    case BM_SETCHECK: {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        Window* w = FindWindowLocked(m, hwnd);
        // Ignored for push buttons and group boxes. Any wParam other than BST_CHECKED unchecks,
        // and setting a radio button leaves the rest of its group alone.
        const DWORD type = w ? TypeOf(*w) : BS_PUSHBUTTON;
        if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON)
            SetCheckLocked(m, *w, wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

ControlState InitialButton(DWORD)
{
    return ButtonState{};
}

void FillButtonView(const Window& w, ChildView& view)
{
    ButtonView detail;
    switch (TypeOf(w)) {
    case BS_DEFPUSHBUTTON:
        detail.type = ButtonView::Type::DefaultPush;
        break;
    case BS_AUTOCHECKBOX:
        detail.type = ButtonView::Type::CheckBox;
        break;
    case BS_AUTORADIOBUTTON:
        detail.type = ButtonView::Type::Radio;
        break;
    case BS_GROUPBOX:
        detail.type = ButtonView::Type::GroupBox;
        break;
    default:
        break;
    }
    detail.checked = std::get<ButtonState>(w.state).check == BST_CHECKED;
    view.detail = detail;
}

} // namespace

const ControlClass& ButtonClass()
{
    // Built once on first call and shared by every caller.
    static const ControlClass cls{"BUTTON", ViewKind::Button, ButtonProc, InitialButton, FillButtonView};
    return cls;
}

} // namespace w32
