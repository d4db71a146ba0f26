// The views of the control kinds, in one list.

#include "Gtk.h"

namespace w32::gtk {

const KindView* KindViewOf(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Static:
        return &StaticKindView();
    case ViewKind::Button:
        return &ButtonKindView();
    case ViewKind::Edit:
        return &EditKindView();
    case ViewKind::ListBox:
        return &ListBoxKindView();
    case ViewKind::Toolbar:
        return &ToolbarKindView();
    case ViewKind::StatusBar:
        return &StatusBarKindView();
    default:
        return nullptr;
    }
}

} // namespace w32::gtk
