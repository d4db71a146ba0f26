// A program for the end-to-end run of menus and bars on a real display: a window with the Japanese menu bar of
// menu 101, a toolbar and a four-part status bar, the icon IDI_APP_16_32. It writes where its bars are to
// "layout.txt" and what reaches it to "events.txt" (one line each, CP932): commands, help requests, tool tips asked,
// context menus, system key-ups (after their default processing), the open chooser's answer, and closes. The first
// close is refused.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// These are passed as the window's size to CreateWindowExA. WriteLayout also places the status
// bar's top at kHeight minus the bar's height.
constexpr int kWidth = 480, kHeight = 320;
// The toolbar bitmap's resource id, passed to CreateToolbarEx.
constexpr UINT kToolbarBitmap = 115;

// Kept so that DemoProc can tell which bar sent a command or a context menu.
HWND g_toolbar = nullptr;
HWND g_status = nullptr;
// Counts WM_CLOSE messages so that only the first is refused.
int g_closes = 0;

// events.txt is opened in append mode and closed for each line, so earlier lines stay and each
// line is written out before Log returns.
void Log(const std::string& line)
{
    if (std::FILE* f = std::fopen("events.txt", "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The toolbar runs along the top of the client area, the status bar along its bottom.
void WriteLayout()
{
    RECT toolbar{}, status{};
    GetClientRect(g_toolbar, &toolbar);
    GetClientRect(g_status, &status);
    // The layout goes to a side file first and is then renamed to layout.txt.
    if (std::FILE* f = std::fopen("layout.txt.new", "wb")) {
        // Each line gives a name then left, top, width and height in client pixels, and the
        // toolbar starts at 0,0.
        std::fprintf(f, "toolbar 0 0 %ld %ld\n", long(toolbar.right), long(toolbar.bottom));
        // The status bar's top is kHeight minus its own height. For example, a 20-pixel-high bar
        // with kHeight = 320 is written as "status 0 300 <width> 20".
        std::fprintf(f, "status 0 %ld %ld %ld\n", long(kHeight - status.bottom), long(status.right),
                     long(status.bottom));
        std::fclose(f);
        std::rename("layout.txt.new", "layout.txt");
    }
}

void Open(HWND hwnd)
{
    char path[1024] = "";
    OPENFILENAMEA ofn{};
    // The structure size of the older form of OPENFILENAMEA, without its trailing fields.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
    ofn.hwndOwner = hwnd;
    // The filter is a description and a pattern, each ending in a null. The literal's own
    // terminator supplies the second null that ends the list.
    ofn.lpstrFilter = ".Tessalyファイル (.tsl)\0*.tsl\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = "Tessalyファイル読込";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // GetOpenFileNameA returns nonzero only when a file was chosen, with its path in path. A
    // cancel and a failure are both logged as "open cancelled".
    Log(GetOpenFileNameA(&ofn) ? std::string("open ") + path : "open cancelled");
}

// Tool tip texts for the toolbar's commands. 40050 has none, so no tip is given and nothing is
// logged for it.
const char* TipOf(UINT_PTR command)
{
    switch (command) {
    case 40001:
        return "新規";
    case 40002:
        return "ファイルを開く";
    case 8:
        return "閉じる";
    default:
        return nullptr;
    }
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        // A control puts its own handle in lParam, and a menu item leaves it 0. So only commands
        // from the toolbar get " toolbar".
        Log("command " + std::to_string(LOWORD(wParam)) + (lParam == LPARAM(g_toolbar) ? " toolbar" : ""));
        if (LOWORD(wParam) == 40002) Open(hwnd);
        // Command 8 closes through WM_CLOSE, so like the close box it is refused the first time.
        if (LOWORD(wParam) == 8) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_NOTIFY: {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        if (info->hdr.code == TTN_NEEDTEXTA && TipOf(info->hdr.idFrom)) {
            // lpszText points at a string literal, which outlives the notification.
            info->lpszText = const_cast<char*>(TipOf(info->hdr.idFrom));
            Log("tip " + std::to_string(info->hdr.idFrom));
        }
        return 0;
    }
    case WM_HELP: {
        const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
        // For HELPINFO_MENUITEM, iCtrlId holds the menu item's id. Any other context is logged
        // only as "help window".
        Log(help->iContextType == HELPINFO_MENUITEM ? "help menu " + std::to_string(help->iCtrlId) : "help window");
        return TRUE;
    }
    case WM_SYSKEYUP: { // left to the default processing, which opens the menu bar for Alt or F10 alone
        // The default processing runs before the line is logged, so the log line follows whatever
        // it started.
        const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        Log("syskey " + std::to_string(wParam));
        return result;
    }
    case WM_CONTEXTMENU:
        Log(reinterpret_cast<HWND>(wParam) == g_toolbar  ? "context toolbar"
            : reinterpret_cast<HWND>(wParam) == g_status ? "context status"
                                                         : "context other");
        return 0;
    case WM_CLOSE:
        // Only the first WM_CLOSE is refused, and the second and later ones destroy the window.
        if (++g_closes == 1) {
            Log("close refused");
            return 0;
        }
        Log("close");
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // Posting WM_QUIT ends the message loop in WinMain.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow)
{
    WNDCLASSEXA cls{};
    cls.cbSize = sizeof cls;
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = DemoProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIconA(instance, "IDI_APP_16_32");
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszMenuName = MAKEINTRESOURCEA(101);
    cls.lpszClassName = "Bars Demo";
    // Exit code 2 means the class was not registered or the icon did not load.
    if (!RegisterClassExA(&cls) || !cls.hIcon) return 2;
    const HWND hwnd = CreateWindowExA(0, "Bars Demo", "メニュー試験", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    // Exit code 3 means the window was not created or it lacks menu 101 from its class.
    if (!hwnd || !GetMenu(hwnd)) return 3;

    // The braces fill dwSize, then dwICC.
    const INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    // Each entry gives the bitmap image, command, state and style. The second entry is a
    // separator, whose command stays 0.
    const TBBUTTON buttons[] = {{0, 40001, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
                                {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
                                {1, 40002, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
                                {2, 8, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
                                {3, 40050, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}};
    // Passed in order: 1124 as the toolbar's control id, 4 images in bitmap kToolbarBitmap, 5
    // buttons, 16 x 16 buttons and bitmap images, and the TBBUTTON size.
    g_toolbar = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS, 1124, 4, instance,
                                kToolbarBitmap, buttons, 5, 16, 16, 16, 16, sizeof(TBBUTTON));
    // The status bar is created without WS_VISIBLE and with zero size.
    g_status = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd, nullptr, instance,
                               nullptr);
    if (!g_toolbar || !g_status) return 4;
    // These are the right edges of the four parts in client pixels, and -1 runs the last part to
    // the window's right edge.
    const int rights[] = {120, 240, 360, -1};
    SendMessageA(g_status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights));
    const char* texts[] = {"フォーカス移動", "X=12 Z=34", "テクスチャー", "表示中"};
    for (WPARAM part = 0; part < 4; ++part) SendMessageA(g_status, SB_SETTEXTA, part, LPARAM(texts[part]));
    ShowWindow(hwnd, cmdShow);
    // The status bar lacks WS_VISIBLE, so it is shown here after the main window.
    ShowWindow(g_status, SW_SHOW);
    // The layout is written only after both bars are shown, so it reads their sizes as they stand
    // then.
    WriteLayout();

    MSG msg{};
    // GetMessageA returns 0 for WM_QUIT and -1 on failure, and either value ends the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Log("quit");
    // This is WM_QUIT's wParam, which is 0 as posted by PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
