// Menus: a handle table of menus loaded from resources, their marks and grays, run-time insertion and deletion, the
// views the backends show, and the user's choices and F1 in them.
//
// Sections: the table | loading | items and marks | views | the user

#include "MenuTemplate.h"
#include "Model.h"

#include "Resources.h"

#include <algorithm>

using namespace w32;

namespace {

// ---- The table ---------------------------------------------------------------------------------------------------

Menu* FindMenuLocked(Model& m, HMENU menu)
{
    // Unknown handles, including NULL, give nullptr, so callers pass any handle through without
    // checking it first.
    const auto it = m.menus.menus.find(menu);
    return it == m.menus.menus.end() ? nullptr : &it->second;
}

HMENU NewMenuLocked(Model& m, HMENU parent)
{
    // Handles come from a counter: the first menu gets 0x40010 and the next 0x40020. They are not
    // reused until Stop resets the table.
    const HMENU handle = reinterpret_cast<HMENU>(0x40000 + 0x10 * (++m.menus.next));
    // Indexing creates the entry; a NULL parent marks a root, such as a loaded menu's bar.
    m.menus.menus[handle].parent = parent;
    return handle;
}

// The window whose menu bar holds the menu (NULL: none): its view shows the change.
void MenuChangedLocked(Model& m, HMENU menu)
{
    // Climbs parent links to the root, because only a root carries a window (AttachMenuLocked sets
    // it on parentless menus only). A menu detached by RemoveMenu is a root with no window, so
    // changing it marks nothing.
    const Menu* found = FindMenuLocked(m, menu);
    while (found && found->parent) found = FindMenuLocked(m, found->parent);
    if (found && found->window) MarkChangedLocked(m, found->window);
}

// ---- Loading -----------------------------------------------------------------------------------------------------

HMENU BuildLocked(Model& m, const std::vector<MenuTemplateItem>& items, HMENU parent)
{
    // The handle is made before the children so each child can record it as its parent; the items
    // are stored through a fresh lookup once every child menu exists.
    const HMENU handle = NewMenuLocked(m, parent);
    std::vector<MenuItem> built;
    for (const MenuTemplateItem& t : items) {
        MenuItem item;
        // The cast maps by underlying value, so the two Type enums must list String, Separator and
        // Popup in the same order.
        item.type = static_cast<MenuItem::Type>(t.type);
        item.text = t.text;
        item.id = t.id;
        if (t.type == MenuTemplateItem::Type::Popup) item.popup = BuildLocked(m, t.items, handle);
        built.push_back(std::move(item));
    }
    FindMenuLocked(m, handle)->items = std::move(built);
    return handle;
}

std::string ResourceLabel(LPCSTR name)
{
    // Integer resource ids print as "#" followed by the number; named resources print as their
    // name.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

// ---- Items and marks ---------------------------------------------------------------------------------------------

struct Place {
    // nullptr means the item was not found; index and handle are meaningful only when menu is set.
    Menu* menu = nullptr;
    size_t index = 0;
    // The handle of the menu holding the item, passed to MenuChangedLocked.
    HMENU handle = nullptr;
};

// The first string item with the id in the menu or its pop-ups, depth first.
Place FindByIdLocked(Model& m, HMENU handle, UINT id)
{
    // Only string items match, never separators or pop-up entries. Depth first means a match
    // inside an earlier pop-up wins: in a bar [popup {item 5}, item 5], the item inside the pop-up
    // is found.
    Menu* menu = FindMenuLocked(m, handle);
    if (!menu) return {};
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.type == MenuItem::Type::String && item.id == id) return {menu, i, handle};
        if (item.popup)
            if (Place found = FindByIdLocked(m, item.popup, id); found.menu) return found;
    }
    return {};
}

Place LocateLocked(Model& m, HMENU handle, UINT item, bool byPosition)
{
    // By id, the whole tree under handle is searched; by position, only the menu itself is.
    if (!byPosition) return FindByIdLocked(m, handle, item);
    Menu* menu = FindMenuLocked(m, handle);
    if (!menu || item >= menu->items.size()) return {};
    return {menu, item, handle};
}

bool ByPosition(UINT flags)
{
    return (flags & MF_BYPOSITION) != 0;
}

BOOL TakeOut(HMENU handle, UINT item, UINT flags, bool destroyPopup)
{
    RequireUiThread(destroyPopup ? "DeleteMenu" : "RemoveMenu");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Place place = LocateLocked(m, handle, item, ByPosition(flags));
    if (!place.menu) return FALSE;
    // NULL for a string item or separator; the lookup and the destroy below then find nothing and
    // do nothing.
    const HMENU popup = place.menu->items[place.index].popup;
    place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index));
    // The menu that lost the item is the one whose window is marked; the pop-up taken out is then
    // cut loose as a root of its own.
    MenuChangedLocked(m, place.handle);
    if (Menu* opened = FindMenuLocked(m, popup)) opened->parent = nullptr;
    // Destroying removes the pop-up and all menus nested in it from the table; RemoveMenu keeps
    // them, and their handle stays usable.
    if (destroyPopup) DestroyMenuLocked(m, popup);
    return TRUE;
}

