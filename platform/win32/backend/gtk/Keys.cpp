// Keys: virtual keys of GTK key events, and where a key goes. A main window hands every key to the model; a dialog
// hands it Enter, Esc and F1 (the dialog manager's keys) and leaves the rest to the focused widget, as the controls
// of a dialog take their own keys.

#include "Gtk.h"

#ifdef GDK_WINDOWING_X11
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#endif

#include <array>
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

// Where the pointer was at each of the last key presses. An X key event carries it, GDK's key event does not; asking
// the server as the event is handled gives where the pointer is by then, which for a busy program may be over another
// control.
struct KeyPointer {
    guint32 time = 0;
    double x = 0, y = 0; // on the screen, in its pixels
    bool known = false;
};
std::array<KeyPointer, 16> g_keyPointers;
size_t g_nextKeyPointer = 0;

#ifdef GDK_WINDOWING_X11
int g_inputOpcode = -1; // X input extension events are GDK's key events when the server has it

void NoteKeyPointer(Time time, double x, double y)
{
    g_keyPointers[g_nextKeyPointer++ % g_keyPointers.size()] = {static_cast<guint32>(time), x, y, true};
}

// Sees every X event as GDK reads it, before GDK makes its own event of it.
GdkFilterReturn OnXEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* e = static_cast<const XEvent*>(native);
    if (e->type == KeyPress) {
        NoteKeyPointer(e->xkey.time, e->xkey.x_root, e->xkey.y_root);
    } else if (e->type == GenericEvent && e->xcookie.extension == g_inputOpcode && e->xcookie.evtype == XI_KeyPress &&
               e->xcookie.data) {
        const auto* key = static_cast<const XIDeviceEvent*>(e->xcookie.data);
        NoteKeyPointer(key->time, key->root_x, key->root_y);
    }
    return GDK_FILTER_CONTINUE;
}
#endif

// Where the pointer was when the key of this event was pressed, in the window's coordinates.
bool PointerAtPress(GdkWindow* window, const GdkEventKey* event, double* x, double* y)
{
    for (size_t i = 1; i <= g_keyPointers.size(); ++i) {
        const KeyPointer& k = g_keyPointers[(g_nextKeyPointer - i) % g_keyPointers.size()];
        if (!k.known || k.time != event->time) continue;
        int left = 0, top = 0;
        gdk_window_get_origin(window, &left, &top);
        const int scale = gdk_window_get_scale_factor(window);
        *x = k.x / scale - left;
        *y = k.y / scale - top;
        return true;
    }
    return false;
}

// Tells the model where the pointer was at the key press, so that F1 finds the control under it.
void FeedPointer(TopWindow* tw, const GdkEventKey* event)
{
    GdkWindow* window = gtk_widget_get_window(tw->overlay);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!window || !seat) return;
    double x = 0, y = 0;
    if (!PointerAtPress(window, event, &x, &y)) // a display that keeps no such place: where the pointer is now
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

void WatchKeyPresses()
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return;
    int event = 0, error = 0;
    if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "XInputExtension", &g_inputOpcode, &event, &error))
        g_inputOpcode = -1;
    gdk_window_add_filter(nullptr, OnXEvent, nullptr);
#endif
}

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
    if (vk == VK_F1 && down) FeedPointer(tw, event);
    FeedKey(tw->hwnd, vk, down);
    return TRUE; // the dialog never closes or activates anything by itself
}

} // namespace w32::gtk
