// The plain GTK program the key-to-screen benchmark measures the editor against: a window titled "plain" whose
// 800 x 600 drawing area shows a pixel buffer as the editor shows its window surface (an RGB24 image painted with
// cairo). A key press, and a pointer move with the left button held, fill the buffer with another colour and queue
// a draw. Options:
//   --idle-timer <ms>   a timer that wakes the program every <ms> milliseconds and does nothing
//   --paint-timer <ms>  a timer that repaints the area in another colour every <ms> milliseconds

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Plain {
    GtkWidget* area = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t{kWidth} * kHeight);
    uint32_t step = 0;

    void NextColour()
    {
        ++step;
        const uint32_t colour =
            0xFF000000u | ((step * 0x3F) & 0xFF) << 16 | ((step * 0x75) & 0xFF) << 8 | ((step * 0xB1 + 0x40) & 0xFF);
        std::fill(pixels.begin(), pixels.end(), colour);
        gtk_widget_queue_draw(area);
    }
};

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* plain = static_cast<Plain*>(data);
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(plain->pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey*, gpointer data)
{
    static_cast<Plain*>(data)->NextColour();
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    if (event->state & GDK_BUTTON1_MASK) static_cast<Plain*>(data)->NextColour();
    return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton*, gpointer)
{
    return TRUE;
}

gboolean OnIdleTimer(gpointer)
{
    return G_SOURCE_CONTINUE;
}

gboolean OnPaintTimer(gpointer data)
{
    static_cast<Plain*>(data)->NextColour();
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Plain plain;
    for (int i = 1; i + 1 < argc; i += 2) {
        const guint ms = static_cast<guint>(std::max(1, std::atoi(argv[i + 1])));
        if (std::strcmp(argv[i], "--idle-timer") == 0)
            g_timeout_add(ms, OnIdleTimer, nullptr);
        else if (std::strcmp(argv[i], "--paint-timer") == 0)
            g_timeout_add(ms, OnPaintTimer, &plain);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "plain");
    plain.area = gtk_drawing_area_new();
    gtk_widget_set_size_request(plain.area, kWidth, kHeight);
    gtk_widget_add_events(plain.area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(window), plain.area);
    g_signal_connect(plain.area, "draw", G_CALLBACK(OnDraw), &plain);
    g_signal_connect(plain.area, "motion-notify-event", G_CALLBACK(OnMotion), &plain);
    g_signal_connect(plain.area, "button-press-event", G_CALLBACK(OnButton), nullptr);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), &plain);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    plain.NextColour();
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
