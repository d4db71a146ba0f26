// Prints where the editor's dialogs put their controls, for scripts that work the editor with xdotool (which cannot
// see GTK widgets). Each dialog template is opened with a procedure that does nothing but report, under the same
// display and font as the editor, so its controls land where they land in the editor. One line per control, in
// client pixels of the dialog window:
//
//   <template> <id> <x> <y> <width> <height>
//
// and one line per dialog with the client size: "<template> size <width> <height>". Exit code 0 when every dialog
// opened, 1 otherwise.

#include "win32/Backend.h"

#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kReport = WM_USER + 100;
const char* g_name = ""; // the template open

const char* const kTemplates[] = {"IDD_EDIT_HEAD",  "IDD_EDIT_TEXTURE", "IDD_EDIT_MESH",   "IDD_EDIT_CHARA",
                                  "IDD_EDIT_BLOCK", "IDD_USERCODE",     "IDD_HELP_VERSION"};

void Report(HWND dialog, const char* name)
{
    const w32::WindowView view = w32::GetWindowView(dialog);
    std::printf("%s size %d %d\n", name, view.clientWidth, view.clientHeight);
    for (const w32::ChildView& child : view.children) {
        const RECT& r = child.rect;
        std::printf("%s %d %ld %ld %ld %ld\n", name, child.id, long(r.left), long(r.top), long(r.right - r.left),
                    long(r.bottom - r.top));
    }
    std::fflush(stdout);
}

INT_PTR CALLBACK ReportProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        PostMessageA(dialog, kReport, 0, 0); // once the dialog runs
        return FALSE;
    case kReport:
        Report(dialog, g_name);
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE; // commands, Esc and the close box: the dialog ends only after its report
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int failed = 0;
    for (const char* name : kTemplates) {
        g_name = name;
        if (DialogBoxParamA(instance, name, nullptr, ReportProc, 0) != 0) {
            std::fprintf(stderr, "DialogLayout: %s did not open\n", name);
            failed = 1;
        }
    }
    return failed;
}
