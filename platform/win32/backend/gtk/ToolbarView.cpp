// The toolbar: flat buttons at the model's places, each with its image of the strip (the strip's light grey shows
// the button face), never taking the keyboard focus; tool tips as the parent gave them; right clicks.

#include "Gtk.h"

#include <cmath>
#include <cstring>

namespace w32::gtk {
namespace {

constexpr char kDataKey[] = "w32-toolbar";
constexpr uint8_t kFace[3] = {192, 192, 192};

// The face of the desktop's bars, and buttons as small as their places.
const char* const kStyle = R"(
.w32-toolbar { background-color: #f0f0f0; }
.w32-toolbar button { padding: 0; min-height: 0; min-width: 0; border-width: 1px; }
)";

// Per-toolbar state, owned by the event box through kDataKey. shown is the view the buttons were
// built from, and tipButton and tipText are the tip the model asks for, which OnQueryTip reads.
struct Toolbar {
    ControlWidget* control = nullptr;
    GtkWidget* fixed = nullptr;
    ToolbarView shown;               // the buttons and images now placed
    std::vector<GtkWidget*> widgets; // one per button (separators included)
    int tipButton = -1;
    std::string tipText; // UTF-8
};

Toolbar* ToolbarOf(ControlWidget& control)
{
    return static_cast<Toolbar*>(g_object_get_data(G_OBJECT(control.widget), kDataKey));
}

// Image index of the strip as device pixels, the face colour see-through.
GtkWidget* ImageOf(const ToolbarView& view, int index, int scale)
{
    const Picture& strip = *view.images;
    const int w = view.imageSize.cx, h = std::min<int>(view.imageSize.cy, strip.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &strip.rgba[(static_cast<size_t>(y) * strip.width + index * w + x) * 4];
            // Pixels of exactly the face colour 192,192,192 become fully transparent zero, so the
            // button face shows through. Every other pixel is opaque, so the ARGB32 value needs no
            // premultiplying.
            const bool face = p[0] == kFace[0] && p[1] == kFace[1] && p[2] == kFace[2];
            const uint32_t pixel = face ? 0 : 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(out + y * stride + x * 4, &pixel, 4);
        }
    cairo_surface_mark_dirty(surface);
    // The surface is in device pixels; the device scale makes GTK show it at w / scale logical
    // pixels.
    cairo_surface_set_device_scale(surface, scale, scale);
    GtkWidget* image = gtk_image_new_from_surface(surface);
    cairo_surface_destroy(surface);
    return image;
}

void OnClicked(GtkButton* button, gpointer data)
{
    auto* toolbar = static_cast<Toolbar*>(data);
    // While the control is marked applying, clicks are not fed to the model.
    if (toolbar->control->applying) return;
    // The button's kDataKey holds its index in the view's buttons, not the Toolbar pointer that
    // the box holds under the same key.
    FeedToolbarButton(toolbar->control->hwnd, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kDataKey)));
}

gboolean OnEnter(GtkWidget* button, GdkEventCrossing*, gpointer data)
{
    auto* toolbar = static_cast<Toolbar*>(data);
    FeedToolbarHover(toolbar->control->hwnd, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kDataKey)));
    return FALSE;
}

gboolean OnQueryTip(GtkWidget* button, gint, gint, gboolean, GtkTooltip* tip, gpointer data)
{
    auto* toolbar = static_cast<Toolbar*>(data);
    // Only the button the model names gets a tip; returning FALSE for any other shows none.
    if (toolbar->tipButton != GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kDataKey))) return FALSE;
    gtk_tooltip_set_text(tip, toolbar->tipText.c_str());
    return TRUE;
}

gboolean OnPress(GtkWidget* box, GdkEventButton* event, gpointer data)
{
    // Only a single right press is handled; the others go on to the buttons.
    if (event->type != GDK_BUTTON_PRESS || event->button != 3) return FALSE;
    auto* toolbar = static_cast<Toolbar*>(data);
    double x = 0, y = 0;
    gdk_window_get_device_position_double(gtk_widget_get_window(box), event->device, &x, &y, nullptr);
    const int scale = ScaleOf(box);
    FeedContextMenu(toolbar->control->hwnd, static_cast<int>(std::floor(x * scale)),
                    static_cast<int>(std::floor(y * scale)));
    return TRUE;
}

// Any difference in the image strip (compared as a pointer), button count, tool-tip flag or a
// button's image, separator flag, enabled state or rectangle means a rebuild. The tip button and
// tip text are left to UpdateToolbar.
bool SameLayout(const ToolbarView& a, const ToolbarView& b)
{
    if (a.images != b.images || a.buttons.size() != b.buttons.size() || a.toolTips != b.toolTips) return false;
    for (size_t i = 0; i < a.buttons.size(); ++i) {
        const ToolbarView::Button &x = a.buttons[i], &y = b.buttons[i];
        if (x.image != y.image || x.separator != y.separator || x.enabled != y.enabled || x.rect.left != y.rect.left ||
            x.rect.top != y.rect.top || x.rect.right != y.rect.right || x.rect.bottom != y.rect.bottom)
            return false;
    }
    return true;
}

