#pragma once
// The one modal protocol of message boxes and choosers: the backend opens a prompt, the user answers it through
// AnswerPrompt, and the program waits in a modal loop meanwhile. Internal to the layer.

#include "Model.h"

#include <optional>

namespace w32 {

// UI thread. Opens the prompt (its id is filled in), runs the modal loop with the owner disabled until the user
// answers, and closes it. accept checks an answer and may complete it; false refuses it. nullopt when WM_QUIT ended
// the prompt (the quit is posted again).
std::optional<PromptAnswer> RunPrompt(Prompt prompt, const std::function<bool(PromptAnswer&)>& accept);

} // namespace w32
