#pragma once
// The GTK 3 backend: top-level windows with their surfaces in the client area, keys, mouse, sizing, the close box
// and message boxes. GTK runs on the UI thread only; other threads reach it only through WakeUp (the surfaces'
// presenting threads included).

#include "win32/Backend.h"

#include <memory>
#include <string>

namespace w32::gtk {

// Loads the font rule and opens the display. nullptr when there is none; *reason then says why.
std::unique_ptr<Backend> Open(std::string* reason);

} // namespace w32::gtk
