// The main window's keys, pointer and window messages as a user causes them on the headless bench: the shortcut
// table, the arrow, Home and End keys by edit mode and their undo step, drags and clicks, sizes, help and the
// context menu.

#include "EditorFixture.h"

#include "DialogIds.h"
#include "TslDx8App.h"
#include "UndoRing.h"

#include "win32/Shell.h"

#include <algorithm>
#include <cstring>
#include <functional>

using editortest::EditorFixture;
using editortest::Kept;
using fixture::MapBuilder;

namespace {

// 3 x 3 blocks of 100 with the cursor on the middle one, which holds a floor quad; the camera at V 30, H 40, D 600.
MapBuilder TestMap(int editMode)
{
    MapBuilder map;
    map.Size(3, 3).Add(1, 1, fixture::FloorQuad(0)).Header([&](TslMapHeader& h) {
        h.mapPos[0] = 1, h.mapPos[2] = 1;
        h.focusAngleV = 30, h.focusAngleH = 40, h.focusDistance = 600;
        // Stored as uint16_t; mode 6 is used below for a mode that has no key handling.
        h.editMode = static_cast<uint16_t>(editMode);
    });
    return map;
}

// The first object of block (1, 1), the quad TestMap adds. It reads g_Map directly, so it is valid
// only after Load.
const TslBlockObject& Quad()
{
    return g_Map.grid[1][1].objects[0];
}

// The status bar as the current map's texts give it.
std::vector<std::string> ExpectedStatus()
{
    // The editor's own status formatter applied to g_Map, so the bar is compared with what it
    // should show rather than with fixed text.
    char texts[4][TslDx8App::kStatusTextSize];
    g_App.TslDx8_Status_GetText(&g_Map, texts[0], texts[1], texts[2], texts[3]);
    return {texts[0], texts[1], texts[2], texts[3]};
}

// Counts the recorded device calls that are exactly "Reset".
size_t Resets(const std::vector<std::string>& calls)
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), "Reset"));
}

class Keys : public EditorFixture {};

TEST_F(Keys, ShortcutsPostTheirCommandsAndEscAndF12Close)
{
    // Each case lists what the key posts; keys with an empty list post nothing, such as V, Y and Z
    // without Ctrl, A and Ctrl+Space.
    const Kept close{WM_CLOSE, 0};
    auto command = [](UINT id) { return Kept{WM_COMMAND, id}; };
    const struct {
        UINT key;
        bool shift, ctrl;
        std::vector<Kept> posted;
    } cases[] = {
        {VK_ESCAPE, false, false, {close}}, {VK_F12, false, false, {close}},
        {VK_DELETE, false, false, {command(40037)}},
        {'C', false, false, {command(40046)}}, {'C', true, false, {command(40046)}},
        {'C', false, true, {command(40036)}},
        {'F', false, false, {command(40015)}}, {'F', false, true, {command(40015)}},
        {'L', false, false, {command(40042)}}, {'M', false, false, {command(40016)}},
        {'O', true, false, {command(40045)}}, {'R', false, false, {command(40049)}},
        {'T', false, false, {command(40047)}},
        {'V', false, false, {}}, {'V', false, true, {command(40038)}},
        {'Y', false, false, {}}, {'Y', false, true, {command(40013)}},
        {'Z', false, false, {}}, {'Z', false, true, {command(40012)}},
        {VK_F5, false, false, {command(40006)}}, {VK_F6, false, false, {command(40004)}},
        {VK_F7, false, false, {command(40010)}}, {VK_F8, false, false, {command(40011)}},
        {VK_F9, false, false, {command(40009)}},
        {'A', false, false, {}}, {VK_SPACE, false, true, {}},
    };
    Load(TestMap(3));
    // Keeping commands stops Esc and F12 from closing the window and stops the posted commands
    // from running, so only what each key posts is compared.
    KeepCommands(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : ""));
        kept.clear();
        // Reset before each key, which must set it to 3 whether or not it posts anything.
        g_App.blinkCount = 0;
        // "old" in the first part proves that each key rewrites the status bar.
        SendMessageA(g_hStatusBar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("old"));
        Key(c.key, c.shift, c.ctrl);
        EXPECT_EQ(kept, c.posted);
        EXPECT_EQ(g_App.blinkCount, 3);
        EXPECT_EQ(StatusTexts(), ExpectedStatus());
    }
    EXPECT_EQ(g_UndoDepth, 0); // no key of these records an undo step by itself
}

