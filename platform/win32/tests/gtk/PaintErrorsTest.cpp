// A top-level window destroyed by another X client between the start of a paint and the program's reading of its
// DestroyNotify: the paint's requests fail on the server. Runs on a private X server (testing/e2e/private-x).

#include <gtest/gtest.h> // before Xlib's macros

#include "PaintErrors.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Run {
    GtkWidget* window = nullptr;
    bool armed = false;     // mapped, a paint asked for
    bool destroyed = false; // by the other client
    int drawsAfter = 0;     // paints of the drawing area after that
    bool notified = false;  // GDK has read the DestroyNotify
};

gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer data)
{
    static_cast<Run*>(data)->armed = true;
    gtk_widget_queue_draw(window);
    return FALSE;
}

// Runs after the paint trap's own before-paint (connected later): the window goes while this frame is painted.
void OnBeforePaint(GdkFrameClock*, gpointer data)
{
    auto* run = static_cast<Run*>(data);
    if (!run->armed || run->destroyed) return;
    Display* other = XOpenDisplay(nullptr);
    if (!other) std::exit(3);
    XDestroyWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(run->window)));
    XSync(other, False);
    XCloseDisplay(other);
    run->destroyed = true;
}

void OnRealize(GtkWidget* window, gpointer data)
{
    g_signal_connect(gtk_widget_get_frame_clock(window), "before-paint", G_CALLBACK(OnBeforePaint), data);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* run = static_cast<Run*>(data);
    if (run->destroyed) ++run->drawsAfter;
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_paint(cr);
    return TRUE;
}

gboolean OnDestroyNotify(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<Run*>(data)->notified = true;
    return TRUE;
}

// Shows a window, has it destroyed mid-paint, and waits until GDK has read the DestroyNotify and the server has
// answered every request made until then. Ends the process: 0 when it got through, 4 when the paint did not come.
[[noreturn]] void DestroyMidPaint(bool ignorePaintErrors)
{
    if (!gtk_init_check(nullptr, nullptr)) std::exit(2);
    Run run;
    run.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (ignorePaintErrors) w32::gtk::IgnorePaintErrors(run.window);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(run.window), area);
    gtk_window_set_default_size(GTK_WINDOW(run.window), 320, 240);
    g_signal_connect_after(run.window, "realize", G_CALLBACK(OnRealize), &run);
    g_signal_connect(run.window, "map-event", G_CALLBACK(OnMapped), &run);
    g_signal_connect(run.window, "destroy-event", G_CALLBACK(OnDestroyNotify), &run);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), &run);
    gtk_widget_show_all(run.window);
    const gint64 end = g_get_monotonic_time() + 20 * G_TIME_SPAN_SECOND;
    while (!run.notified && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
    gdk_display_sync(gdk_display_get_default()); // the errors of every earlier request arrive, and are handled
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::fprintf(stderr, "draws after the destroy: %d, DestroyNotify read: %d\n", run.drawsAfter, run.notified);
    std::exit(run.drawsAfter > 0 && run.notified ? 0 : 4);
}

TEST(PaintErrorsTest, AWindowDestroyedByAnotherClientMidPaintLeavesTheProgramRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DestroyMidPaint(true), testing::ExitedWithCode(0), "draws after the destroy: [1-9]");
}

// The fault itself: without the trap GDK ends the program on the paint's errors.
TEST(PaintErrorsTest, WithoutTheTrapThePaintErrorsEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DestroyMidPaint(false), testing::ExitedWithCode(1), "BadDrawable");
}

} // namespace
