// The bench's hands on menus, toolbars and status bars.

#include "HeadlessBackend.h"

namespace w32::headless {

namespace {

// Searches the menu tree depth first, children before later siblings. Only string items match, so
// a separator or submenu with the same id is passed over. The first match in that order wins, and
// the result is null when nothing matches.
const MenuItemView* FindItem(const std::vector<MenuItemView>& items, UINT id)
{
    for (const MenuItemView& item : items) {
        if (item.type == MenuItemView::Type::String && item.id == id) return &item;
        if (const MenuItemView* found = FindItem(item.items, id)) return found;
    }
    return nullptr;
}

// Looks up the bar's own entry among the children of its parent's view. It returns an empty
// ChildView when the bar is not among them, which gives no ToolbarView detail and a zero rect.
ChildView BarView(HWND bar)
{
    const WindowView view = GetWindowView(GetWindowInfo(bar).parent);
    for (const ChildView& child : view.children)
        if (child.hwnd == bar) return child;
    return {};
}

// The index is the position in the buttons vector, so separators count toward it but never match.
// For example, buttons [A, separator, B with command 7] give 2 for command 7. The result is -1
// when no button has the command.
int ButtonIndex(HWND toolbar, int command)
{
    const ChildView view = BarView(toolbar);
    const auto* detail = std::get_if<ToolbarView>(&view.detail);
    for (size_t i = 0; detail && i < detail->buttons.size(); ++i)
        if (!detail->buttons[i].separator && detail->buttons[i].command == command) return static_cast<int>(i);
    return -1;
}

} // namespace

std::vector<HWND> Bench::MenuBarsOpened() const
{
    return state_->menuBarsOpened;
}

bool Bench::ChooseMenu(HWND hwnd, UINT id)
{
    const WindowView view = GetWindowView(hwnd);
    const MenuItemView* item = FindItem(view.menuBar, id);
    // The choice is fed as the item's menu and position within it, not as its id.
    if (item) FeedMenuChoice(hwnd, item->menu, item->position);
    return item != nullptr;
}

bool Bench::MenuHelp(HWND hwnd, UINT id)
{
    const WindowView view = GetWindowView(hwnd);
    const MenuItemView* item = FindItem(view.menuBar, id);
    if (item) FeedMenuHelp(hwnd, item->menu, item->position);
    return item != nullptr;
}

bool Bench::PressToolbarButton(HWND toolbar, int command)
{
    const int index = ButtonIndex(toolbar, command);
    if (index >= 0) FeedToolbarButton(toolbar, index);
    return index >= 0;
}

bool Bench::HoverToolbarButton(HWND toolbar, int command)
{
    const int index = ButtonIndex(toolbar, command);
    if (index >= 0) FeedToolbarHover(toolbar, index);
    return index >= 0;
}

std::string Bench::ToolTip(HWND toolbar) const
{
    const ChildView view = BarView(toolbar);
    const auto* detail = std::get_if<ToolbarView>(&view.detail);
    // Text comes back only while a button's tip is showing, that is, while tipButton is 0 or more.
    return detail && detail->tipButton >= 0 ? detail->tipText : std::string();
}

void Bench::RightClick(HWND control)
{
    const ChildView view = BarView(control);
    // Clicks the control's middle in coordinates relative to the control. For a rect from left 10
    // to right 110, x is 50.
    FeedContextMenu(control, (view.rect.right - view.rect.left) / 2, (view.rect.bottom - view.rect.top) / 2);
}

} // namespace w32::headless
