// A window's menu bar: a GtkMenuBar built from the model's view, whose items feed the user's choices back; F1 in an
// open menu, which closes the menus and asks for help on the highlighted item; and the menu bar opened by the
// keyboard, which the model asks for when a program leaves Alt or F10 to the default processing.

#include "Gtk.h"

namespace w32::gtk {
namespace {

constexpr char kEntryKey[] = "w32-menu-entry";

// Every separator shows as a line of its own, also two in a row and one at a menu's end.
const char* const kMenuStyle = R"(
menu.w32-menu > separator { margin-top: 4px; margin-bottom: 4px; }
)";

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
    if (GTK_IS_MENU(shell)) gtk_style_context_add_class(gtk_widget_get_style_context(shell), "w32-menu");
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
    LoadStyle(kMenuStyle);
    tw->menuBar = BuildMenu(tw, gtk_menu_bar_new(), bar);
    gtk_box_pack_start(GTK_BOX(tw->column), tw->menuBar, FALSE, FALSE, 0);
    gtk_widget_show_all(tw->menuBar);
    // The new bar takes its place now, not at GTK's next layout: a click already waiting finds it there.
    if (gtk_widget_get_visible(tw->window)) gtk_container_check_resize(GTK_CONTAINER(tw->window));
}

void ReleaseMenuBar(TopWindow* tw)
{
    if (tw->menuBar) gtk_widget_destroy(tw->menuBar); // its menus go with it, and their handlers
    tw->menuBar = nullptr;
    tw->menuOpening = nullptr;
    tw->menuShown.clear();
    tw->menuEntries.clear();
}

// GTK's menus take their grab from the event that opens them: the first menu opens inside a key event made for the
// window, as if the user had pressed the menu key there.
void GtkBackend::OpenMenuBar(HWND hwnd)
{
    TopWindow* tw = Find(hwnd);
    GdkWindow* window = tw ? gtk_widget_get_window(tw->window) : nullptr;
    if (!window || !tw->menuBar || !gtk_widget_get_mapped(tw->menuBar)) return;
    GList* items = gtk_container_get_children(GTK_CONTAINER(tw->menuBar));
    tw->menuOpening = items ? GTK_WIDGET(items->data) : nullptr;
    g_list_free(items);
    if (!tw->menuOpening) return;
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = gtk_get_current_event_time();
    event->key.keyval = GDK_KEY_F10;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_main_do_event(event); // OnKey opens the menu
    gdk_event_free(event);
    tw->menuOpening = nullptr;
}

bool OpenMenuInKeyEvent(TopWindow* tw)
{
    GtkWidget* item = tw->menuOpening;
    tw->menuOpening = nullptr;
    if (!item) return false;
    gtk_widget_mnemonic_activate(item, FALSE); // selects it and pops its menu up, with the first item selected
    return true;
}

} // namespace w32::gtk
