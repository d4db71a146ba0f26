// The status bar: a sunken frame with a text for each part at the model's places, in the bar's font; the size grip
// sizes the window; right clicks.

#include "Gtk.h"

#include <cmath>

namespace w32::gtk {
namespace {

constexpr char kDataKey[] = "w32-status-bar";
constexpr int kGripSize = 12; // logical pixels

const char* const kStyle = R"(
.w32-status-bar { background-color: #f0f0f0; }
.w32-status-bar label { color: #000000; }
.w32-status-bar frame > border { border-color: #a0a0a0; }
)";

// Per-bar state, owned by the event box through kDataKey. labels runs parallel to the model's
// parts, and extents and rect record the device-pixel places they were built for, so later updates
// can tell whether a rebuild is needed.
struct StatusBar {
    ControlWidget* control = nullptr;
    GtkWidget* fixed = nullptr;
    std::vector<GtkWidget*> widgets; // frames and the grip
    std::vector<GtkWidget*> labels;
    std::vector<std::pair<int, int>> extents; // of the parts now placed
    RECT rect{};
    bool sizeGrip = false;
};

StatusBar* StatusBarOf(ControlWidget& control)
{
    return static_cast<StatusBar*>(g_object_get_data(G_OBJECT(control.widget), kDataKey));
}

// Draws the grip as diagonal 1-pixel strokes every 4 pixels from the bottom-right corner; at size
// 12 that is d = 3, 7 and 11. The 0.5 offsets put each line on pixel centres.
gboolean OnDrawGrip(GtkWidget* grip, cairo_t* cr, gpointer)
{
    const int size = gtk_widget_get_allocated_width(grip);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 1);
    for (int d = 3; d < size; d += 4) {
        cairo_move_to(cr, size - d + 0.5, size);
        cairo_line_to(cr, size, size - d + 0.5);
    }
    cairo_stroke(cr);
    return TRUE;
}

gboolean OnPress(GtkWidget* box, GdkEventButton* event, gpointer data)
{
    // Double and triple clicks arrive as other event types and are left to GTK.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    auto* bar = static_cast<StatusBar*>(data);
    double x = 0, y = 0;
    // The pointer position is read in the box's window, in logical pixels; the context menu is
    // given device pixels, multiplied by the scale and floored.
    gdk_window_get_device_position_double(gtk_widget_get_window(box), event->device, &x, &y, nullptr);
    const int scale = ScaleOf(box);
    if (event->button == 3) {
        FeedContextMenu(bar->control->hwnd, static_cast<int>(std::floor(x * scale)),
                        static_cast<int>(std::floor(y * scale)));
        return TRUE;
    }
    const int width = gtk_widget_get_allocated_width(box), height = gtk_widget_get_allocated_height(box);
    // The grip zone is the bottom-right kGripSize square in logical pixels: in a 400 by 20 bar, a
    // left press at x >= 388 and y >= 8.
    if (event->button == 1 && bar->sizeGrip && x >= width - kGripSize && y >= height - kGripSize) {
        gtk_window_begin_resize_drag(GTK_WINDOW(gtk_widget_get_toplevel(box)), GDK_WINDOW_EDGE_SOUTH_EAST,
                                     static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                     static_cast<gint>(event->y_root), event->time);
        return TRUE;
    }
    return FALSE;
}

// Rebuilds every frame and the grip from the model's places. Model coordinates are device pixels
// and are divided by the widget scale; e.g. a part from 0 to 200 at scale 2 becomes a 100-pixel
// frame at x 0. Sizes are kept at least 1.
void PlaceParts(StatusBar& bar, const ChildView& view, const StatusBarView& detail)
{
    for (GtkWidget* widget : bar.widgets) gtk_widget_destroy(widget);
    bar.widgets.clear();
    bar.labels.clear();
    bar.extents.clear();
    const int scale = ScaleOf(bar.fixed);
    const int height = std::max(1, static_cast<int>(view.rect.bottom - view.rect.top) / scale);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, DisplayText(detail.font).c_str());
    pango_font_description_set_size(font, std::max(1, detail.fontPoints) * PANGO_SCALE);
    PangoAttrList* attributes = pango_attr_list_new();
    // The font description is copied into the attribute, and each label keeps its own reference to
    // the list, so both are released after the loop.
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
    for (const StatusBarView::Part& part : detail.parts) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
        GtkWidget* label = gtk_label_new(nullptr);
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        gtk_widget_set_margin_start(label, 2);
        gtk_container_add(GTK_CONTAINER(frame), label);
        gtk_widget_set_size_request(frame, std::max(1, (part.right - part.left) / scale), height);
        gtk_fixed_put(GTK_FIXED(bar.fixed), frame, part.left / scale, 0);
        gtk_widget_show_all(frame);
        bar.widgets.push_back(frame);
        bar.labels.push_back(label);
        // Extents keep the undivided device values that SamePlaces compares against.
        bar.extents.emplace_back(part.left, part.right);
    }
    pango_attr_list_unref(attributes);
    pango_font_description_free(font);
    if (detail.sizeGrip) {
        GtkWidget* grip = gtk_drawing_area_new();
        gtk_widget_set_size_request(grip, kGripSize, kGripSize);
        g_signal_connect(grip, "draw", G_CALLBACK(OnDrawGrip), nullptr);
        const int width = static_cast<int>(view.rect.right - view.rect.left) / scale;
        // The grip sits in the bar's bottom-right corner, clamped to 0 when the bar is smaller
        // than the grip.
        gtk_fixed_put(GTK_FIXED(bar.fixed), grip, std::max(0, width - kGripSize), std::max(0, height - kGripSize));
        gtk_widget_show(grip);
        bar.widgets.push_back(grip);
    }
    bar.rect = view.rect;
    bar.sizeGrip = detail.sizeGrip;
}

// Compares the grip, the number of parts, their left and right edges and the bar's width and
// height; the bar's position and the parts' texts do not matter, because texts are set on every
// update.
bool SamePlaces(const StatusBar& bar, const ChildView& view, const StatusBarView& detail)
{
    if (bar.sizeGrip != detail.sizeGrip || bar.extents.size() != detail.parts.size() ||
        bar.rect.right - bar.rect.left != view.rect.right - view.rect.left ||
        bar.rect.bottom - bar.rect.top != view.rect.bottom - view.rect.top)
        return false;
    for (size_t i = 0; i < detail.parts.size(); ++i)
        if (bar.extents[i] != std::make_pair(detail.parts[i].left, detail.parts[i].right)) return false;
    return true;
}

GtkWidget* CreateStatusBar(ControlWidget& control, const ChildView&)
{
    LoadStyle(kStyle);
    GtkWidget* box = gtk_event_box_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "w32-status-bar");
    auto* bar = new StatusBar;
    bar->control = &control;
    bar->fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(box), bar->fixed);
    // The StatusBar is freed together with the box, and StatusBarOf finds it again through
    // control.widget.
    g_object_set_data_full(G_OBJECT(box), kDataKey, bar, [](gpointer p) { delete static_cast<StatusBar*>(p); });
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnPress), bar);
    gtk_widget_show_all(box);
    control.widget = box;
    return box;
}

void UpdateStatusBar(ControlWidget& control, const ChildView& view)
{
    StatusBar* bar = StatusBarOf(control);
    const auto& detail = std::get<StatusBarView>(view.detail);
    // No labels means the first update, or a bar with no parts, which is then rebuilt every time
    // at no cost. After this the labels match the parts in number.
    if (bar->labels.empty() || !SamePlaces(*bar, view, detail)) PlaceParts(*bar, view, detail);
    for (size_t i = 0; i < bar->labels.size(); ++i)
        gtk_label_set_text(GTK_LABEL(bar->labels[i]), DisplayText(detail.parts[i].text).c_str());
}

} // namespace

const KindView& StatusBarKindView()
{
    static const KindView kind{CreateStatusBar, UpdateStatusBar};
    return kind;
}

} // namespace w32::gtk
