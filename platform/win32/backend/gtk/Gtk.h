#pragma once
// The GTK 3 backend's parts, shared between its files (internal):
//   GtkBackend.cpp   pump and lifetime, the dialog font's base units
//   Keys.cpp         virtual keys, and which keys of a dialog belong to the model
//   TopWindows.cpp   top-level windows: surface, sizing, frame, pointer, and their child views
//   MenuBar.cpp      a window's menu bar, and F1 in its menus
//   Prompts.cpp      message boxes, the file choosers and the colour chooser
//   PaintErrors.cpp  paints of a window another X client destroyed do not end the program
//   *View.cpp        one file per control kind: the widget that presents it
//
// Client sizes and child rectangles are device pixels: a window whose client area is 800 x 600 shows its surface
// pixel for pixel, also on a display that scales widgets. GTK signal handlers only feed input to the model or note
// what changed; model calls that run window procedures (sizes, show states) are deferred until GTK's dispatch has
// returned. Gestures on controls are queued by the model, so handlers may feed them at once.

#include "win32/GtkBackend.h"

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace w32::gtk {

class GtkBackend;
struct TopWindow;

// ---- Text --------------------------------------------------------------------------------------------------------

// CP932 to UTF-8 for display; a byte sequence with no character becomes '?'.
std::string DisplayText(const std::string& cp932);

// Adds a style sheet for the whole screen, once (css: a literal that lives for the program's life).
void LoadStyle(const char* css);

// ---- Keys (Keys.cpp) ---------------------------------------------------------------------------------------------

// The virtual key of a key event: the key's own symbol (without Shift, Caps Lock or the like). 0: none.
UINT VirtualKey(const GdkEventKey* event);
gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer topWindow);
// Keeps where the pointer was at each key press, for F1; once the display is open.
void WatchKeyPresses();

// ---- Control views -----------------------------------------------------------------------------------------------

// One presented control: its widget in the window's overlay, and what was last applied from the model.
struct ControlWidget {
    TopWindow* top = nullptr;
    HWND hwnd = nullptr;
    ViewKind kind = ViewKind::Other;
    GtkWidget* widget = nullptr; // placed at rect in the overlay
    GtkWidget* inner = nullptr;  // the widget that takes input (the same, or one inside)
    GObject* extra = nullptr;    // a kind's helper object, released with the control
    RECT rect{};                 // device pixels
    uint64_t revision = 0;       // of the view last applied
    bool applying = false;       // set while the model's state is applied: signals then are not the user's
    bool preedit = false;        // an input method is composing text in it
};

// The widget of a kind: create builds it from the first view, update applies a later view (with applying set).
struct KindView {
    GtkWidget* (*create)(ControlWidget& control, const ChildView& view) = nullptr;
    void (*update)(ControlWidget& control, const ChildView& view) = nullptr;
};
const KindView* KindViewOf(ViewKind kind); // nullptr: the kind shows nothing
const KindView& StaticKindView();
const KindView& ButtonKindView();
const KindView& EditKindView();
const KindView& ListBoxKindView();
const KindView& ToolbarKindView();
const KindView& StatusBarKindView();

// ---- Menu bars (MenuBar.cpp) -------------------------------------------------------------------------------------

// A menu item's widget: the item it stands for.
struct MenuEntry {
    TopWindow* top = nullptr;
    HMENU menu = nullptr;
    int position = 0;
    bool checked = false;
    bool restoring = false; // putting a check item back as the model has it
};

// ---- Top-level windows (TopWindows.cpp) --------------------------------------------------------------------------

struct TopWindow {
    GtkBackend* backend = nullptr;
    HWND hwnd = nullptr;
    bool dialog = false;
    GtkWidget* window = nullptr;
    GtkWidget* column = nullptr; // the menu bar above the client area
    GtkWidget* menuBar = nullptr;
    GtkWidget* menuOpening = nullptr; // the bar's item the keyboard opens, while the key event made for it runs
    std::vector<MenuItemView> menuShown;
    std::vector<std::unique_ptr<MenuEntry>> menuEntries;
    std::shared_ptr<const Picture> icon;
    GtkWidget* overlay = nullptr; // the client area: the drawing area with the controls above it
    GtkWidget* area = nullptr;    // draws the surface (or a dialog's plain face)
    std::map<HWND, std::unique_ptr<ControlWidget>> controls;
    HWND focus = nullptr;  // as last applied from the model
    uint64_t revision = 0; // of the window's own state as last applied
    bool sizeMoving = false;
    guint sizeMoveTimer = 0;
    guint frameHold = 0;                 // while set, changed controls wait for the next frame (HoldForFrame)
    std::vector<ChildView> heldChildren; // the latest view of the children, applied when the hold ends
    bool stateChanging = false;          // a maximise or restore: its size change is not a size-move
    bool maximized = false;
    bool iconified = false;
};

int ScaleOf(GtkWidget* widget);

// The window's menu bar as the view has it (rebuilt when it differs from what is shown; none when empty).
void ShowMenuBar(TopWindow* tw, const std::vector<MenuItemView>& bar);
void ReleaseMenuBar(TopWindow* tw);
// In the key event that OpenMenuBar makes: opens the menu of tw->menuOpening. False when there is none.
bool OpenMenuInKeyEvent(TopWindow* tw);

// ---- The backend -------------------------------------------------------------------------------------------------

class GtkBackend final : public Backend {
  public:
    GtkBackend();
    ~GtkBackend() override;

    // Pump and lifetime (GtkBackend.cpp).
    void Pump(int timeoutMs) override;
    void WakeUp() override;
    uint64_t Now() override;
    SIZE DialogBaseUnits(const std::string& face, int pointSize) override;

    // Top-level windows (TopWindows.cpp).
    void Show(const WindowView& view) override;
    void Forget(HWND hwnd) override;
    void CaptureChanged(HWND hwnd) override;

    // Menu bars (MenuBar.cpp).
    void OpenMenuBar(HWND hwnd) override;

    // Prompts (Prompts.cpp).
    void OpenPrompt(const Prompt& prompt) override;
    void ClosePrompt(uint64_t id, const PromptAnswer& answer) override;

    // How long changed controls of a window with a surface wait for its next frame at most (tests lengthen it).
    void SetFrameHold(int ms) { frameHoldMs_ = ms; }

    // For the signal handlers.
    void Defer(std::function<void()> work) { deferred_.push_back(std::move(work)); }
    void SizeChanged(TopWindow* tw, int width, int height);
    TopWindow* Find(HWND hwnd);
    // Another program destroyed the window: it is made again, and the program gets WM_CLOSE, so it may refuse.
    void Lost(TopWindow* tw);

  private:
    TopWindow* Create(const WindowView& view);
    void ShowChildren(TopWindow* tw, const std::vector<ChildView>& children);
    bool ChildrenChanged(const TopWindow* tw, const std::vector<ChildView>& children) const;
    void HoldForFrame(TopWindow* tw, const std::vector<ChildView>& children);
    void EndFrameHold(TopWindow* tw, bool timedOut);
    void ShowIcon(TopWindow* tw, const WindowView& view);
    GtkWidget* PromptParent(TopWindow* owner) const;
    void RefreshSurfaces();
    void DeliverDeferred();

    std::map<HWND, std::unique_ptr<TopWindow>> windows_;
    std::map<uint64_t, GtkWidget*> prompts_;
    std::vector<std::function<void()>> deferred_;
    TopWindow* grabbed_ = nullptr;
    gint64 pumpedAt_ = 0;  // when GLib's loop last turned (monotonic microseconds)
    int frameHoldMs_ = 17; // GTK's frame interval
};

} // namespace w32::gtk