TEST_F(Keys, ArrowHomeAndEndActByEditMode)
{
    struct Case {
        int mode;
        UINT key;
        bool shift;
        std::function<void()> check;
    };
    // The camera cases start from TestMap's V 30, H 40 and distance 600. Up gives 30.1 plain and
    // 50 shifted, Left gives 40.1, shifted Right gives 20, Home gives 601 and shifted End gives
    // 595. In mode 1, shifted keys move mapPos from 1 to 2 or 0.
    const Case cases[] = {
        {0, VK_UP, false, [] { EXPECT_FLOAT_EQ(g_Map.header.focusAngleV, 30.1f); }},
        {0, VK_UP, true, [] { EXPECT_FLOAT_EQ(g_Map.header.focusAngleV, 50.0f); }},
        {0, VK_DOWN, false, [] { EXPECT_FLOAT_EQ(g_Map.header.focusAngleV, 29.9f); }},
        {0, VK_LEFT, false, [] { EXPECT_FLOAT_EQ(g_Map.header.focusAngleH, 40.1f); }},
        {0, VK_RIGHT, true, [] { EXPECT_FLOAT_EQ(g_Map.header.focusAngleH, 20.0f); }},
        {0, VK_HOME, false, [] { EXPECT_FLOAT_EQ(g_Map.header.focusDistance, 601.0f); }},
        {0, VK_END, true, [] { EXPECT_FLOAT_EQ(g_Map.header.focusDistance, 595.0f); }},
        {1, VK_RIGHT, true, [] { EXPECT_EQ(g_Map.header.mapPos[0], 2); }},
        {1, VK_LEFT, true, [] { EXPECT_EQ(g_Map.header.mapPos[0], 0); }},
        {1, VK_UP, true, [] { EXPECT_EQ(g_Map.header.mapPos[2], 2); }},
        {1, VK_DOWN, true, [] { EXPECT_EQ(g_Map.header.mapPos[2], 0); }},
        {1, VK_HOME, false, [] { EXPECT_EQ(g_Map.header.mapOffset[1], 1); }},
        {1, VK_END, true, [] { EXPECT_EQ(g_Map.header.mapOffset[1], -20); }},
        {2, VK_LEFT, false, [] { EXPECT_EQ(Quad().texture.corners[0][0], -51); }},
        {2, VK_HOME, true, [] { EXPECT_EQ(Quad().texture.corners[0][1], 20); }},
        {3, VK_LEFT, true, [] { EXPECT_EQ(Quad().texture.offset[0], -20); }},
        {3, VK_UP, false, [] { EXPECT_EQ(Quad().texture.offset[2], 1); }},
        {3, VK_END, false, [] { EXPECT_EQ(Quad().texture.offset[1], -1); }},
        {4, VK_RIGHT, false, [] { EXPECT_EQ(Quad().texture.corners[0][0], -49); }},
        {4, VK_DOWN, true, [] { EXPECT_EQ(Quad().texture.corners[0][2], -70); }},
        {5, VK_RIGHT, true, [] { EXPECT_EQ(Quad().texture.angle[0], 20); }},
        {5, VK_LEFT, false, [] { EXPECT_EQ(Quad().texture.angle[0], 359); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key << (c.shift ? " shift" : ""));
        // A fresh map per case, so changes do not add up across cases.
        Load(TestMap(c.mode));
        Key(c.key, c.shift);
        c.check();
    }

    // Mode 6 has no key handling, so all six keys, shifted, must leave the map's bytes unchanged.
    Load(TestMap(6)); // no such mode: the keys change nothing
    const std::vector<uint8_t> before = MapBytes();
    for (const UINT key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END}) Key(key, true);
    EXPECT_EQ(MapBytes(), before);
}

