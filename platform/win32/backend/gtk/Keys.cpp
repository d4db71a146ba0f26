// Keys: virtual keys of GTK key events, and where a key goes. A main window hands every key to the model; a dialog
// hands it Enter, Esc and F1 (the dialog manager's keys) and leaves the rest to the focused widget, as the controls
// of a dialog take their own keys.

#include "Gtk.h"

#include <cmath>

namespace w32::gtk {

// 'C' is 'C' with or without Shift.
UINT VirtualKey(const GdkEventKey* event)
{
    guint keyval = event->keyval;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    guint plain = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group, &plain,
                                            nullptr, nullptr, nullptr))
        keyval = plain;
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    switch (keyval) {
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return VK_INSERT;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return VK_NEXT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return VK_MENU;
    case GDK_KEY_Menu:
        return VK_APPS;
    case GDK_KEY_Caps_Lock:
        return VK_CAPITAL;
    case GDK_KEY_Pause:
        return VK_PAUSE;
    case GDK_KEY_Num_Lock:
        return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock:
        return VK_SCROLL;
    case GDK_KEY_KP_Multiply:
        return VK_MULTIPLY;
    case GDK_KEY_KP_Add:
        return VK_ADD;
    case GDK_KEY_KP_Subtract:
        return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal:
        return VK_DECIMAL;
    case GDK_KEY_KP_Divide:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

namespace {

bool IsDialogKey(UINT vk)
{
    return vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_F1;
}

// An input method composing text in the focused control takes Enter and Esc itself.
bool Composing(TopWindow* tw)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(tw->window));
    for (const auto& [hwnd, control] : tw->controls)
        if (control->inner == focus) return control->preedit;
    return false;
}

// Tells the model where the pointer is, so that F1 finds the control under it.
void FeedPointer(TopWindow* tw)
{
    GdkWindow* window = gtk_widget_get_window(tw->overlay);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!window || !seat) return;
    double x = 0, y = 0;
    gdk_window_get_device_position_double(window, gdk_seat_get_pointer(seat), &x, &y, nullptr);
    if (!gtk_widget_get_has_window(tw->overlay)) { // the position is in a window that holds the overlay
        GtkAllocation allocation;
        gtk_widget_get_allocation(tw->overlay, &allocation);
        x -= allocation.x;
        y -= allocation.y;
    }
    const int scale = ScaleOf(tw->overlay);
    FeedMouseMove(tw->hwnd, static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

} // namespace

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    if (OpenMenuInKeyEvent(tw)) return TRUE;
    const UINT vk = VirtualKey(event);
    const bool down = event->type == GDK_KEY_PRESS;
    if (!tw->dialog) {
        if (vk) FeedKey(tw->hwnd, vk, down);
        return TRUE;
    }
    if (!IsDialogKey(vk) || Composing(tw)) return FALSE;
    if (vk == VK_F1 && down) FeedPointer(tw);
    FeedKey(tw->hwnd, vk, down);
    return TRUE; // the dialog never closes or activates anything by itself
}

} // namespace w32::gtk
