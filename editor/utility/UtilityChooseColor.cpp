// The utility's colour chooser.

#include "UtilityHelper.h"

int UtilityHelper::ChooseColor(HWND owner, DWORD flags, COLORREF* colour)
{
    if (!colour) return 0;
    COLORREF custom[16];
    // Sixteen custom slots are filled anew at every call and dropped on return, so custom colours
    // the user sets never carry over to the next call.
    for (COLORREF& c : custom) c = 0xFFFFFFFF;
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = *colour;
    cc.lpCustColors = custom;
    cc.Flags = flags;
    if (!ChooseColorA(&cc)) return 0;
    *colour = cc.rgbResult;
    return 1;
}