TEST_F(Keys, ReleasingAMoveKeyInAnEditModeRecordsTheWholePressAsOneUndoStep)
{
    Load(TestMap(3));
    // The down and three repeats move the offset four times, to -4. No undo step is recorded until
    // the key comes up.
    bench.HoldKey(VK_LEFT, 3); // a down and three repeats
    Run();
    EXPECT_EQ(Quad().texture.offset[0], -4);
    EXPECT_EQ(g_UndoDepth, 0);
    bench.KeyUp(VK_LEFT);
    Run();
    EXPECT_EQ(g_UndoDepth, 1);
    Key('A'); // other keys record nothing
    EXPECT_EQ(g_UndoDepth, 1);
    // Ctrl+Z undoes the whole press at once, back to offset 0.
    Key('Z', false, true);
    EXPECT_EQ(Quad().texture.offset[0], 0);

    for (const int mode : {0, 1}) { // camera and map moves are not undone
        SCOPED_TRACE(mode);
        Load(TestMap(mode));
        Key(VK_RIGHT);
        EXPECT_EQ(g_UndoDepth, 0);
    }
}

class Pointer : public EditorFixture {};

TEST_F(Pointer, ADragTurnsTheCameraAndItsReleaseIsOneUndoStep)
{
    Load(TestMap(0));
    const float angleH = g_Map.header.focusAngleH;
    // The pointer is placed first so the drag measures from x 100. Each later move adds 10 up to
    // 150.
    bench.MoveMouse(g_hWndMain, 100, 100); // the drag measures from here
    bench.ButtonDown(g_hWndMain, w32::MouseButton::Left, 100, 100);
    Run();
    // The press captures the pointer and marks a drag until the release.
    EXPECT_EQ(GetCapture(), g_hWndMain);
    EXPECT_EQ(g_DragActive, 1);
    for (int x = 110; x <= 150; x += 10) {
        bench.MoveMouse(g_hWndMain, x, 100);
        Run();
        g_App.TslDx8_Thread_Pause(); // the render thread has applied the move once it acknowledges
        g_App.TslDx8_Thread_Resume();
    }
    bench.ButtonUp(g_hWndMain, w32::MouseButton::Left, 150, 100);
    Run();
    // The release ends capture and drag and records the turn as one undo step.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_DragActive, 0);
    EXPECT_NE(g_Map.header.focusAngleH, angleH);
    EXPECT_EQ(g_UndoDepth, 1);

    // 40012 is the command Ctrl+Z posts (see the shortcut table). It restores the angle from
    // before the drag.
    Post(40012);
    EXPECT_EQ(g_Map.header.focusAngleH, angleH);
}

TEST_F(Pointer, ClicksWithoutMovementRecordAStepTooTheRightOneWithoutCapture)
{
    Load(TestMap(3));
    // A left click with no movement between down and up still records one undo step. A right
    // button press does not capture the pointer.
    bench.ButtonDown(g_hWndMain, w32::MouseButton::Left, 50, 60);
    bench.ButtonUp(g_hWndMain, w32::MouseButton::Left, 50, 60);
    Run();
    EXPECT_EQ(g_UndoDepth, 1);
    bench.ButtonDown(g_hWndMain, w32::MouseButton::Right, 50, 60);
    Run();
    EXPECT_EQ(GetCapture(), nullptr);
    bench.ButtonUp(g_hWndMain, w32::MouseButton::Right, 50, 60);
    Run();
    EXPECT_EQ(g_UndoDepth, 2);
    // This second release has no matching press, so the depth stays at 2.
    bench.ButtonUp(g_hWndMain, w32::MouseButton::Right, 50, 60); // no button went down: nothing to record
    Run();
    EXPECT_EQ(g_UndoDepth, 2);
}

