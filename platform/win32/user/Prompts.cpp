// Prompts: a modal loop around something the backend shows and the user answers.

#include "Prompts.h"

#include <algorithm>

using namespace w32;

namespace {

std::vector<OpenPrompt>::iterator FindPromptLocked(Model& m, uint64_t id)
{
    auto& open = m.prompts.open;
    return std::find_if(open.begin(), open.end(), [&](const OpenPrompt& p) { return p.prompt.id == id; });
}

bool Answered(uint64_t id)
{
    Model& m = TheModel();
    std::lock_guard lock(m.mutex);
    const auto it = FindPromptLocked(m, id);
    return it == m.prompts.open.end() || it->answer.has_value();
}

} // namespace

bool w32::AnswerPrompt(uint64_t id, const PromptAnswer& answer)
{
    RequireUiThread("AnswerPrompt");
    Model& m = TheModel();
    std::function<bool(PromptAnswer&)> accept;
    {
        std::lock_guard lock(m.mutex);
        const auto it = FindPromptLocked(m, id);
        if (it == m.prompts.open.end() || it->answer) return false;
        accept = it->accept;
    }
    PromptAnswer final = answer;
    if (accept && !accept(final)) return false;
    std::lock_guard lock(m.mutex);
    const auto it = FindPromptLocked(m, id);
    if (it == m.prompts.open.end() || it->answer) return false;
    it->answer = final;
    PostLocked(m, MSG{nullptr, WM_NULL, 0, 0, 0, {}}); // makes the prompt's loop look at its answer
    return true;
}

std::optional<PromptAnswer> w32::RunPrompt(Prompt prompt, const std::function<bool(PromptAnswer&)>& accept)
{
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        if (prompt.owner && !FindWindowLocked(m, prompt.owner)) prompt.owner = nullptr;
        prompt.id = m.prompts.nextId++;
        m.prompts.open.push_back(OpenPrompt{prompt, accept, std::nullopt});
    }
    PresentChanges(); // the owner exists for the backend before a prompt is tied to it
    UiBackend().OpenPrompt(prompt);
    RunModalLoop(prompt.owner, [&] { return Answered(prompt.id); });
    std::optional<PromptAnswer> answer;
    {
        std::lock_guard lock(m.mutex);
        const auto it = FindPromptLocked(m, prompt.id);
        if (it != m.prompts.open.end()) {
            answer = it->answer;
            m.prompts.open.erase(it);
        }
    }
    PromptAnswer shown = answer.value_or(PromptAnswer{}); // ended by WM_QUIT: as if closed without choosing
    if (!answer && accept) accept(shown);
    UiBackend().ClosePrompt(prompt.id, shown);
    return answer;
}
