// The GTK 3 backend.
//
// Sections: text and keys | window records | the backend (pump, windows, capture, message boxes) | signal handlers
//
// Client sizes are device pixels: a window whose client area is 800 x 600 shows its surface pixel for pixel, also on
// a display that scales widgets (the widget is 800/scale logical pixels wide and the surface is drawn at the
// display's scale). GTK signal handlers only queue input or note what changed; model calls that run window
// procedures (sizes, show states) are made by Pump after GTK's dispatch has returned.

#include "win32/GtkBackend.h"

#include "Cp932.h"
#include "WindowSurface.h"
#include "win32/FontRule.h"

#include <gtk/gtk.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace w32::gtk {
namespace {

// ---- Text and keys -----------------------------------------------------------------------------------------------

// CP932 to UTF-8 for display; a byte sequence with no character becomes '?'.
std::string DisplayText(const std::string& cp932)
{
    if (auto utf8 = plat::Cp932ToUtf8(cp932)) return *utf8;
    std::string out;
    for (size_t i = 0; i < cp932.size();) {
        const size_t n = plat::IsCp932Lead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
        const auto one = plat::Cp932ToUtf8(std::string_view(cp932).substr(i, n));
        out += one ? *one : "?";
        i += n;
    }
    return out;
}

// The virtual key of a key event: the key's own symbol (without Shift, Caps Lock or the like), so that 'C' is 'C'
// with or without Shift. 0 for keys without one.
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

// ---- Window records ----------------------------------------------------------------------------------------------

class GtkBackend;

struct TopWindow {
    GtkBackend* backend = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr; // the client area
    uint64_t drawnGeneration = ~uint64_t(0);
    bool sizeMoving = false;
    guint sizeMoveTimer = 0;
    bool stateChanging = false; // a maximise or restore: its size change is not a size-move
    bool maximized = false;
    bool iconified = false;
};

int ScaleOf(GtkWidget* widget)
{
    return std::max(1, gtk_widget_get_scale_factor(widget));
}

// Device pixels of an event position in the client area.
int DevicePixels(double logical, int scale)
{
    return static_cast<int>(std::floor(logical * scale));
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data);
gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data);
gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer);
gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer)
{
    FeedFocusLost(); // the key-ups of keys held now go to another window
    return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data);
gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data);
void OnAllocate(GtkWidget* area, GdkRectangle* allocation, gpointer data);
gboolean OnMotion(GtkWidget* area, GdkEventMotion* event, gpointer data);
gboolean OnButton(GtkWidget* area, GdkEventButton* event, gpointer data);
void OnResponse(GtkDialog*, gint response, gpointer data);

// ---- The backend -------------------------------------------------------------------------------------------------

class GtkBackend final : public Backend {
  public:
    ~GtkBackend() override
    {
        while (!boxes_.empty()) CloseMessageBox(boxes_.begin()->first, 0);
        while (!windows_.empty()) Forget(windows_.begin()->first);
        for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }

    void Pump(int timeoutMs) override
    {
        RefreshSurfaces();
        if (timeoutMs != 0) {
            bool fired = false;
            const guint timer = timeoutMs > 0 ? g_timeout_add(static_cast<guint>(timeoutMs), Fire, &fired) : 0;
            g_main_context_iteration(nullptr, TRUE);
            if (timer && !fired) g_source_remove(timer);
        }
        for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
        DeliverDeferred();
        RefreshSurfaces();
    }

    void WakeUp() override { g_main_context_wakeup(nullptr); }

    uint64_t Now() override { return static_cast<uint64_t>(g_get_monotonic_time() / 1000); }

    void Show(HWND hwnd) override
    {
        const WindowInfo info = GetWindowInfo(hwnd);
        if (!info.exists || !info.topLevel) return;
        TopWindow* tw = Find(hwnd);
        if (!tw) tw = Create(hwnd, info);
        gtk_window_set_title(GTK_WINDOW(tw->window), DisplayText(info.text).c_str());
        if (info.visible && !gtk_widget_get_visible(tw->window)) {
            gtk_widget_show_all(tw->window);
            gtk_widget_grab_focus(tw->area);
        } else if (!info.visible && gtk_widget_get_visible(tw->window)) {
            gtk_widget_hide(tw->window);
        }
    }