class PointerSlot : public EditorFixture {
  protected:
    // No render thread consumes the pointer slot, so once filled it stays full for the rest of the
    // test.
    PointerSlot() : EditorFixture({.device = true, .renderThread = false}) {}
};

TEST_F(PointerSlot, AMoveFillsTheEmptySlotAndOneArrivingWhileItIsFullIsDropped)
{
    Load(TestMap(3));
    // The right button is down when the pointer moves, so the slot holds MK_RBUTTON and the packed
    // position 12, 34.
    bench.ButtonDown(g_hWndMain, w32::MouseButton::Right, 12, 34);
    bench.MoveMouse(g_hWndMain, 12, 34);
    Run();
    EXPECT_EQ(g_App.pointerPending, 1);
    EXPECT_EQ(g_App.pointerWParam, static_cast<uint32_t>(MK_RBUTTON));
    EXPECT_EQ(g_App.pointerLParam, static_cast<uint32_t>(MAKELPARAM(12, 34)));
    EXPECT_EQ(g_App.redrawRequest, 0); // no render thread: nothing to ask

    SendMessageA(g_hStatusBar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("old"));
    // The slot is still full, so this move is dropped: the stored position stays 12, 34.
    bench.MoveMouse(g_hWndMain, 56, 78);
    Run();
    EXPECT_EQ(g_App.pointerLParam, static_cast<uint32_t>(MAKELPARAM(12, 34)));
    EXPECT_EQ(StatusTexts(), ExpectedStatus()); // the status bar follows every move
    bench.ButtonUp(g_hWndMain, w32::MouseButton::Right, 56, 78);
    Run();
}

class WindowMessages : public EditorFixture {};

TEST_F(WindowMessages, SizingMovesTheBarsAndThePictureAndResetsTheDeviceUnlessMinimised)
{
    // The bar heights come from start-up. The view starts 3 pixels below the toolbar and ends at
    // the status bar above a client height of 600.
    const int toolbarHeight = g_ToolbarRect.bottom, statusHeight = g_StatusRect.bottom;
    ASSERT_GT(toolbarHeight, 0);
    ASSERT_GT(statusHeight, 0);
    EXPECT_EQ(g_ViewRect[1], toolbarHeight + 3);
    EXPECT_EQ(g_ViewRect[3], 600 - statusHeight);
    ClearDeviceCalls();

    // The bench sends enter, size and exit for a resize to 640 x 480. The last two each reset the
    // device with the new back buffer size.
    bench.DragResize(g_hWndMain, 640, 480); // enter, size, exit: each of the last two resets
    EXPECT_EQ(Resets(DeviceCalls()), 2u);
    EXPECT_EQ(g_App.presentParams.BackBufferWidth, 640u);
    EXPECT_EQ(g_App.presentParams.BackBufferHeight, 480u);
    const RECT client{0, 0, 640, 480};
    EXPECT_EQ(std::memcmp(&g_ClientRect, &client, sizeof client), 0);
    const RECT toolbar = Child(g_hToolbar).rect, status = Child(g_hStatusBar).rect;
    EXPECT_EQ((std::vector<LONG>{toolbar.left, toolbar.top, toolbar.right, toolbar.bottom}),
              (std::vector<LONG>{0, 0, 640, toolbarHeight}));
    EXPECT_EQ((std::vector<LONG>{status.left, status.top, status.right, status.bottom}),
              (std::vector<LONG>{0, 480 - statusHeight, 640, 480}));
    // The view is the client area between the bars, with the same 3-pixel gap, and is kept in both
    // g_ViewRect and g_App.viewRect.
    const std::vector<int32_t> view{0, toolbarHeight + 3, 640, 480 - statusHeight};
    EXPECT_EQ(std::vector<int32_t>(g_ViewRect, g_ViewRect + 4), view);
    EXPECT_EQ((std::vector<int32_t>{g_App.viewRect.left, g_App.viewRect.top, g_App.viewRect.right,
                                    g_App.viewRect.bottom}),
              view);

    ClearDeviceCalls();
    // A minimised window resets nothing. Restoring to 700 x 500 and maximising to 1024 x 768 each
    // reset once.
    bench.Minimize(g_hWndMain);
    EXPECT_EQ(Resets(DeviceCalls()), 0u);
    bench.Restore(g_hWndMain, 700, 500);
    EXPECT_EQ(Resets(DeviceCalls()), 1u);
    EXPECT_EQ(g_App.presentParams.BackBufferWidth, 700u);
    bench.Maximize(g_hWndMain, 1024, 768);
    EXPECT_EQ(Resets(DeviceCalls()), 2u);
    EXPECT_EQ(g_App.presentParams.BackBufferHeight, 768u);
    EXPECT_EQ(g_ViewRect[2], 1024);
}

