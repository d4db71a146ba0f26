// Views: what the backend is shown of a top-level window and its children.

#include "Model.h"

using namespace w32;

namespace {

// Fills the fields every child has, rect in its parent's client pixels, then lets the control
// class add its own through fillView.
ChildView ChildViewOf(const Window& w)
{
    ChildView view;
    view.hwnd = w.hwnd;
    view.id = ChildId(w);
    view.kind = w.control ? w.control->kind : ViewKind::Other;
    view.rect = RECT{w.x, w.y, w.x + w.width, w.y + w.height};
    view.style = w.style;
    view.exStyle = w.exStyle;
    view.visible = w.visible;
    view.enabled = w.enabled;
    view.text = w.text;
    view.revision = w.revision;
    if (w.control && w.control->fillView) w.control->fillView(w, view);
    return view;
}

} // namespace

WindowView w32::GetWindowView(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    WindowView view;
    const Window* w = FindWindowLocked(m, hwnd);
    // Unknown handles and children get a default view with a null hwnd; only top-level windows
    // have views of their own.
    if (!w || w->parent) return view;
    view.hwnd = hwnd;
    view.owner = w->owner;
    view.visible = w->visible;
    view.enabled = w->enabled;
    view.text = w->text;
    view.clientWidth = w->width;
    view.clientHeight = w->height;
    view.showState = w->showState;
    view.dialog = w->dialog != nullptr;
    if (w->dialog) {
        view.font = w->dialog->font;
        view.fontPoints = w->dialog->fontPoints;
    }
    view.focus = w->focus;
    view.revision = w->revision;
    view.menuBar = MenuViewLocked(m, w->menu);
    view.icon = IconPictureLocked(m, w->icon);
    // Only direct children, in handle order, which is creation order; children being destroyed are
    // left out so the view drops them at once.
    for (const auto& [child, c] : m.windows.windows)
        if (c.parent == hwnd && !c.destroying) view.children.push_back(ChildViewOf(c));
    return view;
}
