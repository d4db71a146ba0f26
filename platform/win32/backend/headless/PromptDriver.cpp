// The bench's side of prompts: what the user saw, and answering the innermost open one.

#include "HeadlessBackend.h"

namespace w32::headless {

namespace {

SeenPrompt* InnermostOpen(Bench::State& state)
{
    for (auto it = state.prompts.rbegin(); it != state.prompts.rend(); ++it)
        if (it->open) return &*it;
    return nullptr;
}

} // namespace

std::vector<SeenMessageBox> Bench::MessageBoxes() const
{
    std::vector<SeenMessageBox> boxes;
    for (const SeenPrompt& seen : state_->prompts) {
        if (seen.prompt.kind != PromptKind::MessageBox) continue;
        const Prompt& p = seen.prompt;
        boxes.push_back(SeenMessageBox{p.owner, p.text, p.caption, p.type, seen.open, seen.answer.button});
    }
    return boxes;
}

bool Bench::AnswerMessageBox(int button)
{
    SeenPrompt* open = InnermostOpen(*state_);
    return open && open->prompt.kind == PromptKind::MessageBox && button != 0 &&
           AnswerPrompt(open->prompt.id, PromptAnswer{button});
}

bool Bench::CloseMessageBox()
{
    SeenPrompt* open = InnermostOpen(*state_);
    return open && open->prompt.kind == PromptKind::MessageBox && AnswerPrompt(open->prompt.id, PromptAnswer{0});
}

} // namespace w32::headless
