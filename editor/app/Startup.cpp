// The editor's entry: builds the main window, its bars, the device, the maps and the render thread in a fixed order,
// then runs the message loop.

#include "CommandSteps.h"
#include "Globals.h"
#include "MainTimers.h"
#include "MainWindow.h"
#include "RecentFiles.h"
#include "Toolbar.h"
#include "UtilityHelper.h"

#include <commctrl.h>

#include <cstring>

namespace {

constexpr char kClassName[] = "DX8 Main Window";
constexpr char kIconName[] = "IDI_APP_16_32";
constexpr UINT kMenuId = 101;
// The client area wanted; the outer window size is derived from it.
constexpr LONG kClientWidth = 800, kClientHeight = 600;
constexpr int kStatusParts = 4;
// Timer 10 carries on cursor steps and the blink; timer 11 drives the animation.
constexpr UINT kCursorTimerMs = 500, kAnimationTimerMs = 33;
constexpr char kHelpFileName[] = "tsl.hlp";

bool RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSA cls{};
    // With CS_CLASSDC, every window of this class shares one device context.
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = MainWndProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIconA(instance, kIconName);
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Menu resource 101 is attached to the window at creation; g_hMenu reads it back afterwards.
    cls.lpszMenuName = MAKEINTRESOURCEA(kMenuId);
    cls.lpszClassName = kClassName;
    return RegisterClassA(&cls) != 0;
}

void CreateMainWindow(HINSTANCE instance)
{
    RECT rect{0, 0, kClientWidth, kClientHeight};
    // TRUE because the class has a menu, so the outer size still leaves an 800 by 600 client area
    // below the menu bar.
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, TRUE, 0);
    g_hWndMain = CreateWindowExA(0, kClassName, g_WindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    g_hMenu = GetMenu(g_hWndMain);
}

void CreateBars(HINSTANCE instance)
{
    // Registers the toolbar, status bar and tool tip classes, plus the up-down class, before any
    // bar is created.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    g_hToolbar = CreateToolbarEx(g_hWndMain, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS, Toolbar::kControlId,
                                 Toolbar::kButtonCount, instance, Toolbar::kBitmap, g_ToolbarButtons,
                                 Toolbar::kButtonCount, Toolbar::kImageSize, Toolbar::kImageSize, Toolbar::kImageSize,
                                 Toolbar::kImageSize, sizeof(TBBUTTON));
    GetClientRect(g_hWndMain, &g_ClientRect);
    // Created hidden and with zero size; ShowWindows makes it visible.
    g_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, g_hWndMain, nullptr,
                                   instance, nullptr);
    // The right edge of each part in client pixels: parts span 0–160, 160–320, 320–480 and
    // 480–660.
    int edges[kStatusParts] = {160, 320, 480, 660};
    SendMessageA(g_hStatusBar, SB_SETPARTS, kStatusParts, reinterpret_cast<LPARAM>(edges));
    for (int part = 0; part < kStatusParts; ++part)
        SendMessageA(g_hStatusBar, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(""));
    GetClientRect(g_hToolbar, &g_ToolbarRect);
    GetClientRect(g_hStatusBar, &g_StatusRect);
}

void Fail(const char* text, const char* caption)
{
    MessageBoxA(g_hWndMain, text, caption, MB_OK | MB_ICONERROR);
    // Posting WM_DESTROY bypasses WM_CLOSE, so the discard prompt and OnMainClose's shut-down
    // never run; EndRenderThreadAndDevice frees what was made once the loop ends.
    PostMessageA(g_hWndMain, WM_DESTROY, 0, 0);
}

// False when Direct3D cannot be had: the failure is told and the program ends once the loop runs.
bool CreateDevice()
{
    static constexpr const char* kModes[] = {"HAL HARDWARE", "HAL SOFTWARE", "REF SOFTWARE"};
    // The result indexes kModes. For example, 1 gives "HAL SOFTWARE". Any value outside 0 to 2 is
    // a failure.
    const int mode = g_App.TslDx8_Device_Init(g_hWndMain);
    if (mode < 0 || mode > 2) {
        Fail("DirectXが正常に稼動しませんでした。", Editor::kProgramName);
        return false;
    }
    // The longest mode text is 12 characters plus the terminator.
    std::strcpy(g_D3DModeText, kModes[mode]);
    return true;
}

void ShowWindows(int cmdShow)
{
    ShowWindow(g_hWndMain, cmdShow);
    UpdateWindow(g_hWndMain);
    ShowWindow(g_hToolbar, SW_SHOW);
    UpdateWindow(g_hToolbar);
    ShowWindow(g_hStatusBar, SW_SHOW);
    UpdateWindow(g_hStatusBar);
}

