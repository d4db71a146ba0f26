#pragma once
// Another X client may destroy one of our top-level windows while GDK paints it (a window the program then shows
// anew, or closes). The paint's requests on the vanished window fail, and GDK ends the program on such errors
// before it has read the window's DestroyNotify. Errors of a window's paints are therefore ignored: from its frame
// clock's before-paint to its after-paint, under a GDK error trap. So are the errors of the program's own updates of
// a window (its title, icon, menus, controls, showing, hiding, destroying), which a busy program may send after the
// window has gone. Displays other than X11 need nothing.

#include <gtk/gtk.h>

namespace w32::gtk {

// For the life of the window's GdkWindow, and of every GdkWindow it is realized with later.
void IgnorePaintErrors(GtkWidget* window);

// For the life of the object: the errors of every request made meanwhile.
class UpdateErrorsIgnored {
  public:
    UpdateErrorsIgnored();
    ~UpdateErrorsIgnored();
    UpdateErrorsIgnored(const UpdateErrorsIgnored&) = delete;
    UpdateErrorsIgnored& operator=(const UpdateErrorsIgnored&) = delete;

  private:
    GdkDisplay* display_ = nullptr; // an X11 display with a trap pushed
};

} // namespace w32::gtk
