// A program for the end-to-end run of dialogs on a real display. Its main window ("試験本体", 800 x 600, a timer
// every 50 ms) opens the dialog IDD_DEMO, which fills its list and writes into the current folder "layout.txt" (each
// control's id and rectangle in client pixels, one per line) once it is up, and "state.txt" (the model's view of
// every control, UTF-8, with the main window's timer ticks and clicks while the dialog was open) when 確定 is
// pressed. The program ends when the dialog does.

#include "Cp932.h"
#include "win32/Backend.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kCode = 100, kBlock = 101, kList = 102, kShow = 103, kEnable = 104;
constexpr UINT kLayout = WM_USER + 100;
int g_selChanges = 0;
int g_helpId = 0;  // the control of the last WM_HELP
int g_cancels = 0; // IDCANCEL commands (Esc, the close box), which this dialog ignores
int g_ticks = 0;       // the main window's timer, while the dialog is open
int g_mainClicks = 0;  // clicks that reached the main window meanwhile
bool g_dialogOpen = false;

std::string Utf8(const std::string& cp932)
{
    return plat::Cp932ToUtf8(cp932).value_or("?");
}

std::string Text(HWND dialog, int id)
{
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return Utf8(buffer);
}

void WriteLayout(HWND dialog)
{
    std::FILE* f = std::fopen("layout.txt.part", "w");
    if (!f) return;
    for (int id : {-1, kCode, kBlock, kList, kShow, kEnable, IDOK, IDCANCEL}) {
        const HWND control = GetDlgItem(dialog, id);
        RECT r{};
        const w32::WindowView view = w32::GetWindowView(dialog);
        for (const w32::ChildView& child : view.children)
            if (child.hwnd == control) r = child.rect;
        std::fprintf(f, "%d %ld %ld %ld %ld\n", id, long(r.left), long(r.top), long(r.right - r.left),
                     long(r.bottom - r.top));
    }
    std::fclose(f);
    std::rename("layout.txt.part", "layout.txt");
}

void WriteState(HWND dialog)
{
    std::FILE* f = std::fopen("state.txt.part", "w");
    if (!f) return;
    std::fprintf(f,
                 "code=%s\nblock=%s\nlist=%d\nshow=%u\nenable=%u\nhelp=%d\ncancels=%d\nselchanges=%d\nticks=%d\n"
                 "mainclicks=%d\n",
                 Text(dialog, kCode).c_str(), Text(dialog, kBlock).c_str(),
                 int(SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0)), IsDlgButtonChecked(dialog, kShow),
                 IsDlgButtonChecked(dialog, kEnable), g_helpId, g_cancels, g_selChanges, g_ticks, g_mainClicks);
    std::fclose(f);
    std::rename("state.txt.part", "state.txt");
}

INT_PTR CALLBACK DemoProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* item : {"テクスチャー", "メッシュ", "キャラクタ"})
            SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(dialog, kBlock, EM_LIMITTEXT, 4, 0);
        PostMessageA(dialog, kLayout, 0, 0); // the layout once the dialog runs
        return FALSE;
    case kLayout:
        WriteLayout(dialog);
        return TRUE;
    case WM_HELP:
        g_helpId = reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_SELCHANGE) ++g_selChanges;
        if (LOWORD(wParam) == IDCANCEL) ++g_cancels;
        if (LOWORD(wParam) == IDOK) {
            WriteState(dialog);
            EndDialog(dialog, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && g_dialogOpen) ++g_ticks;
    if (msg == WM_LBUTTONDOWN && g_dialogOpen) ++g_mainClicks;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = MainProc;
    cls.hInstance = instance;
    cls.lpszClassName = "Demo Main";
    if (!RegisterClassA(&cls)) return 3;
    const HWND main = CreateWindowExA(0, "Demo Main", "試験本体", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      800, 600, nullptr, nullptr, instance, nullptr);
    if (!main) return 3;
    ShowWindow(main, cmdShow);
    SetTimer(main, 1, 50, nullptr);
    g_dialogOpen = true;
    const INT_PTR result = DialogBoxA(instance, "IDD_DEMO", main, DemoProc);
    g_dialogOpen = false;
    DestroyWindow(main);
    return result == 0 ? 0 : 2;
}
