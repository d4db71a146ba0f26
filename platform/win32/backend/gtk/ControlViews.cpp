// The views of the control kinds, in one list.

#include "Gtk.h"

namespace w32::gtk {

const KindView* KindViewOf(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Static:
        return &StaticKindView();
    default:
        return nullptr;
    }
}

} // namespace w32::gtk