TEST_F(WindowMessages, AFailedResetLeavesViewAndProjectionAlone)
{
    // The failing set is changed with the render thread paused because the device on that thread
    // records into the same log.
    WhilePaused([&] { log.failing.insert("Reset"); });
    ClearDeviceCalls();
    // One Reset is tried and fails, so no projection is set. After the failing set is cleared, the
    // same message sets it once.
    SendMessageA(g_hWndMain, WM_EXITSIZEMOVE, 0, 0);
    const std::vector<std::string> calls = DeviceCalls();
    EXPECT_EQ(Resets(calls), 1u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Transform PROJECTION"), 0);
    WhilePaused([&] { log.failing.clear(); });
    ClearDeviceCalls();
    SendMessageA(g_hWndMain, WM_EXITSIZEMOVE, 0, 0);
    const std::vector<std::string> again = DeviceCalls();
    EXPECT_EQ(std::count(again.begin(), again.end(), "Transform PROJECTION"), 1);
}

class WindowWithoutDevice : public EditorFixture {
  protected:
    WindowWithoutDevice() : EditorFixture({.device = false, .renderThread = false}) {}
};

TEST_F(WindowWithoutDevice, SizesWaitForTheDevice)
{
    // Without a device, sizing is ignored: the client stays 800 wide, the toolbar is not moved and
    // nothing reaches Direct3D.
    bench.DragResize(g_hWndMain, 640, 480);
    EXPECT_EQ(g_ClientRect.right, 800);
    EXPECT_EQ(Child(g_hToolbar).rect.right, 800);
    EXPECT_EQ(log.calls.size(), 0u);
}

class Help : public EditorFixture {
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // g_HelpPath names tsl.hlp, but the opener is expected to get tsl.html from the same
        // folder, so only the html file is written.
        folder.Write("tsl.html", std::string("<html></html>"));
        std::snprintf(g_HelpPath, sizeof g_HelpPath, "%s", folder.File("tsl.hlp").c_str());
        // The URI opener is swapped for one that records the text after the last '/' and returns
        // opens. The previous opener is restored in TearDown.
        previous_ = w32::SetUriOpener([this](const std::string& uri, const std::string&) {
            opened.push_back(uri.substr(uri.rfind('/') + 1));
            return opens;
        });
    }
    void TearDown() override
    {
        w32::SetUriOpener(previous_);
        EditorFixture::TearDown();
    }
    std::vector<std::string> opened; // file name and topic
    bool opens = true;               // whether the desktop's application starts
    w32::UriOpener previous_;
};

TEST_F(Help, F1OpensTheMenuTopicOverAMenuItemAndTheContentsElsewhere)
{
    // The first opening comes from help over menu item 40045 and the second from F1 in the window.
    ASSERT_TRUE(bench.MenuHelp(g_hWndMain, 40045));
    Run();
    bench.Press(VK_F1);
    Run();
    EXPECT_EQ(opened, (std::vector<std::string>{"tsl.html#10100", "tsl.html"}));
}

