/*
 * Builds the editor's main window, menus, toolbar, status bar, maps and undo ring for each test on
 * the headless bench, and takes them all down after it. The window class sends every message
 * through FixtureWndProc, which can hold back commands in the fixture's kept list instead of
 * passing them to MainWndProc. Choose, Post and Key each send their input and then call Run, so a
 * test sees the result at once. Every read or write of g_Map or the device log here happens
 * between TslDx8_Thread_Pause and Resume, so a running render thread is between frames.
 */
#include "EditorFixture.h"

#include "CommandSteps.h"
#include "MainWindow.h"
#include "Toolbar.h"
#include "UndoRing.h"

#include <cstring>

namespace editortest {

namespace {

// Points at the running fixture's kept list from SetUp until TearDown; FixtureWndProc is a plain
// callback and reaches the fixture only through this.
std::vector<Kept>* g_kept; // the running fixture's, for the window procedure
bool g_keepCommands;

LRESULT CALLBACK FixtureWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // While KeepCommands(true) is on, WM_COMMAND (with its whole wParam) and WM_CLOSE (with 0) are
    // recorded and answered 0, so the editor never runs them; every other message reaches
    // MainWndProc.
    if (g_keepCommands && (msg == WM_COMMAND || msg == WM_CLOSE)) {
        g_kept->push_back({msg, msg == WM_COMMAND ? static_cast<UINT>(wParam) : 0});
        return 0;
    }
    return MainWndProc(hwnd, msg, wParam, lParam);
}

// Depth-first search through submenus; only string items match, so a separator with the same id is
// passed over.
const w32::MenuItemView* FindItem(const std::vector<w32::MenuItemView>& items, UINT id)
{
    for (const w32::MenuItemView& item : items) {
        if (item.type == w32::MenuItemView::Type::String && item.id == id) return &item;
        if (const w32::MenuItemView* found = FindItem(item.items, id)) return found;
    }
    return nullptr;
}

} // namespace

void EditorFixture::SetUp()
{
    g_kept = &kept;
    // Turned off first, so the messages that window creation and setup send reach MainWndProc.
    g_keepCommands = false;
    ResetGlobals();
    CreateMainWindow();
    if (options_.device) {
        // The recording Direct3D must be in place before TslDx8_Device_Init runs; TearDown clears
        // it again.
        recording::RecordingDirect3D::next = &d3d_;
        ASSERT_GE(g_App.TslDx8_Device_Init(g_hWndMain), 0);
    }
    g_App.TslDx8_Map_Init(&g_Map);
    g_App.TslDx8_SortBuf_Create(g_Map.header.sortBufSize);
    g_App.TslDx8_Map_Init(&g_WorkMap);
    // Every undo slot is initialised before ResetUndoHistory copies g_Map into one of them.
    for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
    SetViewRect();
    RefreshCamera();
    g_Map.loaded = 1;
    // The loaded flag and threadMap are set before StartRenderThread, because the thread reads
    // g_Map from its first frame.
    g_App.threadMap = &g_Map;

    // As File > New leaves it, set before the render thread starts to read g_Map.
    CheckViewObjectMenu(g_Map.header.displayFlags);
    ResetUndoHistory();
    SetEditMode(0);
    SetMouseMode(0);
    GrayMenuItems({Command::kSave});
    ResetRanges();
    if (options_.renderThread) StartRenderThread();
    // Drains the messages queued by creating the window and setting the menus.
    Run();
}

void EditorFixture::TearDown()
{
    g_keepCommands = false;
    // The render thread is stopped and joined before the maps it reads are deleted.
    if (g_hRenderThread) {
        g_App.TslDx8_Thread_Quit();
        WaitForSingleObject(g_hRenderThread, INFINITE);
        CloseHandle(g_hRenderThread);
        g_hRenderThread = nullptr;
    }
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_App.TslDx8_Map_Delete(&g_Map);
    g_App.TslDx8_Map_Delete(&g_WorkMap);
    // Undo slots are freed with TslDx8_Map_DeleteRecord, since they hold map data and never
    // assets.
    for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
    g_App.TslDx8_SortBuf_Release();
    Tsl_Func_BlockDelete(&g_CopyBlock);
    g_App.TslDx8_Device_Release();
    recording::RecordingDirect3D::next = nullptr;
    g_App.threadMap = nullptr;
    g_hWndMain = nullptr;
    g_hMenu = nullptr;
    g_hToolbar = g_hStatusBar = nullptr;
    g_kept = nullptr;
}

void EditorFixture::ResetGlobals()
{
    g_App.animPlaying = 0;
    g_App.blinkCount = 0;
    g_App.flashPhase = 0;
    g_App.selObject = 0;
    g_App.selCorner = 0;
    g_App.dragConstraint = 0;
    g_App.pointerPending = 0;
    g_App.pointerWParam = g_App.pointerLParam = 0;
    g_App.pointerLastX = g_App.pointerLastY = 0;
    g_App.cursorStepBits = 0;
    g_App.cursorStepLast = 0;
    g_App.presentParams = {};
    g_DragActive = 0;
    g_ClearStart = g_FieldCopyStart = g_FieldCopyEnd = g_ExportStart = {0, 0};
    // Zeroed rather than freed: the previous test's TearDown already deleted its block.
    std::memset(&g_CopyBlock, 0, sizeof g_CopyBlock);
    std::memset(g_FilePath, 0, sizeof g_FilePath);
    std::memset(g_HelpPath, 0, sizeof g_HelpPath);
    g_hInstance = w32::ProgramInstance();
}