// ---- The user ----------------------------------------------------------------------------------------------------

// The item the user works in a menu of hwnd's menu bar, or nullptr.
const MenuItem* UserItemLocked(Model& m, HWND hwnd, HMENU handle, int position)
{
    const Window* w = FindWindowLocked(m, hwnd);
    Menu* menu = FindMenuLocked(m, handle);
    // Only a top-level window has a menu bar, and the position must fall within the menu's items.
    if (!w || w->parent || !menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
    HMENU root = handle;
    // Walks up to the root menu; the item counts only if that root is the window's current bar.
    while (const Menu* up = FindMenuLocked(m, root)) {
        if (!up->parent) break;
        root = up->parent;
    }
    return root == w->menu ? &menu->items[static_cast<size_t>(position)] : nullptr;
}

} // namespace

// ---- Loading -----------------------------------------------------------------------------------------------------

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR name)
{
    RequireUiThread("LoadMenuA");
    // The HINSTANCE is not used: resources are found by name alone, and a NULL name is treated as
    // a missing menu.
    const plat::ResourceBytes bytes = name ? plat::FindResourceBytes(RT_MENU, name) : plat::ResourceBytes{};
    if (!bytes.data) {
        Report("LoadMenuA: there is no menu " + (name ? ResourceLabel(name) : std::string("(none)")));
        return nullptr;
    }
    std::string error;
    const auto items =
        ParseMenuTemplate(std::string_view(reinterpret_cast<const char*>(bytes.data), bytes.size), &error);
    if (!items) {
        Report("LoadMenuA: the menu " + ResourceLabel(name) + " cannot be read: " + error);
        return nullptr;
    }
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // The new tree's root has no parent and no window until AttachMenuLocked gives it one.
    return BuildLocked(m, *items, nullptr);
}

void w32::AttachMenuLocked(Model& m, HMENU bar, HWND hwnd)
{
    // Only a root menu can become a window's bar; a pop-up inside another menu is left unattached.
    if (Menu* menu = FindMenuLocked(m, bar); menu && !menu->parent) menu->window = hwnd;
}

void w32::DetachMenuLocked(Model& m, HMENU bar, HWND hwnd)
{
    // The bar is destroyed only if it is attached to this very window.
    if (const Menu* menu = FindMenuLocked(m, bar); menu && menu->window == hwnd) DestroyMenuLocked(m, bar);
}

void w32::DestroyMenuLocked(Model& m, HMENU handle)
{
    const auto it = m.menus.menus.find(handle);
    if (it == m.menus.menus.end()) return;
    // The items are moved out before the entry is erased, then each pop-up is destroyed in turn;
    // NULL or unknown handles stop at the lookup.
    const std::vector<MenuItem> items = std::move(it->second.items);
    m.menus.menus.erase(it);
    for (const MenuItem& item : items) DestroyMenuLocked(m, item.popup);
}

HMENU WINAPI GetMenu(HWND hwnd)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Window* w = FindWindowLocked(m, hwnd);
    return w && !w->parent ? w->menu : nullptr;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // Negative positions give NULL, and so does an item that is not a pop-up.
    const Place place = position < 0 ? Place{} : LocateLocked(m, menu, static_cast<UINT>(position), true);
    return place.menu ? place.menu->items[place.index].popup : nullptr;
}

// ---- Items and marks ---------------------------------------------------------------------------------------------

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    RequireUiThread("EnableMenuItem");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Place place = LocateLocked(m, menu, item, ByPosition(flags));
    // -1 for an unknown item; otherwise the item's previous state. Only the MF_GRAYED bit is read,
    // so MF_DISABLED alone clears the gray.
    if (!place.menu) return -1;
    MenuItem& found = place.menu->items[place.index];
    const BOOL before = found.grayed ? MF_GRAYED : MF_ENABLED;
    found.grayed = (flags & MF_GRAYED) != 0;
    MenuChangedLocked(m, place.handle);
    return before;
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    RequireUiThread("CheckMenuItem");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const Place place = LocateLocked(m, menu, item, ByPosition(flags));
    // -1 for an unknown item, otherwise the previous mark; only the MF_CHECKED bit sets the new
    // one.
    if (!place.menu) return static_cast<DWORD>(-1);
    MenuItem& found = place.menu->items[place.index];
    const DWORD before = found.checked ? MF_CHECKED : MF_UNCHECKED;
    found.checked = (flags & MF_CHECKED) != 0;
    MenuChangedLocked(m, place.handle);
    return before;
}

BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    RequireUiThread("CheckMenuRadioItem");
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const bool byPosition = ByPosition(flags);
    const Place from = LocateLocked(m, menu, first, byPosition);
    const Place to = LocateLocked(m, menu, last, byPosition);
    const Place marked = LocateLocked(m, menu, check, byPosition);
    // All three must be found in the same menu; by id they may sit in a pop-up, but it must be the
    // same one for all three, with check between first and last inclusive.
    if (!from.menu || from.menu != to.menu || from.menu != marked.menu || from.index > to.index ||
        marked.index < from.index || marked.index > to.index)
        return FALSE;
    for (size_t i = from.index; i <= to.index; ++i) {
        MenuItem& item = from.menu->items[i];
        // Each item in the range gets both marks set or cleared together: with first 0, last 2 and
        // check 1, items 0 and 2 are cleared and item 1 is checked as a radio item.
        item.checked = item.radio = i == marked.index;
    }
    MenuChangedLocked(m, from.handle);
    return TRUE;
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    RequireUiThread("InsertMenuItemA");
    // Only a plain string item given with exactly MIIM_ID | MIIM_TYPE is accepted.
    if (!info || info->cbSize != sizeof(MENUITEMINFOA) || info->fMask != (MIIM_ID | MIIM_TYPE) ||
        info->fType != MFT_STRING)
        return FALSE;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Place place;
    if (byPosition) {
        place.menu = FindMenuLocked(m, menu);
        place.handle = menu;
        // By position the index is clamped to the end, so position 99 in a 3-item menu appends; by
        // id the new item goes before the found one, in whichever pop-up holds it.
        if (place.menu) place.index = std::min<size_t>(item, place.menu->items.size());
    } else {
        place = FindByIdLocked(m, menu, item);
    }
    if (!place.menu) return FALSE;
    MenuItem added;
    // A NULL text gives an empty caption; the text is stored without conversion.
    added.text = info->dwTypeData ? info->dwTypeData : "";
    added.id = info->wID;
    place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index), std::move(added));
    MenuChangedLocked(m, place.handle);
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, true);
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, false);
}

// ---- Views -------------------------------------------------------------------------------------------------------

std::vector<MenuItemView> w32::MenuViewLocked(Model& m, HMENU handle)
{
    // Each view carries its menu's handle and its position there, the pair that FeedMenuChoice and
    // FeedMenuHelp take back; pop-ups nest their own views.
    std::vector<MenuItemView> views;
    const Menu* menu = FindMenuLocked(m, handle);
    if (!menu) return views;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        MenuItemView view;
        view.type = static_cast<MenuItemView::Type>(item.type);
        view.menu = handle;
        view.position = static_cast<int>(i);
        view.text = item.text;
        view.id = item.id;
        view.grayed = item.grayed;
        view.checked = item.checked;
        view.radio = item.radio;
        if (item.popup) view.items = MenuViewLocked(m, item.popup);
        views.push_back(std::move(view));
    }
    return views;
}

// ---- The user ----------------------------------------------------------------------------------------------------

void w32::FeedMenuChoice(HWND hwnd, HMENU menu, int position)
{
    RequireUiThread("FeedMenuChoice");
    // The time is read before taking the model lock.
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const MenuItem* item = UserItemLocked(m, hwnd, menu, position);
    // Separators, pop-up entries and grayed items give no command. Otherwise WM_COMMAND carries
    // the id in the low word and 0 in the high word.
    if (!item || item->type != MenuItem::Type::String || item->grayed) return;
    QueueInputLocked(m, hwnd, WM_COMMAND, MAKEWPARAM(item->id, 0), 0, 0, false, now);
}

void w32::FeedMenuHelp(HWND hwnd, HMENU menu, int position)
{
    RequireUiThread("FeedMenuHelp");
    const DWORD now = static_cast<DWORD>(UiNow());
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const MenuItem* item = UserItemLocked(m, hwnd, menu, position);
    if (!item) return;
    // A separator or pop-up entry sends id 0. The menu's handle travels in lParam, and
    // DispatchHelp passes it on as hItemHandle.
    const UINT id = item->type == MenuItem::Type::String ? item->id : 0;
    QueueInputLocked(m, hwnd, kGestureMenuHelp, id, reinterpret_cast<LPARAM>(menu), 0, false, now);
}

void w32::OpenMenuBarFromKeyboard(HWND hwnd)
{
    RequireUiThread("OpenMenuBarFromKeyboard");
    HWND top = nullptr;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        // Any window of the program may ask; the bar of its top-level window is opened.
        top = TopLevelLocked(m, hwnd);
        const Window* w = FindWindowLocked(m, top);
        const Menu* bar = w ? FindMenuLocked(m, w->menu) : nullptr;
        // The bar must still be attached to that window and have items, and the window must be
        // visible and take input.
        if (!bar || bar->window != top || bar->items.empty() || !w->visible || !InputEnabledLocked(m, top)) return;
    }
    // Runs after the lock is released, so the backend can call back into the model.
    PresentChanges(); // the backend shows the bar as it is now
    UiBackend().OpenMenuBar(top);
}

LRESULT w32::DispatchHelp(const MSG& msg)
{
    // The mouse position is filled in only while the pointer is over this window; otherwise it
    // stays zero.
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, msg.hwnd, 0, {}};
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        if (m.keys.pointerWindow == msg.hwnd) info.MousePos = m.keys.pointer;
    }
    if (msg.message == kGestureMenuHelp) {
        info.iContextType = HELPINFO_MENUITEM;
        info.iCtrlId = static_cast<int>(msg.wParam);
        info.hItemHandle = reinterpret_cast<HANDLE>(msg.lParam);
    }
    return CallWindow(msg.hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}