void CreateDocuments()
{
    g_App.TslDx8_Map_Init(&g_Map);
    // The sort buffer is sized from the fresh map's header, so it must come after Map_Init.
    g_App.TslDx8_SortBuf_Create(g_Map.header.sortBufSize);
    g_App.TslDx8_Map_Init(&g_WorkMap);
    // Every undo slot starts as an initialised record, so the ring's DeleteRecord calls always
    // find a valid one.
    for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
    // Zeroing the copy buffer lets FreeDocuments' Tsl_Func_BlockDelete treat it as empty.
    std::memset(&g_CopyBlock, 0, sizeof g_CopyBlock);
}

void SetUpView()
{
    SetViewRect();
    // The map header's view settings are applied only when the reset succeeds; the camera is
    // refreshed either way.
    if (g_App.device->Reset(&g_App.presentParams) == D3D_OK) {
        const TslMapHeader& h = g_Map.header;
        g_App.TslDx8_View_Set(static_cast<int8_t>(h.cullMode), static_cast<int8_t>(h.rightHanded),
                              static_cast<int8_t>(h.axisFlags));
    }
    RefreshCamera();
}

void StartRenderThread()
{
    // The map is marked loaded and handed over before the thread exists, since the thread reads
    // threadMap.
    g_Map.loaded = 1;
    g_App.threadMap = &g_Map;
    g_hRenderThread = CreateThread(nullptr, 0, RenderThreadProc, g_hWndMain, 0, nullptr);
    if (!g_hRenderThread) {
        // g_hRenderThread stays null, so both shut-down paths skip ending a thread. WinMain still
        // starts the timers and posts New.
        Fail("スレッドの生成に失敗しました", "スレッド作成");
        return;
    }
    // Blocks until the thread has started, so the timers and the posted New command cannot reach
    // it earlier.
    g_App.TslDx8_Thread_WaitStarted();
}

void StartTimers()
{
    // Both timers call MainTimerProc directly instead of sending WM_TIMER to the window procedure.
    SetTimer(g_hWndMain, MainTimer::kCursor, kCursorTimerMs, MainTimerProc);
    SetTimer(g_hWndMain, MainTimer::kAnimation, kAnimationTimerMs, MainTimerProc);
}

void LoadRecentFiles()
{
    // Failing to open the settings key ends the program, and the recent files never reach the
    // menu.
    if (ReadRecentFiles() != ERROR_SUCCESS) {
        Fail("起動エラー", Editor::kProgramName);
        return;
    }
    InsertRecentFileMenu();
}

int RunMessageLoop()
{
    MSG msg;
    for (;;) {
        // Sleeps in WaitMessage while the queue is empty; GetMessageA then removes the message.
        // FALSE means WM_QUIT, whose wParam is the exit code.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) == FALSE) return static_cast<int>(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// After the loop: a render thread still running (a start-up that failed after starting it) is ended before the
// program's objects go, the documents that shut-down did not free (it did not run) are freed, and the overlays are
// released before the device.
void EndRenderThreadAndDevice()
{
    // The same steps as shut-down's EndRenderThread; they run only when a thread is still running.
    if (g_hRenderThread) {
        g_App.TslDx8_Thread_Quit();
        WaitForSingleObject(g_hRenderThread, INFINITE);
        CloseHandle(g_hRenderThread);
        g_hRenderThread = nullptr;
    }
    // After a normal close this second FreeDocuments does nothing.
    FreeDocuments();
    g_App.TslDx8_Overlay_Release();
    g_App.TslDx8_Device_Release();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow)
{
    g_hInstance = instance;
    // The title must be set first because CreateWindowExA reads g_WindowTitle.
    SetMainTitle("新規");
    if (!RegisterMainClass(instance)) return 0;
    CreateMainWindow(instance);
    CreateBars(instance);
    // Clearing the list here keeps it empty even when ReadRecentFiles never runs.
    std::memset(g_RecentFiles, 0, sizeof g_RecentFiles);
    g_Utility.MakeHelpFilePath(instance, kHelpFileName, g_HelpPath, sizeof g_HelpPath);

    // Without a device nothing else is built, but the loop still runs to process the posted
    // WM_DESTROY.
    if (CreateDevice()) {
        g_App.TslDx8_Overlay_Load(instance);
        ShowWindows(cmdShow);
        CreateDocuments();
        SetUpView();
        StartRenderThread();
        StartTimers();
        LoadRecentFiles();
        // Posted rather than called, so the New command runs inside the message loop after
        // start-up has finished.
        PostMessageA(g_hWndMain, WM_COMMAND, Command::kNew, 0);
    }
    const int code = RunMessageLoop();
    EndRenderThreadAndDevice();
    return code;
}
