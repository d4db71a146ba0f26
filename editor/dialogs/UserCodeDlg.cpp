// The user identification code prompt (IDD_USERCODE): File > Open asks it for the code of a locked map and loads
// again with the answer in g_UserCode.

#include "DialogIds.h"
#include "Dialogs.h"
#include "Globals.h"
#include "TslLib.h"

#include <cstring>

namespace {

// The longest code a map file can hold: its header field less the terminator. Typing stops there, so what the
// prompt hands on is never a cut-off code.
constexpr size_t kCodeBytes = sizeof(TslMapHeader::userCode) - 1;

void Answer(HWND dialog)
{
    std::memset(g_UserCode, 0, sizeof g_UserCode);
    GetDlgItemTextA(dialog, UserCodeId::Code, g_UserCode, sizeof g_UserCode);
    EndDialog(dialog, 0);
}

void Cancel(HWND dialog)
{
    std::memset(g_UserCode, 0, sizeof g_UserCode);
    g_UserCode[0] = static_cast<char>(0xFF);
    EndDialog(dialog, 0);
}

} // namespace

// OK and Enter answer with the code as typed (possibly empty); Cancel, Esc and the close box leave 0xFF followed by
// zeros. The dialog ends with 0 either way.
INT_PTR CALLBACK UserCodeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        std::memset(g_UserCode, 0, sizeof g_UserCode);
        SendDlgItemMessageA(dialog, UserCodeId::Code, EM_LIMITTEXT, kCodeBytes, 0);
        return TRUE; // the code field takes the focus: the user types at once
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            Answer(dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            Cancel(dialog);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
