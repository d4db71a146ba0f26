#pragma once
// How the window model meets a backend. The model (windows.h) owns every window's state; a backend presents it
// (GTK on a display, or nothing for tests) and feeds the user's actions back in through the Feed calls below, which
// the model turns into the messages a program sees. The backend is chosen once at start-up.
//
// Sections: views | prompts | the backend | start and stop | input and gestures | for the layer's own dialogs

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace w32 {

enum class ShowState { Normal, Minimized, Maximized };
enum class MouseButton { Left, Right };

// ---- Views: what a backend presents of a top-level window and its children ---------------------------------------
// Texts are CP932; rectangles are pixels of the parent's client area.

// The kind of a child window, by its control class. Children of other classes are Other and show nothing.
enum class ViewKind { Other, Static, Button, Edit, ListBox, Toolbar, StatusBar };

enum class TextAlign { Left, Centre, Right };

struct StaticView {
    TextAlign align = TextAlign::Left;
    bool sunken = false;
    bool icon = false; // the text names a bitmap resource shown instead of text
};

struct ButtonView {
    enum class Type { Push, DefaultPush, CheckBox, Radio, GroupBox } type = Type::Push;
    bool checked = false;
};

struct EditView {
    TextAlign align = TextAlign::Left;
    bool multiLine = false;
    bool readOnly = false;
};

struct ListBoxView {
    std::vector<std::string> items;
    int selection = -1;
    bool acceptsFiles = false;
};

// A picture: rows from top to bottom, four bytes R, G, B, A per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct ToolbarView {
    struct Button {
        RECT rect{};    // in the toolbar's client pixels
        int image = -1; // -1: none
        int command = 0;
        bool separator = false;
        bool enabled = true;
    };
    std::vector<Button> buttons;
    std::shared_ptr<const Picture> images; // the strip: image i is the i-th imageSize.cx wide column from the left
    SIZE imageSize{};
    bool toolTips = false;
    int tipButton = -1; // the button the parent last gave a tool tip for, and the text
    std::string tipText;
};

struct StatusBarView {
    struct Part {
        int left = 0, right = 0; // client pixels
        std::string text;
    };
    std::vector<Part> parts;
    bool sizeGrip = false;
    std::string font; // face (CP932) and size in points of the texts
    int fontPoints = 0;
};

struct ChildView {
    HWND hwnd = nullptr;
    int id = 0;
    ViewKind kind = ViewKind::Other;
    RECT rect{};
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    bool enabled = false;
    std::string text;
    uint64_t revision = 0; // changes whenever anything in this record changes
    std::variant<std::monostate, StaticView, ButtonView, EditView, ListBoxView, ToolbarView, StatusBarView> detail;
};

// An item of a menu bar or of one of its pop-ups, named by its menu and its position there.
struct MenuItemView {
    enum class Type { String, Separator, Popup } type = Type::String;
    HMENU menu = nullptr;
    int position = 0;
    std::string text;
    UINT id = 0;
    bool grayed = false;
    bool checked = false;
    bool radio = false;              // the check is a radio mark
    std::vector<MenuItemView> items; // a pop-up's items
    bool operator==(const MenuItemView&) const = default;
};

struct WindowView {
    HWND hwnd = nullptr;
    HWND owner = nullptr; // dialogs: the window they belong to
    bool visible = false;
    bool enabled = false;
    std::string text;
    int clientWidth = 0; // kept while minimised
    int clientHeight = 0;
    ShowState showState = ShowState::Normal;
    bool dialog = false; // no surface; its keys Enter, Esc and F1 and its close box belong to the model
    std::string font;    // dialogs: the font face (CP932) and size in points of the dialog and its controls
    int fontPoints = 0;
    HWND focus = nullptr;                // the child with the keyboard focus, if any
    std::vector<ChildView> children;     // in creation order
    std::vector<MenuItemView> menuBar;   // empty: no menu bar
    std::shared_ptr<const Picture> icon; // the window icon, if any
    uint64_t revision = 0;               // changes with the window's own state (InvalidateRect included), not with
                                         // its children's
};

// The view of a top-level window (hwnd NULL when it does not exist). UI thread.
WindowView GetWindowView(HWND hwnd);

// ---- Prompts: message boxes, the file choosers and the colour chooser ---------------------------------------------

