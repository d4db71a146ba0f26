#pragma once
// The headless backend: shows nothing, runs on a test clock, and hands the program's waits to the test bench's
// steps. Internal to the layer; tests use win32/Headless.h.

#include "win32/Headless.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace w32::headless {

// The dialog base units of every font here: one dialog unit is 2 pixels across and 2 down.
constexpr SIZE kBaseUnits{8, 16};

struct SeenPrompt {
    Prompt prompt;
    bool open = true;
    PromptAnswer answer; // what the program got, once closed
};

struct Bench::State {
    mutable std::mutex mutex; // clock and wake-up: other threads read the clock and wake the UI thread
    std::condition_variable woken;
    bool wake = false;
    uint64_t now = 0;

    // UI thread only.
    std::deque<std::string> fileReplies;
    std::deque<std::optional<COLORREF>> colourReplies;
    std::vector<uint64_t> repliedPrompts;
    std::deque<std::function<void()>> steps;
    std::function<void()> stallHandler;
    int stallLimitMs = 5000;
    std::vector<SeenPrompt> prompts;
    std::optional<int> quitCode;
    size_t windowsShown = 0;
    std::deque<std::pair<std::string, std::function<void(DialogDriver&)>>> replies;
    std::vector<HWND> repliedDialogs;
    std::vector<HWND> menuBarsOpened;
};

// Runs the first reply meant for the innermost open dialog, if that dialog has had none (DialogDriver.cpp).
bool RunDialogReply(Bench::State& state);

// Answers the innermost open chooser with the first reply for its kind, if it has had none (PromptDriver.cpp).
bool RunPromptReply(Bench::State& state);

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(std::shared_ptr<Bench::State> state) : state_(std::move(state)) {}

    void Pump(int timeoutMs) override;
    void WakeUp() override;
    uint64_t Now() override;
    void Show(const WindowView&) override { ++state_->windowsShown; }
    void Forget(HWND) override {}
    void CaptureChanged(HWND) override {}
    void OpenMenuBar(HWND hwnd) override { state_->menuBarsOpened.push_back(hwnd); }
    SIZE DialogBaseUnits(const std::string&, int) override { return kBaseUnits; }
    void OpenPrompt(const Prompt& prompt) override;
    void ClosePrompt(uint64_t id, const PromptAnswer& answer) override;

  private:
    std::shared_ptr<Bench::State> state_;
};

} // namespace w32::headless
