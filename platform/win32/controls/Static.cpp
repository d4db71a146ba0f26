// The static control: a label (left, centred or right), optionally sunken, or an icon.

#include "../user/Model.h"

namespace w32 {
namespace {

constexpr DWORD kTypeMask = 0x1F;

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void FillStaticView(const Window& w, ChildView& view)
{
    StaticView detail;
    switch (w.style & kTypeMask) {
    case SS_CENTER:
        detail.align = TextAlign::Centre;
        break;
    case SS_RIGHT:
        detail.align = TextAlign::Right;
        break;
    case SS_ICON:
        detail.icon = true;
        break;
    default:
        break;
    }
    detail.sunken = (w.style & SS_SUNKEN) != 0;
    view.detail = detail;
}

} // namespace

const ControlClass& StaticClass()
{
    static const ControlClass cls{"STATIC", ViewKind::Static, StaticProc, nullptr, FillStaticView};
    return cls;
}

} // namespace w32
