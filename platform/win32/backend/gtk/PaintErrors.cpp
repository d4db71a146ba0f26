/*
 * On X11, stops the protocol errors of a window's paints from reaching GDK: a PaintTrap hung on
 * the window's frame clock pushes a GDK error trap at each before-paint and pops it, its errors
 * ignored, at the after-paint. IgnorePaintErrors hooks realize, so each frame clock the window
 * gets carries one trap. WindowErrorsIgnored instead pushes a trap on the default display for its
 * own lifetime. On other displays neither does anything.
 */
#include "PaintErrors.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace w32::gtk {
namespace {

#ifdef GDK_WINDOWING_X11

// Kept on the frame clock; an open trap is closed when the clock goes.
struct PaintTrap {
    GdkDisplay* display = nullptr;
    bool open = false;
};

void Close(PaintTrap* trap)
{
    // A trap is popped at most once: a second Close, or one with no trap open, does nothing.
    if (!trap->open) return;
    trap->open = false;
    gdk_x11_display_error_trap_pop_ignored(trap->display);
}

void OnBeforePaint(GdkFrameClock*, gpointer data)
{
    auto* trap = static_cast<PaintTrap*>(data);
    Close(trap); // an after-paint never seen: one trap per paint all the same
    gdk_x11_display_error_trap_push(trap->display);
    trap->open = true;
}

void OnAfterPaint(GdkFrameClock*, gpointer data)
{
    Close(static_cast<PaintTrap*>(data));
}

void ForgetTrap(gpointer data)
{
    auto* trap = static_cast<PaintTrap*>(data);
    Close(trap);
    delete trap;
}

void OnRealize(GtkWidget* window, gpointer)
{
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
    // A clock that already carries a trap gets no second one, so repeated realizes still push one
    // trap per paint.
    if (!GDK_IS_X11_DISPLAY(display) || !clock || g_object_get_data(G_OBJECT(clock), "w32-paint-trap")) return;
    auto* trap = new PaintTrap{display, false};
    g_object_set_data_full(G_OBJECT(clock), "w32-paint-trap", trap, ForgetTrap);
    g_signal_connect(clock, "before-paint", G_CALLBACK(OnBeforePaint), trap);
    g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), trap);
}

#endif

} // namespace

void IgnorePaintErrors(GtkWidget* window)
{
#ifdef GDK_WINDOWING_X11
    g_signal_connect_after(window, "realize", G_CALLBACK(OnRealize), nullptr);
    // Connected after realize for later realizations; a window that is already realized gets its
    // trap at once.
    if (gtk_widget_get_realized(window)) OnRealize(window, nullptr);
#else
    (void)window;
#endif
}

WindowErrorsIgnored::WindowErrorsIgnored()
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    gdk_x11_display_error_trap_push(display);
    display_ = display;
#endif
}

WindowErrorsIgnored::~WindowErrorsIgnored()
{
#ifdef GDK_WINDOWING_X11
    if (display_) gdk_x11_display_error_trap_pop_ignored(display_);
#endif
}

} // namespace w32::gtk