void EditorFixture::CreateMainWindow()
{
    WNDCLASSA cls{}; // each bench starts without classes
    cls.style = CS_CLASSDC;
    cls.lpfnWndProc = FixtureWndProc;
    cls.hInstance = g_hInstance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszMenuName = MAKEINTRESOURCEA(101);
    cls.lpszClassName = "DX8 Main Window";
    ASSERT_NE(RegisterClassA(&cls), 0);
    g_hWndMain = CreateWindowExA(0, cls.lpszClassName, "Tessaly", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 800, 600, nullptr, nullptr, g_hInstance, nullptr);
    ASSERT_NE(g_hWndMain, nullptr);
    g_hMenu = GetMenu(g_hWndMain);
    ASSERT_NE(g_hMenu, nullptr);

    g_hToolbar = CreateToolbarEx(g_hWndMain, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS, Toolbar::kControlId,
                                 Toolbar::kButtonCount, g_hInstance, Toolbar::kBitmap, g_ToolbarButtons,
                                 Toolbar::kButtonCount, Toolbar::kImageSize, Toolbar::kImageSize, Toolbar::kImageSize,
                                 Toolbar::kImageSize, sizeof(TBBUTTON));
    ASSERT_NE(g_hToolbar, nullptr);
    GetClientRect(g_hWndMain, &g_ClientRect);
    g_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, g_hWndMain,
                                   nullptr, g_hInstance, nullptr);
    ASSERT_NE(g_hStatusBar, nullptr);
    // Right edges of the four parts, giving parts 0–160, 160–320, 320–480 and 480–660.
    int edges[] = {160, 320, 480, 660};
    SendMessageA(g_hStatusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
    // OnMainSize takes the bottoms of these two rectangles as the toolbar and status bar heights.
    GetClientRect(g_hToolbar, &g_ToolbarRect);
    GetClientRect(g_hStatusBar, &g_StatusRect);
    ShowWindow(g_hWndMain, SW_SHOWDEFAULT);
    ShowWindow(g_hToolbar, SW_SHOW);
    ShowWindow(g_hStatusBar, SW_SHOW);
}

void EditorFixture::StartRenderThread()
{
    g_App.redrawRequest = 1; // a first frame at once, as the program's timers ask for one: the thread reads g_Map
    g_hRenderThread = CreateThread(nullptr, 0, RenderThreadProc, g_hWndMain, 0, nullptr);
    ASSERT_NE(g_hRenderThread, nullptr);
    // Waits so no test step races the thread's start.
    g_App.TslDx8_Thread_WaitStarted();
}

void EditorFixture::Load(const fixture::MapBuilder& map)
{
    const fixture::OwnedMap built = map.Build();
    g_App.TslDx8_Thread_Pause();
    // The built map is copied into g_Map, then ResetUndoHistory makes it the only state, so a test
    // starts with nothing to undo or redo.
    ASSERT_TRUE(Tsl_Func_Copy(&g_Map, built.get()));
    g_Map.loaded = 1;
    ResetUndoHistory();
    SetEditMode(g_Map.header.editMode);
    g_App.TslDx8_Thread_Resume();
}

bool EditorFixture::Choose(UINT id)
{
    // Run happens whether or not the bench found the menu item; the return value tells the caller
    // which.
    const bool chosen = bench.ChooseMenu(g_hWndMain, id);
    Run();
    return chosen;
}

void EditorFixture::Post(UINT id)
{
    PostMessageA(g_hWndMain, WM_COMMAND, id, 0);
    Run();
}

void EditorFixture::Key(UINT key, bool shift, bool ctrl)
{
    // Modifiers go down before the key and come up in reverse order, so Key('Z', false, true) is
    // Ctrl+Z.
    if (shift) bench.KeyDown(VK_SHIFT);
    if (ctrl) bench.KeyDown(VK_CONTROL);
    bench.Press(key);
    if (ctrl) bench.KeyUp(VK_CONTROL);
    if (shift) bench.KeyUp(VK_SHIFT);
    Run();
}

void EditorFixture::WhilePaused(const std::function<void()>& change)
{
    g_App.TslDx8_Thread_Pause();
    change();
    g_App.TslDx8_Thread_Resume();
}

void EditorFixture::KeepCommands(bool on)
{
    g_keepCommands = on;
}

w32::MenuItemView EditorFixture::Item(UINT id) const
{
    const w32::WindowView view = w32::GetWindowView(g_hWndMain);
    const w32::MenuItemView* item = FindItem(view.menuBar, id);
    // An id not found gives a default view, so its checked and grayed fields read as the default.
    return item ? *item : w32::MenuItemView{};
}

std::vector<std::string> EditorFixture::StatusTexts() const
{
    std::vector<std::string> texts;
    const w32::ChildView status = Child(g_hStatusBar);
    // Empty when the status bar is not among the children or its detail is not a status bar view.
    if (const auto* bar = std::get_if<w32::StatusBarView>(&status.detail))
        for (const auto& part : bar->parts) texts.push_back(part.text);
    return texts;
}

w32::ChildView EditorFixture::Child(HWND child) const
{
    for (const w32::ChildView& view : w32::GetWindowView(g_hWndMain).children)
        if (view.hwnd == child) return view;
    return {};
}

std::vector<std::string> EditorFixture::DeviceCalls()
{
    g_App.TslDx8_Thread_Pause();
    // Copied under the pause, so the render thread cannot append while the vector is copied.
    std::vector<std::string> calls = log.calls;
    g_App.TslDx8_Thread_Resume();
    return calls;
}

void EditorFixture::ClearDeviceCalls()
{
    g_App.TslDx8_Thread_Pause();
    log.Clear();
    g_App.TslDx8_Thread_Resume();
}

std::vector<uint8_t> EditorFixture::MapBytes()
{
    return fixture::MapContent(g_Map);
}

} // namespace editortest
