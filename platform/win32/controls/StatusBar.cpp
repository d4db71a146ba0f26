// The status bar: text parts along the bottom of the parent, with an optional size grip.

#include "../user/Model.h"

#include <algorithm>
#include <string_view>

namespace w32 {
namespace {

constexpr char kFont[] = "ＭＳ ゴシック";
constexpr int kFontPoints = 9;
constexpr int kRoom = 6; // above and below the text, borders included
constexpr WPARAM kMostParts = 256;

// The caller holds m.mutex. The result is nullptr when the window is gone or its state is not a
// StatusBarState.
StatusBarState* StateLocked(Model& m, HWND hwnd)
{
    Window* w = FindWindowLocked(m, hwnd);
    return w ? std::get_if<StatusBarState>(&w->state) : nullptr;
}

// Along the bottom of the parent, as wide as its client area.
void PlaceAtBottom(HWND hwnd)
{
    // The bar's height is the font's height in dialog base units plus kRoom. The backend is asked
    // for it before the model's mutex is taken. For example, a cy of 12 gives a bar 18 pixels
    // high.
    const int height = UiBackend().DialogBaseUnits(kFont, kFontPoints).cy + kRoom;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, hwnd);
    const Window* parent = w ? FindWindowLocked(m, w->parent) : nullptr;
    if (!parent) return;
    // A minimised parent puts the bar at y = max(0, 0 - height) = 0 with width 0. A parent 300
    // pixels high instead gives y = 300 - 18 = 282.
    const bool minimized = parent->showState == ShowState::Minimized;
    w->x = 0;
    w->y = std::max(0, (minimized ? 0 : parent->height) - height);
    w->width = minimized ? 0 : parent->width;
    w->height = height;
    MarkChangedLocked(m, hwnd);
}

LRESULT SetParts(HWND hwnd, WPARAM count, const int* rights)
{
    // The count must be 1 to kMostParts (256) and the array must be given. Right edges are stored
    // as they come; they are clamped only when the view is filled.
    if (count == 0 || count > kMostParts || !rights) return FALSE;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    StatusBarState* state = StateLocked(m, hwnd);
    if (!state) return FALSE;
    state->rights.assign(rights, rights + count);
    // Texts follow the part count. Parts that are kept keep their text, new parts start empty, and
    // removed parts lose theirs.
    state->texts.resize(count);
    MarkChangedLocked(m, hwnd);
    return TRUE;
}

LRESULT SetText(HWND hwnd, WPARAM wParam, const char* text)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    StatusBarState* state = StateLocked(m, hwnd);
    // Only the low byte picks the part, so a wParam of 0x0101 names part 1. A part at or past the
    // current count answers FALSE.
    const size_t part = LOBYTE(wParam);
    if (!state || part >= state->texts.size()) return FALSE;
    // A null text is stored as an empty one.
    const std::string_view given = text ? text : "";
    if (state->texts[part] == given) return TRUE; // the same text: nothing to show again
    state->texts[part] = given;
    MarkChangedLocked(m, hwnd);
    return TRUE;
}

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        PlaceAtBottom(hwnd);
        return 0;
    case SB_SETPARTS:
        return SetParts(hwnd, wParam, reinterpret_cast<const int*>(lParam));
    case SB_SETTEXTA:
        return SetText(hwnd, wParam, reinterpret_cast<const char*>(lParam));
    // The right-click point in lParam is passed to the parent unchanged, with the bar's handle in
    // wParam.
    case kGestureContextMenu:
        SendMessageA(GetWindowInfo(hwnd).parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

ControlState InitialStatusBarState(DWORD)
{
    return StatusBarState{};
}

// Parts end at their right edges (-1: the bar's right edge), each starting where the one before ends.
void FillStatusBarView(const Window& w, ChildView& view)
{
    // std::get assumes the window's state holds a StatusBarState, which this class's windows get
    // from InitialStatusBarState.
    const StatusBarState& state = std::get<StatusBarState>(w.state);
    StatusBarView detail;
    int left = 0;
    for (size_t i = 0; i < state.rights.size(); ++i) {
        // Each right edge is clamped between the previous edge and the bar's width. With width 400
        // and rights {100, 50, -1}, the parts span 0-100, 100-100 (empty) and 100-400. Once left
        // has passed the width, max(left, w.width) makes right equal left. texts[i] matches
        // rights[i] because SetParts sizes both alike.
        const int right = state.rights[i] < 0 ? w.width : std::clamp(state.rights[i], left, std::max(left, w.width));
        detail.parts.push_back(StatusBarView::Part{left, right, state.texts[i]});
        left = right;
    }
    detail.sizeGrip = (w.style & SBARS_SIZEGRIP) != 0;
    detail.font = kFont;
    detail.fontPoints = kFontPoints;
    view.detail = std::move(detail);
}

} // namespace

const ControlClass& StatusBarClass()
{
    static const ControlClass cls{STATUSCLASSNAMEA, ViewKind::StatusBar, StatusBarProc, InitialStatusBarState,
                                  FillStatusBarView};
    return cls;
}

} // namespace w32
