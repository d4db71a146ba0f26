#pragma once
// The test bench: starts the window system with a backend that shows nothing, and lets a test act as the user
// (keys, mouse, resizing, the close box, answering message boxes) and run the program's loops on a test clock.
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
#include <vector>

namespace w32::headless {

// A message box as the user saw it. Texts are CP932.
struct SeenMessageBox {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    bool open = true;
    int result = 0; // what MessageBoxA returned, once closed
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

    // ---- The user. Keys go to the active window (the last top-level window shown, or Activate).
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

    // ---- Message boxes, in the order they opened.
    std::vector<SeenMessageBox> MessageBoxes() const;
    // Clicks a button of the innermost open box; false when no box is open or it has no such button.
    bool AnswerMessageBox(int button);
    // Its close box (Yes/No boxes answer IDNO).
    bool CloseMessageBox();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

} // namespace w32::headless
