// The colour chooser: a prompt that starts at the caller's colour and answers a COLORREF.

#include "Prompts.h"

using namespace w32;

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc)
{
    RequireUiThread("ChooseColorA");
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORA)) return FALSE;
    Prompt prompt;
    prompt.kind = PromptKind::Colour;
    prompt.owner = cc->hwndOwner;
    prompt.caption = "色の設定";
    prompt.colour = (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0x00FFFFFF : 0;
    const auto answer = RunPrompt(prompt, [](PromptAnswer& a) {
        if (a.button != IDOK) a = PromptAnswer{};
        a.colour &= 0x00FFFFFF;
        return true;
    });
    if (!answer || answer->button != IDOK) return FALSE;
    cc->rgbResult = answer->colour;
    return TRUE;
}
