// The toolbar: a row of buttons with images from a strip bitmap, their commands, and tool tips asked of the parent.

#include "../user/Model.h"

#include "Resources.h"
#include "Image.h"

#include <algorithm>

namespace w32 {

namespace {

constexpr int kPadding = 2; // above and below the buttons
constexpr int kSeparatorWidth = 8;

// The bitmap resource as a picture; nullptr (with a message on stderr) when there is none or it cannot be read.
std::shared_ptr<const Picture> LoadStrip(UINT_PTR id)
{
    // The resource is looked up by its numeric id alone. label ("#" plus the id) names it in the
    // stderr messages.
    const plat::ResourceBytes dib = plat::FindResourceBytes(RT_BITMAP, MAKEINTRESOURCEA(id));
    const std::string label = "#" + std::to_string(id);
    if (!dib.data) {
        Report("CreateToolbarEx: there is no bitmap resource " + label);
        return nullptr;
    }
    images::DecodedImage decoded;
    if (const std::string error = images::DecodeDib({dib.data, dib.size}, decoded); !error.empty()) {
        Report("CreateToolbarEx: the bitmap resource " + label + " cannot be read: " + error);
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    // Only the first decoded level becomes the strip. An empty error string is taken to mean that
    // level exists.
    picture->width = static_cast<int>(decoded.levels[0].width);
    picture->height = static_cast<int>(decoded.levels[0].height);
    picture->rgba = std::move(decoded.levels[0].rgba);
    return picture;
}

// The result is nullptr when the window's state is not a ToolbarState.
ToolbarState* StateOf(Window& w)
{
    return std::get_if<ToolbarState>(&w.state);
}

// The parent's tool tip for a button: WM_NOTIFY with TTN_NEEDTEXTA, which the parent answers in the record.
std::string AskToolTip(HWND toolbar, HWND parent, int command)
{
    // The record is zeroed, so a parent that leaves it alone yields an empty string. ShowTip then
    // hides the tip.
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = toolbar;
    info.hdr.idFrom = static_cast<UINT_PTR>(command);
    info.hdr.code = TTN_NEEDTEXTA;
    SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info));
    // A small integer that IS_INTRESOURCE recognises is not read as text; the code falls back to
    // szText instead.
    if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) return info.lpszText;
    // Forcing the last byte to zero keeps the read within the 80-byte buffer even when the parent
    // fills it completely.
    info.szText[sizeof info.szText - 1] = '\0';
    return info.szText;
}

// The button a gesture names, when it is one that acts: its command, and the parent it goes to.
bool ActingButton(HWND toolbar, WPARAM index, bool forTip, int& command, HWND& parent)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, toolbar);
    ToolbarState* state = w ? StateOf(*w) : nullptr;
    if (!state || index >= state->buttons.size()) return false;
    const ToolbarState::Button& button = state->buttons[index];
    if (button.style & TBSTYLE_SEP) return false;
    if (forTip ? !(w->style & TBSTYLE_TOOLTIPS) : !(button.state & TBSTATE_ENABLED)) return false;
    command = button.command;
    parent = w->parent;
    return true;
}