// With no application to show the help, F1, both Help menu items and F1 in a dialog each say so in a box owned by
// the window asked.
TEST_F(Help, WhenNothingCanShowTheHelpABoxSaysSo)
{
    opens = false;
    HWND dialog = nullptr;
    // The dialog that F5 opens gets F1 while the pointer is over its user code field. Its handle
    // is kept to check the owner of the fourth box.
    bench.ReplyToDialog("IDD_EDIT_HEAD", [&](w32::headless::DialogDriver& d) {
        dialog = d.Handle();
        d.PointAt(HeadId::UserCode);
        d.Press(VK_F1);
    });
    // Four OK answers, one for each failed opening, then a click on Cancel to close the dialog.
    // StepsLeft checks that all of these were used.
    for (int box = 0; box < 4; ++box) bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    bench.Then([&] { bench.Dialog().Click(HeadId::Cancel); });

    bench.Press(VK_F1);
    Run();
    EXPECT_TRUE(Choose(40028));
    EXPECT_TRUE(Choose(40029));
    Key(VK_F5);

    EXPECT_EQ(opened, (std::vector<std::string>{"tsl.html", "tsl.html#10000", "tsl.html", "tsl.html#60000"}));
    EXPECT_EQ(bench.StepsLeft(), 0u);
    const std::vector<w32::headless::SeenMessageBox> boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t n = 0; n < boxes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(boxes[n].text, "ヘルプを表示できませんでした。(" + folder.File("tsl.html") + ")");
        EXPECT_EQ(boxes[n].caption, "ヘルプ");
        EXPECT_EQ(boxes[n].type, UINT(MB_OK | MB_ICONERROR));
        // The first three boxes belong to the main window. The fourth belongs to the dialog where
        // F1 was pressed.
        EXPECT_EQ(boxes[n].owner, n < 3 ? g_hWndMain : dialog);
    }
}

TEST_F(Help, TheContextMenuOpensTheTopicOfTheWindowClicked)
{
    bench.RightClick(g_hToolbar);
    bench.RightClick(g_hStatusBar);
    Run();
    SendMessageA(g_hWndMain, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(g_hWndMain), 0);
    // A child the editor did not create. A context menu for it opens nothing, so only three topics
    // are recorded, in the order toolbar, status bar, main window.
    const HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 40, 20, 20, g_hWndMain, nullptr,
                                       g_hInstance, nullptr);
    SendMessageA(g_hWndMain, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(other), 0); // any other window: nothing
    EXPECT_EQ(opened, (std::vector<std::string>{"tsl.html#10101", "tsl.html#10102", "tsl.html#10100"}));
}

TEST_F(Help, ARightClickInTheViewShiftF10AndTheMenuKeyOpenTheMainWindowsTopic)
{
    // 50 pixels inside the view's top-left corner, below the toolbar, so the right click lands in
    // the picture.
    const int x = g_ViewRect[0] + 50, y = g_ViewRect[1] + 50; // in the picture
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"right click",
         [&] {
             bench.ButtonDown(g_hWndMain, w32::MouseButton::Right, x, y);
             bench.ButtonUp(g_hWndMain, w32::MouseButton::Right, x, y);
         }},
        {"Shift+F10",
         [&] {
             bench.KeyDown(VK_SHIFT);
             bench.Press(VK_F10);
             bench.KeyUp(VK_SHIFT);
         }},
        {"the Menu key", [&] { bench.Press(VK_APPS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        c.act();
        Run();
        EXPECT_EQ(opened, (std::vector<std::string>{"tsl.html#10100"}));
    }
}

TEST_F(WindowMessages, DestroyingTheWindowEndsTheLoopWithCodeZero)
{
    // Destroying the main window must end the message loop with exit code 0.
    DestroyWindow(g_hWndMain);
    Run();
    EXPECT_EQ(bench.QuitCode(), 0);
}

} // namespace