    void Forget(HWND hwnd) override
    {
        const auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        TopWindow* tw = it->second.get();
        if (grabbed_ == tw) CaptureChanged(nullptr);
        if (tw->sizeMoveTimer) g_source_remove(tw->sizeMoveTimer);
        if (const auto surface = plat::FindSurface(hwnd)) surface->SetListener(nullptr);
        g_signal_handlers_disconnect_by_data(tw->window, tw);
        g_signal_handlers_disconnect_by_data(tw->area, tw);
        gtk_widget_destroy(tw->window);
        windows_.erase(it);
    }

    void OpenMessageBox(const MessageBoxInfo& box) override
    {
        TopWindow* owner = box.owner ? Find(box.owner) : nullptr;
        GtkMessageType kind = GTK_MESSAGE_OTHER;
        if ((box.type & 0xF0) == MB_ICONERROR) kind = GTK_MESSAGE_ERROR;
        if ((box.type & 0xF0) == MB_ICONWARNING) kind = GTK_MESSAGE_WARNING;
        // An owned box shuts out its owner; one without owner leaves every window usable.
        const GtkDialogFlags flags =
            owner ? GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT) : GtkDialogFlags(0);
        GtkWidget* dialog = gtk_message_dialog_new(owner ? GTK_WINDOW(owner->window) : nullptr, flags, kind,
                                                   GTK_BUTTONS_NONE, "%s", DisplayText(box.text).c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), DisplayText(box.caption).c_str());
        if ((box.type & 0x0F) == MB_YESNO) {
            gtk_dialog_add_button(GTK_DIALOG(dialog), DisplayText("はい(_Y)").c_str(), IDYES);
            gtk_dialog_add_button(GTK_DIALOG(dialog), DisplayText("いいえ(_N)").c_str(), IDNO);
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDYES);
        } else {
            gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", IDOK);
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDOK);
        }
        auto* id = new uint64_t(box.id);
        g_signal_connect_data(
            dialog, "response", G_CALLBACK(OnResponse), id,
            [](gpointer p, GClosure*) { delete static_cast<uint64_t*>(p); }, GConnectFlags(0));
        boxes_[box.id] = dialog;
        g_object_ref(dialog); // kept until CloseMessageBox, even if its owner goes first
        gtk_widget_show_all(dialog);
    }

    void CloseMessageBox(uint64_t id, int) override
    {
        const auto it = boxes_.find(id);
        if (it == boxes_.end()) return;
        GtkWidget* dialog = it->second;
        boxes_.erase(it);
        gtk_widget_destroy(dialog);
        g_object_unref(dialog);
    }

    void CaptureChanged(HWND hwnd) override
    {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        if (grabbed_) {
            gdk_seat_ungrab(seat);
            grabbed_ = nullptr;
        }
        TopWindow* tw = hwnd ? Find(hwnd) : nullptr;
        if (!tw || !gtk_widget_get_realized(tw->area)) return;
        // Moves outside the window keep coming to it, as the capture promises.
        if (gdk_seat_grab(seat, gtk_widget_get_window(tw->area), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                          nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS)
            grabbed_ = tw;
    }

    // Called by the signal handlers.
    void Defer(std::function<void()> work) { deferred_.push_back(std::move(work)); }
    void SizeChanged(TopWindow* tw, int width, int height);

  private:
    static gboolean Fire(gpointer fired)
    {
        *static_cast<bool*>(fired) = true;
        return G_SOURCE_REMOVE;
    }

    TopWindow* Find(HWND hwnd)
    {
        const auto it = windows_.find(hwnd);
        return it == windows_.end() ? nullptr : it->second.get();
    }

    TopWindow* Create(HWND hwnd, const WindowInfo& info)
    {
        auto owned = std::make_unique<TopWindow>();
        TopWindow* tw = owned.get();
        tw->backend = this;
        tw->hwnd = hwnd;
        tw->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        tw->area = gtk_drawing_area_new();
        gtk_widget_set_can_focus(tw->area, TRUE);
        gtk_widget_add_events(tw->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
        gtk_container_add(GTK_CONTAINER(tw->window), tw->area);
        const int scale = ScaleOf(tw->window);
        gtk_window_set_default_size(GTK_WINDOW(tw->window), std::max(1, (info.clientWidth + scale - 1) / scale),
                                    std::max(1, (info.clientHeight + scale - 1) / scale));
        g_signal_connect(tw->window, "delete-event", G_CALLBACK(OnDelete), tw);
        g_signal_connect(tw->window, "key-press-event", G_CALLBACK(OnKey), tw);
        g_signal_connect(tw->window, "key-release-event", G_CALLBACK(OnKey), tw);
        g_signal_connect(tw->window, "focus-in-event", G_CALLBACK(OnFocusIn), tw);
        g_signal_connect(tw->window, "focus-out-event", G_CALLBACK(OnFocusOut), tw);
        g_signal_connect(tw->window, "window-state-event", G_CALLBACK(OnWindowState), tw);
        g_signal_connect(tw->area, "draw", G_CALLBACK(OnDraw), tw);
        g_signal_connect(tw->area, "size-allocate", G_CALLBACK(OnAllocate), tw);
        g_signal_connect(tw->area, "motion-notify-event", G_CALLBACK(OnMotion), tw);
        g_signal_connect(tw->area, "button-press-event", G_CALLBACK(OnButton), tw);
        g_signal_connect(tw->area, "button-release-event", G_CALLBACK(OnButton), tw);
        if (const auto surface = plat::FindSurface(hwnd))
            surface->SetListener([] { g_main_context_wakeup(nullptr); }); // on the presenting thread
        windows_[hwnd] = std::move(owned);
        return tw;
    }

    // Asks GTK to draw the windows whose surface changed since they were last drawn.
    void RefreshSurfaces()
    {
        for (const auto& [hwnd, tw] : windows_) {
            const auto surface = plat::FindSurface(hwnd);
            if (surface && surface->Generation() != tw->drawnGeneration && gtk_widget_get_visible(tw->area))
                gtk_widget_queue_draw(tw->area);
        }
    }

    void DeliverDeferred()
    {
        while (!deferred_.empty()) {
            auto work = std::move(deferred_); // a window procedure may pump again and defer more
            deferred_.clear();
            for (auto& w : work) w();
        }
    }

    std::map<HWND, std::unique_ptr<TopWindow>> windows_;
    std::map<uint64_t, GtkWidget*> boxes_;
    std::vector<std::function<void()>> deferred_;
    TopWindow* grabbed_ = nullptr;
};

// A change of the client size. One that comes with maximising or restoring is reported as such; any other is the
// user sizing the window, which begins a size-move that ends once the size has been still for a moment (the desktop
// does not say when the user lets go).
void GtkBackend::SizeChanged(TopWindow* tw, int width, int height)
{
    const HWND hwnd = tw->hwnd;
    if (tw->iconified) return;
    if (tw->stateChanging) {
        tw->stateChanging = false;
        Defer([=] { FeedClientSize(hwnd, width, height); });
        return;
    }
    const WindowInfo info = GetWindowInfo(hwnd);
    if (!info.exists || (info.clientWidth == width && info.clientHeight == height)) return;
    if (!tw->sizeMoving) {
        tw->sizeMoving = true;
        Defer([=] { FeedSizeMove(hwnd, true); });
    }
    Defer([=] { FeedClientSize(hwnd, width, height); });
    if (tw->sizeMoveTimer) g_source_remove(tw->sizeMoveTimer);
    tw->sizeMoveTimer = g_timeout_add(
        250,
        [](gpointer data) -> gboolean {
            auto* tw = static_cast<TopWindow*>(data);
            tw->sizeMoveTimer = 0;
            tw->sizeMoving = false;
            const HWND hwnd = tw->hwnd;
            tw->backend->Defer([=] { FeedSizeMove(hwnd, false); });
            return G_SOURCE_REMOVE;
        },
        tw);
}

// ---- Signal handlers ---------------------------------------------------------------------------------------------

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedClose(static_cast<TopWindow*>(data)->hwnd);
    return TRUE; // the program decides
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    if (const UINT vk = VirtualKey(event))
        FeedKey(static_cast<TopWindow*>(data)->hwnd, vk, event->type == GDK_KEY_PRESS);
    return TRUE;
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedActive(static_cast<TopWindow*>(data)->hwnd);
    return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (iconified == tw->iconified && maximized == tw->maximized) return FALSE;
    if (maximized != tw->maximized) tw->stateChanging = true;
    tw->iconified = iconified;
    tw->maximized = maximized;
    const HWND hwnd = tw->hwnd;
    const ShowState state = iconified ? ShowState::Minimized : maximized ? ShowState::Maximized : ShowState::Normal;
    tw->backend->Defer([=] { FeedShowState(hwnd, state); });
    return FALSE;
}

gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const auto surface = plat::FindSurface(tw->hwnd);
    if (!surface) return TRUE;
    const int scale = ScaleOf(area);
    const uint64_t generation = surface->Generation(); // read first: a later write is drawn again
    surface->WithPixels([&](const uint32_t* pixels, int width, int height) {
        if (width <= 0 || height <= 0) return;
        cairo_surface_t* image =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)),
                                                CAIRO_FORMAT_RGB24, width, height, width * 4);
        cairo_surface_set_device_scale(image, scale, scale); // one surface pixel on one device pixel
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_surface_finish(image); // cairo lets go of the pixels before the lock does
        cairo_surface_destroy(image);
    });
    tw->drawnGeneration = generation;
    return TRUE;
}

void OnAllocate(GtkWidget* area, GdkRectangle* allocation, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    const int scale = ScaleOf(area);
    tw->backend->SizeChanged(tw, allocation->width * scale, allocation->height * scale);
}

gboolean OnMotion(GtkWidget* area, GdkEventMotion* event, gpointer data)
{
    const int scale = ScaleOf(area);
    FeedMouseMove(static_cast<TopWindow*>(data)->hwnd, DevicePixels(event->x, scale), DevicePixels(event->y, scale));
    return TRUE;
}

gboolean OnButton(GtkWidget* area, GdkEventButton* event, gpointer data)
{
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE; // double clicks
    if (event->button != 1 && event->button != 3) return TRUE;
    if (event->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(area);
    const int scale = ScaleOf(area);
    FeedMouseButton(static_cast<TopWindow*>(data)->hwnd, event->button == 1 ? MouseButton::Left : MouseButton::Right,
                    event->type == GDK_BUTTON_PRESS, DevicePixels(event->x, scale), DevicePixels(event->y, scale));
    return TRUE;
}

void OnResponse(GtkDialog*, gint response, gpointer data)
{
    // A button gives its id; the close box and Esc give a negative response: closed without a choice.
    AnswerMessageBox(*static_cast<uint64_t*>(data), response > 0 ? response : 0);
}

} // namespace

std::unique_ptr<Backend> Open(std::string* reason)
{
    if (!LoadFontRule()) Report("the font rule for \"MS Gothic\" could not be loaded; Japanese text may look wrong");
    // The programs keep the C library's "C" locale, as they had on their own platform: numbers are written and read
    // with '.' whatever language the desktop speaks. GTK itself works in UTF-8 regardless.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        if (reason) *reason = "no graphical display could be opened (is DISPLAY or WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    return std::make_unique<GtkBackend>();
}

} // namespace w32::gtk
