#pragma once
// The test bench: starts the window system with a backend that shows nothing, and lets a test act as the user
// (keys, mouse, resizing, the close box, answering message boxes, working dialogs) and run the program's loops on a
// test clock.
//
// The thread that makes the Bench is the UI thread. Input goes into the queue at once; the program (or
// DispatchPending) takes it from there. A program that waits for input (GetMessageA, WaitMessage, a message box)
// runs the next step given to Then(); with no step left it waits for a message from another thread, and after the
// stall limit calls the stall handler (by default: a message on stderr and PostQuitMessage(-1)).
//
//     Bench bench;
//     bench.Then([&] { bench.Press(VK_ESCAPE); });          // runs once the program waits
//     bench.Then([&] { bench.AnswerMessageBox(IDYES); });   // e.g. inside the discard prompt
//     const int code = WinMain(w32::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);

#include "win32/Backend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w32::headless {

// Works an open dialog as its user would, by control id, and reads its controls back. Clicks, picks, drops and
// keys are queued as the user's input: the program sees them once it takes its next message (after the step or
// reply that made them). Typing changes the edit at once. Texts are CP932.
class DialogDriver {
  public:
    explicit DialogDriver(HWND dialog) : dialog_(dialog) {}
    HWND Handle() const { return dialog_; }
    HWND Item(int id) const; // NULL when the dialog has no such control

    // ---- The user
    void Click(int id);
    // Types text at the end of the edit, one character at a time through its filters. False when any character
    // was refused (the others are still typed).
    bool Type(int id, std::string_view text);
    void ClearText(int id); // selects everything and deletes it
    void Select(int id, int index);
    void DoubleClick(int id, int index);
    void DropFiles(int id, std::vector<std::string> paths);
    void PointAt(int id); // the pointer rests on the control's middle
    void PointAway();     // the pointer leaves the dialog
    void Press(UINT vk);  // a key, down and up
    void ClickClose();

    // ---- What the user sees
    std::string Caption() const;
    std::string Text(int id) const;
    bool Checked(int id) const;
    std::vector<std::string> Items(int id) const;
    int Selection(int id) const; // -1: none
    bool Enabled(int id) const;
    bool Visible(int id) const;
    RECT Rect(int id) const; // pixels of the dialog's client area
    SIZE ClientSize() const;
    int Focus() const; // the focused control's id, 0 for none

  private:
    HWND dialog_;
};

// A message box as the user saw it. Texts are CP932.
struct SeenMessageBox {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    bool open = true;
    int result = 0; // what MessageBoxA returned, once closed
};

// A file chooser as the user saw it. Title and filters are CP932; the folder it started in and the path chosen are
// as the file system names them.
struct SeenFileChooser {
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 0; // the filter shown first
    std::string folder;
    bool open = true;
    std::string path; // once closed: the path taken, "" when cancelled
};

// A colour chooser as the user saw it.
struct SeenColourChooser {
    HWND owner = nullptr;
    COLORREF start = 0;
    bool open = true;
    std::optional<COLORREF> chosen; // once closed: the colour taken, nullopt when cancelled
};

class Bench {
  public:
    Bench();
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // ---- The test clock (milliseconds); it moves only when told.
    uint64_t Now() const;
    // Timers that fall due make WM_TIMER when the program next looks at its queue (several ticks merge into one).
    void AdvanceTime(uint32_t ms);

    // ---- Steps for a waiting program, run one per wait in the order given.
    void Then(std::function<void()> step);
    size_t StepsLeft() const;
    void OnStall(std::function<void()> handler, int limitMs);

    // ---- Runs the queue as a message loop would, without waiting: returns the number of messages dispatched.
    // Stops at WM_QUIT, whose code QuitCode() then gives.
    int DispatchPending();
    std::optional<int> QuitCode() const;
    // How many times a changed window has been shown to the backend (each change is shown before the program next
    // waits or peeks): what presenting costs.
    size_t WindowsShown() const;

    // ---- The user. Keys go to the window active when the program takes them (the last top-level window shown, or
    // Activate).
    void Activate(HWND hwnd);
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Press(UINT vk);                // down and up
    void HoldKey(UINT vk, int repeats); // down, then repeats auto-repeated downs (no up)
    void MoveMouse(HWND hwnd, int x, int y);
    void ButtonDown(HWND hwnd, MouseButton button, int x, int y);
    void ButtonUp(HWND hwnd, MouseButton button, int x, int y);
    void DragResize(HWND hwnd, int width, int height); // enter size-move, size, exit
    void Minimize(HWND hwnd);
    void Maximize(HWND hwnd, int width, int height);
    void Restore(HWND hwnd, int width, int height);
    void ClickClose(HWND hwnd);
    // The user switches to another program: keys held now are released there.
    void SwitchAway();

    // ---- Dialogs.
    // Runs reply once a dialog from the template name (a resource name, or "#n" for a number) is open and the
    // program waits: one reply per opening, in the order given, before any step given to Then.
    void ReplyToDialog(std::string name, std::function<void(DialogDriver&)> reply);
    // The innermost open dialog (Handle() NULL when none is open).
    DialogDriver Dialog() const;

    // ---- Menus. The item is the first string item with the id in hwnd's menu bar, depth first; false when there is
    // none. The user chooses it (a grayed item does nothing), or presses F1 while it is highlighted.
    bool ChooseMenu(HWND hwnd, UINT id);
    bool MenuHelp(HWND hwnd, UINT id);
    // The windows whose menu bar the keyboard opened (Alt or F10), in order.
    std::vector<HWND> MenuBarsOpened() const;

    // ---- Toolbars and status bars. The button is the first with the command; false when there is none.
    bool PressToolbarButton(HWND toolbar, int command);
    bool HoverToolbarButton(HWND toolbar, int command);
    // The tool tip the toolbar shows ("": none).
    std::string ToolTip(HWND toolbar) const;
    // A right click in the middle of a control.
    void RightClick(HWND control);

    // ---- File and colour choosers, in the order they opened.
    std::vector<SeenFileChooser> FileChoosers() const;
    std::vector<SeenColourChooser> ColourChoosers() const;
    // Chooses in the innermost open chooser: a path as the file system names it (relative: to the current folder),
    // or a colour. False when no such chooser is open, or it refuses the path: it then says why in a message box
    // (which a step answers) and stays open.
    bool AnswerFileChooser(const std::string& path);
    bool AnswerColourChooser(COLORREF colour);
    // Cancels the innermost open chooser.
    bool CancelChooser();
    // Answers the next chooser of the kind once it is open and the program waits, before any step given to Then, one
    // reply per chooser in the order given: a path ("": cancel) or a colour (nullopt: cancel).
    void ReplyToFileChooser(std::string path);
    void ReplyToColourChooser(std::optional<COLORREF> colour);

    // ---- Message boxes, in the order they opened.
    std::vector<SeenMessageBox> MessageBoxes() const;
    // Clicks a button of the innermost open box; false when no box is open or it has no such button.
    bool AnswerMessageBox(int button);
    // Its close box (Yes/No boxes answer IDNO).
    bool CloseMessageBox();
    // A key pressed in the innermost open box; false when none is open or the key is no button's letter.
    bool PressInMessageBox(UINT vk);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

} // namespace w32::headless
