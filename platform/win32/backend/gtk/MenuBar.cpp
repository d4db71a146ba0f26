// A window's menu bar: a GtkMenuBar built from the model's view, whose items feed the user's choices back, and F1
// in an open menu, which closes the menus and asks for help on the highlighted item.

#include "Gtk.h"

namespace w32::gtk {
namespace {

constexpr char kEntryKey[] = "w32-menu-entry";

MenuEntry* EntryOf(GtkWidget* item)
{
    return item ? static_cast<MenuEntry*>(g_object_get_data(G_OBJECT(item), kEntryKey)) : nullptr;
}

void OnActivate(GtkMenuItem* item, gpointer data)
{
    auto* entry = static_cast<MenuEntry*>(data);
    if (entry->restoring) return;
    if (GTK_IS_CHECK_MENU_ITEM(item)) { // GTK has toggled it: the model decides what it shows
        entry->restoring = true;
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry->checked);
        entry->restoring = false;
    }
    FeedMenuChoice(entry->top->hwnd, entry->menu, entry->position);
}

// F1 in an open menu: the highlighted item, or the one that opened the menu when none is.
gboolean OnMenuKey(GtkWidget* shell, GdkEventKey* event, gpointer data)
{
    if (event->keyval != GDK_KEY_F1) return FALSE;
    auto* tw = static_cast<TopWindow*>(data);
    GtkWidget* item = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shell));
    if (!item && GTK_IS_MENU(shell)) item = gtk_menu_get_attach_widget(GTK_MENU(shell));
    const MenuEntry* entry = EntryOf(item);
    const HMENU menu = entry ? entry->menu : nullptr;
    const int position = entry ? entry->position : 0;
    gtk_menu_shell_cancel(GTK_MENU_SHELL(tw->menuBar));
    if (menu) FeedMenuHelp(tw->hwnd, menu, position);
    return TRUE;
}

GtkWidget* BuildItem(TopWindow* tw, const MenuItemView& view);

GtkWidget* BuildMenu(TopWindow* tw, GtkWidget* shell, const std::vector<MenuItemView>& items)
{
    for (const MenuItemView& item : items) gtk_menu_shell_append(GTK_MENU_SHELL(shell), BuildItem(tw, item));
    g_signal_connect(shell, "key-press-event", G_CALLBACK(OnMenuKey), tw);
    return shell;
}

GtkWidget* BuildItem(TopWindow* tw, const MenuItemView& view)
{
    if (view.type == MenuItemView::Type::Separator) return gtk_separator_menu_item_new();
    auto entry = std::make_unique<MenuEntry>();
    entry->top = tw;
    entry->menu = view.menu;
    entry->position = view.position;
    entry->checked = view.checked;
    const std::string text = DisplayText(view.text);
    GtkWidget* item = nullptr;
    if (view.type == MenuItemView::Type::Popup) {
        item = gtk_menu_item_new_with_label(text.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(tw, gtk_menu_new(), view.items));
    } else if (view.checked || view.radio) {
        item = gtk_check_menu_item_new_with_label(text.c_str());
        gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(item), view.radio);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), view.checked);
    } else {
        item = gtk_menu_item_new_with_label(text.c_str());
    }
    gtk_widget_set_sensitive(item, !view.grayed);
    g_object_set_data(G_OBJECT(item), kEntryKey, entry.get());
    if (view.type == MenuItemView::Type::String)
        g_signal_connect(item, "activate", G_CALLBACK(OnActivate), entry.get());
    tw->menuEntries.push_back(std::move(entry));
    return item;
}

} // namespace

void ShowMenuBar(TopWindow* tw, const std::vector<MenuItemView>& bar)
{
    if (tw->menuBar && bar == tw->menuShown) return;
    if (!tw->menuBar && bar.empty()) return;
    ReleaseMenuBar(tw);
    tw->menuShown = bar;
    if (bar.empty()) return;
    tw->menuBar = BuildMenu(tw, gtk_menu_bar_new(), bar);
    gtk_box_pack_start(GTK_BOX(tw->column), tw->menuBar, FALSE, FALSE, 0);
    gtk_widget_show_all(tw->menuBar);
}

void ReleaseMenuBar(TopWindow* tw)
{
    if (tw->menuBar) gtk_widget_destroy(tw->menuBar); // its menus go with it, and their handlers
    tw->menuBar = nullptr;
    tw->menuShown.clear();
    tw->menuEntries.clear();
}

} // namespace w32::gtk