enum class PromptKind { MessageBox, OpenFile, SaveFile, Colour };

// A file chooser's filter: its description and its patterns ("*.bmp"; '*' any characters, '?' one), CP932.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};

// Whether a file name (CP932, without its folder) matches one of the filter's patterns, without regard to case.
bool FilterMatches(const FileFilter& filter, std::string_view name);

struct Prompt {
    uint64_t id = 0;
    PromptKind kind = PromptKind::MessageBox;
    HWND owner = nullptr;
    std::string caption; // a message box's caption, a chooser's title
    std::string text;
    UINT type = 0; // a message box's MB_ flags
    // File choosers: the filters, the one shown first, and the folder they start in (as the file system names it).
    std::vector<FileFilter> filters;
    int filterIndex = 0;
    std::string folder;
    COLORREF colour = 0; // the colour chooser's start
};

// A message box's buttons in the order shown, by the MB_ flags of its type: the answer each gives and its caption
// (CP932), in which '&' marks the letter that answers it ("はい(&Y)").
struct MessageBoxButton {
    int id = 0;
    std::string caption;
};
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);

struct PromptAnswer {
    int button = 0;      // a message box's button (IDOK, IDYES, IDNO), a chooser's IDOK; 0: closed without choosing
    std::string path;    // a file chooser's choice: a path as the file system names it (relative: to the current
                         // folder)
    COLORREF colour = 0; // the colour chooser's choice
};

// ---- The backend -------------------------------------------------------------------------------------------------

class Backend {
  public:
    virtual ~Backend() = default;

    // UI thread: takes in the user's input (through the Feed calls). Waits up to timeoutMs (-1: until woken) when
    // nothing is pending; 0 never waits.
    virtual void Pump(int timeoutMs) = 0;
    // Any thread: makes a waiting Pump return.
    virtual void WakeUp() = 0;
    // Any thread: milliseconds of the clock that timers run on.
    virtual uint64_t Now() = 0;

    // UI thread: present a top-level window with its children as the view says; the first call creates it.
    virtual void Show(const WindowView& view) = 0;
    // UI thread: the top-level window is gone.
    virtual void Forget(HWND hwnd) = 0;
    // UI thread: hwnd now has the mouse capture (NULL: nobody).
    virtual void CaptureChanged(HWND hwnd) = 0;
    // UI thread: the keyboard opens the menu bar of the top-level window hwnd (Alt or F10 left to the default
    // processing): its first menu opens, and the keys work the menus until the user chooses or leaves them.
    virtual void OpenMenuBar(HWND hwnd) = 0;
    // UI thread: the dialog base units of a font (CP932 face name, size in points): its average character width
    // and its height in pixels. A dialog unit is a quarter of the one across and an eighth of the other down.
    virtual SIZE DialogBaseUnits(const std::string& face, int pointSize) = 0;

    // UI thread: a prompt opens; the user's answer comes back through AnswerPrompt. ClosePrompt is called once the
    // prompt has ended, with the answer the program got (answered, or closed by WM_QUIT). A chooser that refuses an
    // answer says why in a message box and stays open.
    virtual void OpenPrompt(const Prompt& prompt) = 0;
    virtual void ClosePrompt(uint64_t id, const PromptAnswer& answer) = 0;
};

// ---- Start and stop ----------------------------------------------------------------------------------------------

// Makes the calling thread the UI thread and hands the model the backend. Once per process run (Stop ends it).
void Start(std::unique_ptr<Backend> backend);
// UI thread: forgets every window (without messages), class, timer, queued message, key state and prompt, and
// drops the backend. Surfaces are detached.
void Stop();

// The program's instance handle, which GetModuleFileNameA knows.
HINSTANCE ProgramInstance();

// A window as the model holds it. Any thread.
struct WindowInfo {
    bool exists = false;
    bool topLevel = false;
    bool visible = false;
    bool enabled = false;
    HWND parent = nullptr;
    std::string text; // CP932
    int clientWidth = 0;
    int clientHeight = 0;
};
WindowInfo GetWindowInfo(HWND hwnd);

// ---- Input and gestures from the backend (UI thread) -------------------------------------------------------------
// Positions are in the client pixels of hwnd, the top-level window the pointer is over (or grabbed by). Where input
// goes is settled when the program takes it from the queue: keys go to the window active then, pointer input to the
// capture window then. Input for a window disabled then, and pointer input outside the client area without capture,
// is dropped.

