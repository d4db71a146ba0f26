// Top-level windows: a GtkWindow whose client area is an overlay holding a drawing area (the window's surface, or
// a dialog's plain face) with the child controls placed above it at their rectangles. Also the window frame
// (close box, sizing, minimise and maximise), the pointer, the keyboard focus and the mouse capture.
//
// Sections: creation and showing | child controls | frames | capture | sizing | signal handlers

#include "Gtk.h"
#include "PaintErrors.h"

#include "WindowSurface.h"

#include <algorithm>
#include <cmath>

namespace w32::gtk {
namespace {

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer data);
gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data);
gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer);
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data);
gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data);
void OnAllocate(GtkWidget* area, GdkRectangle* allocation, gpointer data);
gboolean OnMotion(GtkWidget* area, GdkEventMotion* event, gpointer data);
gboolean OnButton(GtkWidget* area, GdkEventButton* event, gpointer data);
gboolean OnChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation, gpointer data);

// Device pixels of an event position in the client area.
int DevicePixels(double logical, int scale)
{
    return static_cast<int>(std::floor(logical * scale));
}

// The style of dialogs: the dialog font on every widget, the face colour of the desktop's dialogs, and controls
// as compact as their rectangles.
const char* const kDialogStyle = R"(
.w32-dialog { background-color: #f0f0f0; }
.w32-dialog label { color: #000000; }
.w32-dialog label:disabled { color: #6d6d6d; }
.w32-dialog entry, .w32-dialog button, .w32-dialog spinbutton { min-height: 0; min-width: 0; padding: 0 3px; }
.w32-dialog checkbutton, .w32-dialog radiobutton { min-height: 0; padding: 0; }
.w32-dialog frame > border { border-color: #a0a0a0; }
.w32-dialog treeview { padding: 0; }
.w32-dialog scrollbar.vertical slider { min-height: 4px; }
.w32-dialog scrollbar.horizontal slider { min-width: 4px; }
)";

// A CSS class that gives a window's widgets a font; made once per face and size.
std::string FontClass(const std::string& face, int points)
{
    static std::map<std::pair<std::string, int>, std::string> classes;
    const auto key = std::make_pair(face, points);
    if (const auto it = classes.find(key); it != classes.end()) return it->second;
    const std::string name = "w32-font-" + std::to_string(classes.size());
    std::string family;
    for (char c : DisplayText(face)) {
        if (c == '"' || c == '\\') family += '\\';
        family += c;
    }
    const std::string css = "." + name + ", ." + name + " * { font-family: \"" + family +
                            "\"; font-size: " + std::to_string(points) + "pt; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    classes[key] = name;
    return name;
}

void LoadDialogStyle()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kDialogStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// The start of a span of length centred on centre, moved inside [start, start + room); a span longer than the room
// starts where the room does.
int Fit(int centre, int length, int start, int room)
{
    return std::max(start, std::min(centre - length / 2, start + room - length));
}

// A dialog of width x height (logical pixels, its client area) centred on its owner's window, or on the screen
// without one, and inside the work area of that screen: one larger than the work area shows its top left corner.
void PlaceDialog(GtkWidget* dialog, GtkWidget* owner, int width, int height)
{
    GdkDisplay* display = gtk_widget_get_display(dialog);
    GdkWindow* ownerWindow = owner ? gtk_widget_get_window(owner) : nullptr;
    GdkMonitor* monitor = ownerWindow ? gdk_display_get_monitor_at_window(display, ownerWindow)
                                      : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    GdkRectangle around = area;
    if (ownerWindow) {
        gdk_window_get_frame_extents(ownerWindow, &around);
        // The dialog gets a frame like its owner's (title bar and borders, when a window manager draws them).
        width += std::max(0, around.width - gdk_window_get_width(ownerWindow));
        height += std::max(0, around.height - gdk_window_get_height(ownerWindow));
    }
    gtk_window_move(GTK_WINDOW(dialog), Fit(around.x + around.width / 2, width, area.x, area.width),
                    Fit(around.y + around.height / 2, height, area.y, area.height));
}

void ReleaseControl(ControlWidget& control)
{
    g_signal_handlers_disconnect_by_data(control.inner, &control);
    if (control.extra) g_signal_handlers_disconnect_by_data(control.extra, &control);
    gtk_widget_destroy(control.widget);
    if (control.extra) g_object_unref(control.extra);
}

} // namespace

// ---- Creation and showing ----------------------------------------------------------------------------------------

TopWindow* GtkBackend::Create(const WindowView& view)
{
    auto owned = std::make_unique<TopWindow>();
    TopWindow* tw = owned.get();
    tw->backend = this;
    tw->hwnd = view.hwnd;
    tw->dialog = view.dialog;
    tw->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    IgnorePaintErrors(tw->window); // another client may destroy it mid-paint: the program shows it anew or closes
    tw->column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    tw->overlay = gtk_overlay_new();
    tw->area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(tw->overlay), tw->area);
    gtk_box_pack_end(GTK_BOX(tw->column), tw->overlay, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(tw->window), tw->column);
    ShowMenuBar(tw, view.menuBar);
    const int scale = ScaleOf(tw->window);
    const int width = std::max(1, (view.clientWidth + scale - 1) / scale);
    int height = std::max(1, (view.clientHeight + scale - 1) / scale);
    if (tw->menuBar) { // the client area keeps its size below the menu bar
        int menuHeight = 0;
        gtk_widget_get_preferred_height(tw->menuBar, nullptr, &menuHeight);
        height += menuHeight;
    }
    g_signal_connect(tw->window, "delete-event", G_CALLBACK(OnDelete), tw);
    g_signal_connect(tw->window, "destroy-event", G_CALLBACK(OnDestroyEvent), tw);
    g_signal_connect(tw->window, "key-press-event", G_CALLBACK(OnKey), tw);
    g_signal_connect(tw->window, "key-release-event", G_CALLBACK(OnKey), tw);
    g_signal_connect(tw->window, "focus-in-event", G_CALLBACK(OnFocusIn), tw);
    g_signal_connect(tw->window, "focus-out-event", G_CALLBACK(OnFocusOut), tw);
    g_signal_connect(tw->overlay, "get-child-position", G_CALLBACK(OnChildPosition), tw);
    if (view.dialog) {
        LoadDialogStyle();
        GtkStyleContext* style = gtk_widget_get_style_context(tw->window);
        gtk_style_context_add_class(style, "w32-dialog");
        gtk_style_context_add_class(style, FontClass(view.font, view.fontPoints).c_str());
        gtk_widget_set_size_request(tw->area, width, height);
        gtk_window_set_resizable(GTK_WINDOW(tw->window), FALSE);
        gtk_window_set_type_hint(GTK_WINDOW(tw->window), GDK_WINDOW_TYPE_HINT_DIALOG);
        TopWindow* owner = view.owner ? Find(view.owner) : nullptr;
        if (owner) {
            gtk_window_set_transient_for(GTK_WINDOW(tw->window), GTK_WINDOW(owner->window));
            gtk_window_set_modal(GTK_WINDOW(tw->window), TRUE); // the desktop keeps the owner behind it too
        }
        PlaceDialog(tw->window, owner ? owner->window : nullptr, width, height);
    } else {
        gtk_window_set_default_size(GTK_WINDOW(tw->window), width, height);
        gtk_widget_set_can_focus(tw->area, TRUE);
        gtk_widget_add_events(tw->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
        g_signal_connect(tw->window, "window-state-event", G_CALLBACK(OnWindowState), tw);
        g_signal_connect(tw->area, "draw", G_CALLBACK(OnDraw), tw);
        g_signal_connect(tw->area, "size-allocate", G_CALLBACK(OnAllocate), tw);
        g_signal_connect(tw->area, "motion-notify-event", G_CALLBACK(OnMotion), tw);
        g_signal_connect(tw->area, "button-press-event", G_CALLBACK(OnButton), tw);
        g_signal_connect(tw->area, "button-release-event", G_CALLBACK(OnButton), tw);
        if (const auto surface = plat::FindSurface(view.hwnd))
            surface->SetListener([] { g_main_context_wakeup(nullptr); }); // on the presenting thread
    }
    gtk_widget_show_all(tw->column);
    windows_[view.hwnd] = std::move(owned);
    return tw;
}

void GtkBackend::Show(const WindowView& view)
{
    const WindowErrorsIgnored ignored; // another client may have destroyed the window: its DestroyNotify comes later
    TopWindow* tw = Find(view.hwnd);
    if (!tw) tw = Create(view);
    // A change of a child alone leaves the title and the surface as they are: GTK paints only the child again.
    const bool changed = view.revision != tw->revision;
    tw->revision = view.revision;
    if (changed) gtk_window_set_title(GTK_WINDOW(tw->window), DisplayText(view.text).c_str());
    ShowMenuBar(tw, view.menuBar);
    ShowIcon(tw, view);
    if (tw->frameHold)
        tw->heldChildren = view.children; // the latest view waits in place of the one before
    else if (!tw->dialog && gtk_widget_get_visible(tw->window) && ChildrenChanged(tw, view.children))
        HoldForFrame(tw, view.children);
    else
        ShowChildren(tw, view.children);
    if (changed && !tw->dialog) gtk_widget_queue_draw(tw->area); // the program may have asked for it (InvalidateRect)
    if (view.visible && !gtk_widget_get_visible(tw->window)) {
        gtk_widget_show(tw->window);
        if (!tw->dialog) gtk_widget_grab_focus(tw->area);
    } else if (!view.visible && gtk_widget_get_visible(tw->window)) {
        gtk_widget_hide(tw->window);
    }
    if (tw->dialog && view.focus != tw->focus) {
        tw->focus = view.focus;
        const auto it = tw->controls.find(view.focus);
        if (it != tw->controls.end() && !gtk_widget_has_focus(it->second->inner))
            gtk_widget_grab_focus(it->second->inner); // an entry given the focus selects its text
    }
}

void GtkBackend::Forget(HWND hwnd)
{
    const auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    const WindowErrorsIgnored ignored; // as in Show
    TopWindow* tw = it->second.get();
    if (grabbed_ == tw) CaptureChanged(nullptr);
    if (tw->sizeMoveTimer) g_source_remove(tw->sizeMoveTimer);
    if (tw->frameHold) g_source_remove(tw->frameHold);
    if (const auto surface = plat::FindSurface(hwnd)) surface->SetListener(nullptr);
    for (auto& [child, control] : tw->controls) ReleaseControl(*control);
    tw->controls.clear();
    ReleaseMenuBar(tw);
    g_signal_handlers_disconnect_by_data(tw->window, tw);
    g_signal_handlers_disconnect_by_data(tw->overlay, tw);
    g_signal_handlers_disconnect_by_data(tw->area, tw);
    gtk_widget_destroy(tw->window);
    windows_.erase(it);
}

void GtkBackend::ShowIcon(TopWindow* tw, const WindowView& view)
{
    if (view.icon == tw->icon) return;
    tw->icon = view.icon;
    GdkPixbuf* pixbuf = nullptr;
    if (view.icon && view.icon->width > 0 && view.icon->height > 0) {
        GBytes* pixels = g_bytes_new(view.icon->rgba.data(), view.icon->rgba.size());
        pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, view.icon->width, view.icon->height,
                                           view.icon->width * 4);
        g_bytes_unref(pixels);
    }
    gtk_window_set_icon(GTK_WINDOW(tw->window), pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
}

// The window is made again from the model's view, with what the old one showed, and then asked to close.
void GtkBackend::Lost(TopWindow* tw)
{
    const HWND hwnd = tw->hwnd;
    Defer([this, hwnd] {
        const WindowView view = GetWindowView(hwnd);
        if (!Find(hwnd) || !view.hwnd) return;
        Forget(hwnd);
        Show(view);
        FeedClose(hwnd);
    });
}

// ---- Child controls ----------------------------------------------------------------------------------------------

void GtkBackend::ShowChildren(TopWindow* tw, const std::vector<ChildView>& children)
{
    std::map<HWND, std::unique_ptr<ControlWidget>> kept;
    for (const ChildView& child : children) {
        const KindView* kind = KindViewOf(child.kind);
        if (!kind) continue;
        auto found = tw->controls.find(child.hwnd);
        std::unique_ptr<ControlWidget> control;
        if (found != tw->controls.end()) {
            control = std::move(found->second);
            tw->controls.erase(found);
        } else {
            control = std::make_unique<ControlWidget>();
            control->top = tw;
            control->hwnd = child.hwnd;
            control->kind = child.kind;
            control->applying = true;
            control->widget = kind->create(*control, child);
            control->applying = false;
            if (!control->inner) control->inner = control->widget;
            gtk_overlay_add_overlay(GTK_OVERLAY(tw->overlay), control->widget);
        }
        if (control->revision != child.revision) {
            control->revision = child.revision;
            control->applying = true;
            const bool moved = control->rect.left != child.rect.left || control->rect.top != child.rect.top ||
                               control->rect.right != child.rect.right || control->rect.bottom != child.rect.bottom;
            control->rect = child.rect;
            kind->update(*control, child);
            gtk_widget_set_sensitive(control->widget, child.enabled);
            gtk_widget_set_visible(control->widget, child.visible);
            if (moved) gtk_widget_queue_resize(control->widget);
            control->applying = false;
        }
        kept[child.hwnd] = std::move(control);
    }
    for (auto& [hwnd, gone] : tw->controls) ReleaseControl(*gone);
    tw->controls = std::move(kept);
}

bool GtkBackend::ChildrenChanged(const TopWindow* tw, const std::vector<ChildView>& children) const
{
    size_t shown = 0;
    for (const ChildView& child : children) {
        if (!KindViewOf(child.kind)) continue;
        const auto it = tw->controls.find(child.hwnd);
        if (it == tw->controls.end() || it->second->revision != child.revision) return true;
        ++shown;
    }
    return shown != tw->controls.size();
}

// ---- Frames ------------------------------------------------------------------------------------------------------

// A program changes its controls and asks for a frame together; the frame comes into the surface a few milliseconds
// later, from another thread. GTK lays out and paints a window at most once a frame interval, so controls changed at
// once would keep that frame off the screen until the next interval. The changed controls wait for the frame instead
// (its damage ends the hold, RefreshSurfaces), for frameHoldMs_ at most, and both reach the screen in one paint.
void GtkBackend::HoldForFrame(TopWindow* tw, const std::vector<ChildView>& children)
{
    tw->heldChildren = children;
    tw->frameHold = g_timeout_add(
        static_cast<guint>(frameHoldMs_),
        [](gpointer data) -> gboolean {
            auto* tw = static_cast<TopWindow*>(data);
            tw->backend->EndFrameHold(tw, true);
            return G_SOURCE_REMOVE;
        },
        tw);
}

void GtkBackend::EndFrameHold(TopWindow* tw, bool timedOut)
{
    if (!tw->frameHold) return;
    if (!timedOut) g_source_remove(tw->frameHold);
    tw->frameHold = 0;
    const std::vector<ChildView> children = std::move(tw->heldChildren);
    tw->heldChildren.clear();
    ShowChildren(tw, children);
}

// ---- Capture -----------------------------------------------------------------------------------------------------

void GtkBackend::CaptureChanged(HWND hwnd)
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (grabbed_) {
        gdk_seat_ungrab(seat);
        grabbed_ = nullptr;
    }
    TopWindow* tw = hwnd ? Find(hwnd) : nullptr;
    if (!tw || !gtk_widget_get_realized(tw->area)) return;
    // Moves outside the window keep coming to it, as the capture promises.
    if (gdk_seat_grab(seat, gtk_widget_get_window(tw->area), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr,
                      nullptr, nullptr) == GDK_GRAB_SUCCESS)
        grabbed_ = tw;
}

// ---- Sizing ------------------------------------------------------------------------------------------------------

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

namespace {

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedClose(static_cast<TopWindow*>(data)->hwnd);
    return TRUE; // the program decides
}

gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    tw->backend->Lost(tw);
    return TRUE; // the program decides, as with the close box
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedActive(static_cast<TopWindow*>(data)->hwnd);
    return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer)
{
    FeedFocusLost(); // the key-ups of keys held now go to another window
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

// Places a control at its rectangle (device pixels to the widget's logical ones).
gboolean OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer data)
{
    auto* tw = static_cast<TopWindow*>(data);
    for (const auto& [hwnd, control] : tw->controls) {
        if (control->widget != child) continue;
        GtkRequisition minimum;
        gtk_widget_get_preferred_size(child, &minimum, nullptr); // GTK wants to be asked before it is told
        const int scale = ScaleOf(child);
        const RECT& r = control->rect;
        const int width = std::max(1, static_cast<int>(r.right - r.left) / scale);
        const int height = std::max(1, static_cast<int>(r.bottom - r.top) / scale);
        // A check box or radio button below GTK's minimum would be squeezed into an invalid layout: it gets its
        // minimum, centred on its rectangle's middle row.
        const bool toggle = GTK_IS_TOGGLE_BUTTON(child);
        allocation->x = r.left / scale;
        allocation->width = toggle ? std::max(width, minimum.width) : width;
        allocation->height = toggle ? std::max(height, minimum.height) : height;
        allocation->y = r.top / scale - (allocation->height - height) / 2;
        return TRUE;
    }
    return FALSE;
}

} // namespace
} // namespace w32::gtk