// Rebuilds all the widgets, one per model button, so the indexes stored on the buttons match
// view.buttons. Model rectangles are device pixels and are divided by the scale.
void PlaceButtons(Toolbar& toolbar, const ToolbarView& view)
{
    for (GtkWidget* widget : toolbar.widgets) gtk_widget_destroy(widget);
    toolbar.widgets.clear();
    const int scale = ScaleOf(toolbar.fixed);
    for (size_t i = 0; i < view.buttons.size(); ++i) {
        const ToolbarView::Button& b = view.buttons[i];
        const int width = std::max(1, static_cast<int>(b.rect.right - b.rect.left) / scale);
        const int height = std::max(1, static_cast<int>(b.rect.bottom - b.rect.top) / scale);
        GtkWidget* widget = nullptr;
        if (b.separator) {
            widget = gtk_separator_new(GTK_ORIENTATION_VERTICAL);
            gtk_widget_set_size_request(widget, 1, height);
            // A separator is a 1-pixel line at the middle of its place: left 100 and right 108 at
            // scale 2 put it at (208) / 2 / 2 = 52.
            gtk_fixed_put(GTK_FIXED(toolbar.fixed), widget, (b.rect.left + b.rect.right) / 2 / scale,
                          b.rect.top / scale);
        } else {
            widget = gtk_button_new();
            gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
            gtk_widget_set_can_focus(widget, FALSE);
            gtk_widget_set_focus_on_click(widget, FALSE);
            // A button with a negative image index, or a view without a strip, stays blank.
            if (b.image >= 0 && view.images) gtk_button_set_image(GTK_BUTTON(widget), ImageOf(view, b.image, scale));
            gtk_button_set_always_show_image(GTK_BUTTON(widget), TRUE);
            gtk_widget_set_size_request(widget, width, height);
            gtk_widget_set_sensitive(widget, b.enabled);
            g_object_set_data(G_OBJECT(widget), kDataKey, GINT_TO_POINTER(static_cast<int>(i)));
            g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &toolbar);
            g_signal_connect(widget, "enter-notify-event", G_CALLBACK(OnEnter), &toolbar);
            gtk_widget_set_has_tooltip(widget, view.toolTips);
            g_signal_connect(widget, "query-tooltip", G_CALLBACK(OnQueryTip), &toolbar);
            gtk_fixed_put(GTK_FIXED(toolbar.fixed), widget, b.rect.left / scale, b.rect.top / scale);
        }
        gtk_widget_show_all(widget);
        toolbar.widgets.push_back(widget);
    }
    // Copies the view, so SameLayout later compares against what was actually built.
    toolbar.shown = view;
}

GtkWidget* CreateToolbar(ControlWidget& control, const ChildView&)
{
    LoadStyle(kStyle);
    GtkWidget* box = gtk_event_box_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "w32-toolbar");
    auto* toolbar = new Toolbar;
    toolbar->control = &control;
    toolbar->fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(box), toolbar->fixed);
    // The Toolbar is freed together with the box; ToolbarOf finds it again through control.widget.
    g_object_set_data_full(G_OBJECT(box), kDataKey, toolbar, [](gpointer p) { delete static_cast<Toolbar*>(p); });
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnPress), toolbar);
    gtk_widget_show_all(box);
    control.widget = box;
    return box;
}

void UpdateToolbar(ControlWidget& control, const ChildView& view)
{
    Toolbar* toolbar = ToolbarOf(control);
    const auto& detail = std::get<ToolbarView>(view.detail);
    // With no widgets yet (the first update, or a toolbar without buttons) the buttons are always
    // placed.
    if (toolbar->widgets.empty() || !SameLayout(toolbar->shown, detail)) PlaceButtons(*toolbar, detail);
    // With no tip button the text is empty, so a later tip request counts as a change.
    const std::string tip = detail.tipButton >= 0 ? DisplayText(detail.tipText) : std::string();
    if (detail.tipButton != toolbar->tipButton || tip != toolbar->tipText) {
        toolbar->tipButton = detail.tipButton;
        toolbar->tipText = tip;
        // Re-queries the tooltip on the display, so a tip already shown follows the new button or
        // text without waiting for the pointer to move.
        gtk_tooltip_trigger_tooltip_query(gdk_display_get_default());
    }
}

} // namespace

const KindView& ToolbarKindView()
{
    static const KindView kind{CreateToolbar, UpdateToolbar};
    return kind;
}

} // namespace w32::gtk