// A key-down of a key that is already down is an auto-repeat. hwnd: the window the key came to (NULL: the active
// one); nothing is queued when there is none.
void FeedKey(HWND hwnd, UINT virtKey, bool down);
void FeedMouseMove(HWND hwnd, int x, int y);
void FeedMouseButton(HWND hwnd, MouseButton button, bool down, int x, int y);
// The close box: queues WM_CLOSE.
void FeedClose(HWND hwnd);
// The client area now has this size: sends WM_SIZE (SIZE_MAXIMIZED while maximised, else SIZE_RESTORED) and
// resizes the surface. Nothing when the size is the same.
void FeedClientSize(HWND hwnd, int width, int height);
// Minimising sends WM_SIZE SIZE_MINIMIZED with 0 x 0 (the client area reads as empty meanwhile). Maximising,
// restoring, and leaving the minimised state send WM_SIZE with the type and the client size, which becomes
// width x height when those are not negative. Nothing when the state is the same.
void FeedShowState(HWND hwnd, ShowState state, int width = -1, int height = -1);
// The user starts or ends moving or sizing the window: WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE.
void FeedSizeMove(HWND hwnd, bool begin);
// How many messages have been posted or queued as input so far. A pump that sees this grow takes in nothing more:
// the program takes each message before the backend acts on the input that follows (GTK opens a menu for a click on
// the menu bar at once), as the program would on Windows.
uint64_t QueuedSoFar();
// The window the keys go to.
void FeedActive(HWND hwnd);
// The program's windows lost the keyboard: the keys still held are let go without messages (their key-ups go to
// another window), so GetKeyState does not report them held afterwards. Mouse buttons are kept.
void FeedFocusLost();
HWND ActiveWindow();

// Gestures on controls. Those that notify the program are queued with the input and become the control's
// notification when the program takes them (a disabled control ignores them); the others change the model at once.
// The user clicks a button (auto check boxes and radio buttons change before BN_CLICKED).
void FeedClick(HWND control);
// The user picks item index of a list, or double-clicks it.
void FeedSelect(HWND list, int index);
void FeedDoubleClick(HWND list, int index);
// Files dropped on a control, as CP932 full paths in drop order.
void FeedDroppedFiles(HWND control, std::vector<std::string> paths);
// The control has the keyboard focus.
void FeedFocus(HWND control);
// Typed text (CP932) inserted at character position at (-1: the end) of an edit, at once and through the edit's
// filters: digits only and the like, read-only, and its byte limit. False when refused; nothing changes then.
bool FeedTyping(HWND edit, int at, std::string_view cp932);
// The characters [from, to) of an edit are deleted (to -1: to the end).
void FeedErase(HWND edit, int from, int to);

// The user presses button index of a toolbar (separators count), or rests the pointer on it.
void FeedToolbarButton(HWND toolbar, int index);
void FeedToolbarHover(HWND toolbar, int index);
// The user right-clicks a control (a toolbar, a status bar) at x, y of its client area.
void FeedContextMenu(HWND control, int x, int y);
// The user chooses the item at position of menu, one of the menus of hwnd's menu bar (a grayed item does nothing).
void FeedMenuChoice(HWND hwnd, HMENU menu, int position);
// F1 while that item is highlighted in an open menu.
void FeedMenuHelp(HWND hwnd, HMENU menu, int position);

// The user answered an open prompt; false when the prompt is not open or refuses the answer (a chooser then says
// why in a message box before this returns).
bool AnswerPrompt(uint64_t id, const PromptAnswer& answer);
// A key pressed in an open message box, Alt held or not: the letter a button's caption marks answers the box with
// that button. False, and nothing happens, for any other key.
bool FeedMessageBoxKey(uint64_t id, UINT virtKey);

// ---- For the layer's own dialogs ---------------------------------------------------------------------------------

// UI thread. Dispatches messages until done() holds, with the owner's top-level window disabled (its timers keep
// firing). WM_QUIT ends the loop early and is posted again for the outer loop; the result is then false.
bool RunModalLoop(HWND owner, const std::function<bool()>& done);

// Writes a message for the user of the program to stderr (UTF-8), prefixed with the program's name.
void Report(const std::string& utf8);

} // namespace w32
