// Message boxes: a prompt whose answer is one of its buttons.

#include "Prompts.h"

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

} // namespace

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
