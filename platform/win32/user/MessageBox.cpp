// Message boxes: a prompt whose answer is one of its buttons, clicked or chosen by the letter its caption marks.

#include "Prompts.h"

#include <algorithm>

using namespace w32;

namespace {

constexpr UINT kButtonMask = 0x0000000F;

bool HasButton(UINT type, int button)
{
    switch (type & kButtonMask) {
    case MB_OK:
        return button == IDOK;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    default:
        return false;
    }
}

// The answer of a box closed without a choice: the button that keeps things as they are.
int ClosedAnswer(UINT type)
{
    return (type & kButtonMask) == MB_YESNO ? IDNO : IDOK;
}

// The letter '&' marks in a caption, as a virtual key (0: none).
UINT MarkedKey(const std::string& caption)
{
    const size_t at = caption.find('&');
    if (at == std::string::npos || at + 1 >= caption.size()) return 0;
    const char c = caption[at + 1];
    if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? static_cast<UINT>(c) : 0;
}

} // namespace

std::vector<MessageBoxButton> w32::MessageBoxButtons(UINT type)
{
    if ((type & kButtonMask) == MB_YESNO) return {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
    return {{IDOK, "OK"}};
}

bool w32::FeedMessageBoxKey(uint64_t id, UINT virtKey)
{
    RequireUiThread("FeedMessageBoxKey");
    UINT type = 0;
    {
        Model& m = TheModel();
        std::lock_guard lock(m.mutex);
        const auto& open = m.prompts.open;
        const auto it = std::find_if(open.begin(), open.end(), [&](const OpenPrompt& p) { return p.prompt.id == id; });
        if (it == open.end() || it->answer || it->prompt.kind != PromptKind::MessageBox) return false;
        type = it->prompt.type;
    }
    for (const MessageBoxButton& button : MessageBoxButtons(type)) {
        if (virtKey == 0 || MarkedKey(button.caption) != virtKey) continue;
        PromptAnswer answer;
        answer.button = button.id;
        return AnswerPrompt(id, answer);
    }
    return false;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    RequireUiThread("MessageBoxA");
    const UINT buttons = type & kButtonMask;
    if (buttons != MB_OK && buttons != MB_YESNO) {
        Report("MessageBoxA: only MB_OK and MB_YESNO boxes are offered");
        return 0;
    }
    Prompt prompt;
    prompt.kind = PromptKind::MessageBox;
    prompt.owner = owner;
    prompt.text = text ? text : "";
    prompt.caption = caption ? caption : "";
    prompt.type = type;
    const auto answer = RunPrompt(prompt, [type](PromptAnswer& a) {
        if (a.button == 0) a.button = ClosedAnswer(type);
        return HasButton(type, a.button);
    });
    return answer ? answer->button : ClosedAnswer(type);
}