void ShowTip(HWND toolbar, int index, std::string text)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    Window* w = FindWindowLocked(m, toolbar);
    if (ToolbarState* state = w ? StateOf(*w) : nullptr) {
        // An empty tip clears tipButton to -1. A toolbar destroyed while the parent answered is
        // skipped.
        state->tipButton = text.empty() ? -1 : index;
        state->tipText = std::move(text);
        MarkChangedLocked(m, toolbar);
    }
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int command = 0;
    HWND parent = nullptr;
    switch (msg) {
    case kGestureToolbarPress:
        if (ActingButton(hwnd, wParam, false, command, parent))
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case kGestureToolbarHover:
        if (ActingButton(hwnd, wParam, true, command, parent))
            ShowTip(hwnd, static_cast<int>(wParam), AskToolTip(hwnd, parent, command));
        return 0;
    case kGestureContextMenu:
        SendMessageA(GetWindowInfo(hwnd).parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

ControlState InitialToolbarState(DWORD)
{
    return ToolbarState{};
}

void FillToolbarView(const Window& w, ChildView& view)
{
    const ToolbarState& state = std::get<ToolbarState>(w.state);
    ToolbarView detail;
    int x = 0;
    for (const ToolbarState::Button& b : state.buttons) {
        ToolbarView::Button button;
        button.command = b.command;
        button.separator = (b.style & TBSTYLE_SEP) != 0;
        button.enabled = (b.state & TBSTATE_ENABLED) != 0;
        // An image index is kept only when the strip loaded and the index is below imageCount.
        // With imageCount 4, an index of 5 becomes -1.
        button.image = !button.separator && b.image >= 0 && b.image < state.imageCount && state.images ? b.image : -1;
        const int width = button.separator ? kSeparatorWidth : state.buttonSize.cx;
        button.rect = RECT{x, kPadding, x + width, kPadding + state.buttonSize.cy};
        // Buttons are laid out left to right with no gaps. With 23-pixel buttons, a button, a
        // separator and a button occupy x 0-23, 23-31 and 31-54.
        x += width;
        detail.buttons.push_back(button);
    }
    detail.images = state.images;
    detail.imageSize = state.imageSize;
    detail.toolTips = (w.style & TBSTYLE_TOOLTIPS) != 0;
    detail.tipButton = state.tipButton;
    detail.tipText = state.tipText;
    view.detail = std::move(detail);
}

} // namespace

const ControlClass& ToolbarClass()
{
    static const ControlClass cls{TOOLBARCLASSNAMEA, ViewKind::Toolbar, ToolbarProc, InitialToolbarState,
                                  FillToolbarView};
    return cls;
}

} // namespace w32

HWND WINAPI CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE, UINT_PTR wBMID,
                            LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap,
                            int dyBitmap, UINT uStructSize)
{
    using namespace w32;
    RequireUiThread("CreateToolbarEx");
    constexpr int kMostPixels = 0x7FFF;
    // Invalid arguments return NULL before the parent is looked up. kMostPixels caps each image
    // side.
    if (uStructSize != sizeof(TBBUTTON) || iNumButtons < 0 || (iNumButtons > 0 && !lpButtons) || dxBitmap <= 0 ||
        dyBitmap <= 0 || dxBitmap > kMostPixels || dyBitmap > kMostPixels)
        return nullptr;
    const WindowInfo parent = GetWindowInfo(hwnd);
    if (!parent.exists) return nullptr;
    ToolbarState state;
    state.imageSize = SIZE{dxBitmap, dyBitmap};
    // Buttons are at least 7 pixels wider and 6 pixels higher than an image. With dxBitmap 16 and
    // dxButton 0 the width is 23. With dyBitmap 15 and dyButton 22 the height is max(22, 21) = 22.
    state.buttonSize = SIZE{std::min(std::max(dxButton, dxBitmap + 7), kMostPixels),
                            std::min(std::max(dyButton, dyBitmap + 6), kMostPixels)};
    state.images = LoadStrip(wBMID);
    // Only whole image columns count. A 100-pixel-wide strip with dxBitmap 16 holds 6 images, so
    // asking for nBitmaps 10 gives 6, and a negative nBitmaps gives 0. Without a strip, imageCount
    // stays as the state started.
    if (state.images) state.imageCount = std::min(std::max(nBitmaps, 0), state.images->width / dxBitmap);
    // Only the bitmap, command, state and style of each TBBUTTON are kept; dwData and iString are
    // dropped.
    for (int i = 0; i < iNumButtons; ++i)
        state.buttons.push_back(
            {lpButtons[i].iBitmap, lpButtons[i].idCommand, lpButtons[i].fsState, lpButtons[i].fsStyle});

    // The height is a button plus kPadding above and below, so 22 gives 26. The width is the
    // parent's client width at creation.
    const int height = state.buttonSize.cy + 2 * kPadding;
    const HWND toolbar =
        CreateWindowRecord(0, TOOLBARCLASSNAMEA, "", ws | WS_CHILD, 0, 0, parent.clientWidth, height, hwnd, nullptr,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(wID)), nullptr, nullptr, false);
    if (!toolbar) return nullptr;
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    // The state is installed after the window record exists. If the window is already gone, the
    // state is dropped and the handle is still returned.
    if (Window* w = FindWindowLocked(m, toolbar)) {
        w->state = std::move(state);
        MarkChangedLocked(m, toolbar);
    }
    return toolbar;
}
