// The bench's side of prompts: what the user saw, answering the innermost open one, and the replies to choosers.

#include "HeadlessBackend.h"

#include <algorithm>

namespace w32::headless {

namespace {

// Prompts are appended when opened and only marked closed later, so the last open one in the
// vector is the innermost. The pointer returned is into state.prompts and lasts only until the
// vector grows.
SeenPrompt* InnermostOpen(Bench::State& state)
{
    for (auto it = state.prompts.rbegin(); it != state.prompts.rend(); ++it)
        if (it->open) return &*it;
    return nullptr;
}

bool IsFileChooser(PromptKind kind)
{
    return kind == PromptKind::OpenFile || kind == PromptKind::SaveFile;
}

// Answers the innermost open prompt when it is of the kind (the id is taken first: answering may open more).
bool AnswerInnermost(Bench::State& state, bool (*kind)(PromptKind), const PromptAnswer& answer)
{
    const SeenPrompt* open = InnermostOpen(state);
    if (!open || !kind(open->prompt.kind)) return false;
    const uint64_t id = open->prompt.id;
    return AnswerPrompt(id, answer);
}

} // namespace

// Each prompt id gets at most one queued reply. File choosers take from fileReplies and colour
// choosers from colourReplies. Message boxes, and choosers with nothing queued, return false and
// are left for the test to answer.
bool RunPromptReply(Bench::State& state)
{
    const SeenPrompt* open = InnermostOpen(state);
    if (!open || std::find(state.repliedPrompts.begin(), state.repliedPrompts.end(), open->prompt.id) !=
                     state.repliedPrompts.end())
        return false;
    // Copied before answering, because the answer can open another prompt (the file chooser's
    // refusal message), which grows state.prompts and leaves open dangling.
    const uint64_t id = open->prompt.id;
    PromptAnswer answer;
    if (IsFileChooser(open->prompt.kind) && !state.fileReplies.empty()) {
        answer.path = std::move(state.fileReplies.front());
        state.fileReplies.pop_front();
        // An empty queued path stands for Cancel: button 0.
        answer.button = answer.path.empty() ? 0 : IDOK;
    } else if (open->prompt.kind == PromptKind::Colour && !state.colourReplies.empty()) {
        const std::optional<COLORREF> colour = state.colourReplies.front();
        state.colourReplies.pop_front();
        // An empty optional stands for Cancel; the colour then reads 0.
        answer.button = colour ? IDOK : 0;
        answer.colour = colour.value_or(0);
    } else {
        return false;
    }
    // Recorded before answering, so a refused answer leaves the chooser open without a second
    // queued reply being spent on it.
    state.repliedPrompts.push_back(id);
    AnswerPrompt(id, answer);
    return true;
}

// One entry per file chooser, in the order they opened, closed ones included. The path is filled
// only when the answer's button is IDOK; a chooser still open, or one that was cancelled, reports
// an empty path.
std::vector<SeenFileChooser> Bench::FileChoosers() const
{
    std::vector<SeenFileChooser> choosers;
    for (const SeenPrompt& seen : state_->prompts) {
        const Prompt& p = seen.prompt;
        if (!IsFileChooser(p.kind)) continue;
        choosers.push_back(SeenFileChooser{p.owner, p.kind == PromptKind::SaveFile, p.caption, p.filters, p.filterIndex,
                                           p.folder, seen.open,
                                           seen.answer.button == IDOK ? seen.answer.path : std::string()});
    }
    return choosers;
}

std::vector<SeenColourChooser> Bench::ColourChoosers() const
{
    std::vector<SeenColourChooser> choosers;
    for (const SeenPrompt& seen : state_->prompts) {
        if (seen.prompt.kind != PromptKind::Colour) continue;
        std::optional<COLORREF> chosen;
        // A chooser that is still open, or was cancelled, reports no colour.
        if (!seen.open && seen.answer.button == IDOK) chosen = seen.answer.colour;
        choosers.push_back(SeenColourChooser{seen.prompt.owner, seen.prompt.colour, seen.open, chosen});
    }
    return choosers;
}

// False when the innermost open prompt is not a file chooser; otherwise the result of
// AnswerPrompt.
bool Bench::AnswerFileChooser(const std::string& path)
{
    PromptAnswer answer;
    answer.button = IDOK;
    answer.path = path;
    return AnswerInnermost(*state_, IsFileChooser, answer);
}

bool Bench::AnswerColourChooser(COLORREF colour)
{
    PromptAnswer answer;
    answer.button = IDOK;
    answer.colour = colour;
    return AnswerInnermost(
        *state_, [](PromptKind kind) { return kind == PromptKind::Colour; }, answer);
}

// Answers any open chooser, whatever its kind except a message box, with an empty answer (button
// 0).
bool Bench::CancelChooser()
{
    return AnswerInnermost(
        *state_, [](PromptKind kind) { return kind != PromptKind::MessageBox; }, PromptAnswer{});
}

void Bench::ReplyToFileChooser(std::string path)
{
    // Consumed in order by RunPromptReply, one per file chooser, each the first time the chooser
    // becomes the innermost open prompt.
    state_->fileReplies.push_back(std::move(path));
}

void Bench::ReplyToColourChooser(std::optional<COLORREF> colour)
{
    // An empty optional queues a Cancel.
    state_->colourReplies.push_back(colour);
}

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
    PromptAnswer answer;
    answer.button = button;
    // Button 0 is refused here; closing a box without a button goes through CloseMessageBox.
    return open && open->prompt.kind == PromptKind::MessageBox && button != 0 && AnswerPrompt(open->prompt.id, answer);
}

bool Bench::CloseMessageBox()
{
    SeenPrompt* open = InnermostOpen(*state_);
    // An empty answer, button 0, the same as closing the box.
    return open && open->prompt.kind == PromptKind::MessageBox && AnswerPrompt(open->prompt.id, PromptAnswer{});
}

bool Bench::PressInMessageBox(UINT vk)
{
    SeenPrompt* open = InnermostOpen(*state_);
    return open && open->prompt.kind == PromptKind::MessageBox && FeedMessageBoxKey(open->prompt.id, vk);
}

} // namespace w32::headless
