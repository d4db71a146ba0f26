// The user's gestures on controls, as the backends report them. Clicks and list picks travel through the input
// queue to the control's procedure, which turns them into its notification; typing changes the edit at once.

#include "Model.h"

using namespace w32;

namespace {

// Only windows with a control part that can take input get gestures; any other handle is ignored
// without a message.
void QueueGesture(HWND control, UINT gesture, WPARAM wParam, bool takesFocus, LPARAM lParam = 0)
{
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, control);
    if (!w || !w->control || !InputEnabledLocked(m, control)) return;
    // Focus moves to the control in its top-level window before the gesture is queued, and the
    // top-level window is marked changed only when focus actually moves.
    if (takesFocus)
        if (Window* top = FindWindowLocked(m, TopLevelLocked(m, control)); top && top->focus != control) {
            top->focus = control;
            MarkChangedLocked(m, top->hwnd);
        }
    QueueInputLocked(m, control, gesture, wParam, lParam, 0, false, now);
}

} // namespace

void w32::FeedClick(HWND control)
{
    RequireUiThread("FeedClick");
    QueueGesture(control, kGestureClick, 0, true);
}

void w32::FeedSelect(HWND list, int index)
{
    RequireUiThread("FeedSelect");
    QueueGesture(list, kGestureSelect, static_cast<WPARAM>(index), true);
}

void w32::FeedDoubleClick(HWND list, int index)
{
    RequireUiThread("FeedDoubleClick");
    QueueGesture(list, kGestureDoubleClick, static_cast<WPARAM>(index), true);
}

void w32::FeedToolbarButton(HWND toolbar, int index)
{
    RequireUiThread("FeedToolbarButton");
    // A negative index queues nothing; toolbar gestures leave focus where it is.
    if (index >= 0) QueueGesture(toolbar, kGestureToolbarPress, static_cast<WPARAM>(index), false);
}

void w32::FeedToolbarHover(HWND toolbar, int index)
{
    RequireUiThread("FeedToolbarHover");
    if (index >= 0) QueueGesture(toolbar, kGestureToolbarHover, static_cast<WPARAM>(index), false);
}

// The point goes with the message in the top-level window's client pixels: there are no screen coordinates here.
void w32::FeedContextMenu(HWND control, int x, int y)
{
    RequireUiThread("FeedContextMenu");
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        const POINT origin = OriginInTopLevelLocked(m, control);
        x += origin.x;
        y += origin.y;
    }
    QueueGesture(control, kGestureContextMenu, 0, false, MAKELPARAM(x, y));
}

void w32::FeedFocus(HWND control)
{
    RequireUiThread("FeedFocus");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    if (!FindWindowLocked(m, control)) return;
    // Only the top-level window's focus record changes, and only when control is not the top-level
    // window itself.
    if (Window* top = FindWindowLocked(m, TopLevelLocked(m, control)); top && top != FindWindowLocked(m, control))
        top->focus = control;
}

bool w32::FeedTyping(HWND edit, int at, std::string_view cp932)
{
    RequireUiThread("FeedTyping");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, edit);
    if (!w || !w->control || !w->control->typing || !InputEnabledLocked(m, edit)) return false;
    // The edit's typing handler may refuse the text; only accepted typing marks the edit changed,
    // and the result tells the caller which happened.
    if (!w->control->typing(*w, at, cp932)) return false;
    MarkChangedLocked(m, edit);
    return true;
}

void w32::FeedErase(HWND edit, int from, int to)
{
    RequireUiThread("FeedErase");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, edit);
    if (!w || !w->control || !w->control->erase || !InputEnabledLocked(m, edit)) return;
    // from and to reach the control's erase handler as given.
    w->control->erase(*w, from, to);
    MarkChangedLocked(m, edit);
}
