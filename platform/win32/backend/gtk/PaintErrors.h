#pragma once
// Another X client may destroy one of our top-level windows while GDK paints it (a window the program then shows
// anew, or closes). The paint's requests on the vanished window fail, and GDK ends the program on such errors
// before it has read the window's DestroyNotify. Errors of a window's paints are therefore ignored: from its frame
// clock's before-paint to its after-paint, under a GDK error trap. So are the errors of the other requests a busy
// program may still make for the window after it has gone: its own updates of the window (title, icon, menus,
// controls, showing, hiding, destroying) and GDK's as it handles input (the window's cursor on a crossing). Displays
// other than X11 need nothing.

#include <gtk/gtk.h>

namespace w32::gtk {

// For the life of the window's GdkWindow, and of every GdkWindow it is realized with later.
void IgnorePaintErrors(GtkWidget* window);

// For the life of the object: the errors of every request made meanwhile.
class WindowErrorsIgnored {
  public:
    WindowErrorsIgnored();
    ~WindowErrorsIgnored();
    WindowErrorsIgnored(const WindowErrorsIgnored&) = delete;
    WindowErrorsIgnored& operator=(const WindowErrorsIgnored&) = delete;

  private:
    GdkDisplay* display_ = nullptr; // an X11 display with a trap pushed
};

} // namespace w32::gtk
