// The headless backend: a test clock, waits that run the bench's steps, and prompts that only get recorded.

#include "HeadlessBackend.h"

#include <thread> // durations and clocks: <chrono> itself does not build with the CP932 execution charset

namespace w32::headless {

void HeadlessBackend::Pump(int timeoutMs)
{
    if (timeoutMs == 0) return;
    if (RunDialogReply(*state_) || RunPromptReply(*state_)) return;
    if (!state_->steps.empty()) {
        auto step = std::move(state_->steps.front());
        state_->steps.pop_front();
        step();
        return;
    }
    {
        std::unique_lock lock(state_->mutex);
        if (state_->woken.wait_for(lock, std::chrono::milliseconds(state_->stallLimitMs),
                                   [&] { return state_->wake; })) {
            state_->wake = false;
            return;
        }
    }
    state_->stallHandler();
}

void HeadlessBackend::WakeUp()
{
    std::lock_guard lock(state_->mutex);
    state_->wake = true;
    state_->woken.notify_all();
}

uint64_t HeadlessBackend::Now()
{
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

void HeadlessBackend::OpenPrompt(const Prompt& prompt)
{
    state_->prompts.push_back(SeenPrompt{prompt, true, {}});
}

void HeadlessBackend::ClosePrompt(uint64_t id, const PromptAnswer& answer)
{
    for (SeenPrompt& seen : state_->prompts)
        if (seen.prompt.id == id) {
            seen.open = false;
            seen.answer = answer;
        }
}

} // namespace w32::headless
