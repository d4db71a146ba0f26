#pragma once
// The control class registry: the built-in window classes (static, button, edit, list box, the toolbar and the
// status bar), each with its window procedure, the state it keeps per window and how it fills its view. Each
// control file defines its class; Registry.cpp lists them. Internal to the layer.

#include "win32/Backend.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace w32 {

struct Window;

// ---- State kept per control window (text lives in the window record) ---------------------------------------------

struct ButtonState {
    UINT check = BST_UNCHECKED;
};

struct EditState {
    size_t limit = 0; // bytes typing may fill; set from the class default at creation
};

struct ListBoxState {
    std::vector<std::string> items; // CP932
    int selection = -1;
};

struct ToolbarState {
    struct Button {
        int image = 0;
        int command = 0;
        BYTE state = 0;
        BYTE style = 0;
    };
    std::vector<Button> buttons;
    std::shared_ptr<const Picture> images;
    int imageCount = 0;
    SIZE imageSize{};
    SIZE buttonSize{};
    int tipButton = -1;
    std::string tipText;
};

struct StatusBarState {
    std::vector<int> rights{-1}; // a new bar has one part
    std::vector<std::string> texts{""};
};

using ControlState = std::variant<std::monostate, ButtonState, EditState, ListBoxState, ToolbarState, StatusBarState>;

// ---- The registry ------------------------------------------------------------------------------------------------

struct ControlClass {
    const char* name = nullptr; // as CreateWindowExA takes it (compared without regard to ASCII case)
    ViewKind kind = ViewKind::Other;
    WNDPROC proc = nullptr;
    ControlState (*initialState)(DWORD style) = nullptr;
    // Fills the kind's record of the view; the lock is held.
    void (*fillView)(const Window& window, ChildView& view) = nullptr;
    // Edits: the user's typing and deleting, with the lock held (see FeedTyping and FeedErase).
    bool (*typing)(Window& window, int at, std::string_view cp932) = nullptr;
    void (*erase)(Window& window, int from, int to) = nullptr;
};

const ControlClass& StaticClass();
const ControlClass& ButtonClass();
const ControlClass& EditClass();
const ControlClass& ListBoxClass();
const ControlClass& ToolbarClass();
const ControlClass& StatusBarClass();

// Every built-in control class, registered as a window class when the layer starts.
const std::vector<const ControlClass*>& ControlClasses();

} // namespace w32
