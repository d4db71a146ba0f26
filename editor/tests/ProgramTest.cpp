// The editor program on the headless bench as its user meets it: start-up, the bars and their tool tips, the View
// and Help menus, the timers, the settings read at start-up and the shut-down.

#include "ProgramFixture.h"

#include "CommandSteps.h"
#include "MainTimers.h"
#include "MainWindow.h"
#include "Toolbar.h"

#include "Fifo.h"
#include "MapFixture.h"
#include "win32/Shell.h"

#include <commctrl.h>
#include <winreg.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace programtest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The File menu before any recent file.
const Strings kFileMenu = {"新規", "開く", "上書き保存", "名前を付けて保存", "-", "-", "ショートカットを作成",
                           "-",    "終了"};

// Adds a menu choice that runs to completion and two checks over every overlay texture slot.
class Program : public ProgramFixture {
  protected:
    // The user chooses the menu item, and the program runs what it queued.
    void Choose(UINT id)
    {
        ASSERT_TRUE(bench.ChooseMenu(g_hWndMain, id));
        // Dispatching right after the choice lets the program run the command it queued, so its
        // effects can be checked later in the same step.
        bench.DispatchPending();
    }
    // True only when every slot holds a texture; OverlaysReleased is true only when every slot is
    // empty, so a partly loaded set fails both.
    static bool OverlaysLoaded()
    {
        for (const TslDx8Texture& slot : g_App.overlayTextures)
            if (!slot.texture) return false;
        return true;
    }
    static bool OverlaysReleased()
    {
        for (const TslDx8Texture& slot : g_App.overlayTextures)
            if (slot.texture) return false;
        return true;
    }
};

// Start-up is checked inside one step and teardown after Run returns, so both ends of a single
// program run are compared.
TEST_F(Program, StartsWithItsWindowBarsDeviceOverlaysAndRenderThreadAndEndsWithNothingLeft)
{
    Then([&] {
        const w32::WindowView main = Main();
        EXPECT_EQ(main.text, "Tessaly Version 2.01 [新規]");
        EXPECT_TRUE(main.visible);
        EXPECT_EQ(main.clientWidth, 800);
        EXPECT_EQ(main.clientHeight, 600);
        ASSERT_NE(main.icon, nullptr);
        EXPECT_EQ(main.icon->width, 32);
        ASSERT_EQ(main.menuBar.size(), 6u);
        EXPECT_EQ(FileMenuTexts(), kFileMenu);

        const w32::ChildView toolbarView = Child(g_hToolbar);
        const auto* toolbar = std::get_if<w32::ToolbarView>(&toolbarView.detail);
        ASSERT_NE(toolbar, nullptr);
        ASSERT_EQ(toolbar->buttons.size(), size_t(Toolbar::kButtonCount));
        // The buttons are compared with the button table in order: a separator only has to be
        // shown as one, and every other button must carry the table's command and image index and
        // start enabled.
        for (int i = 0; i < Toolbar::kButtonCount; ++i) {
            const TBBUTTON& record = g_ToolbarButtons[i];
            EXPECT_EQ(toolbar->buttons[i].separator, record.fsStyle == TBSTYLE_SEP) << i;
            if (record.fsStyle == TBSTYLE_SEP) continue;
            EXPECT_EQ(toolbar->buttons[i].command, record.idCommand) << i;
            EXPECT_EQ(toolbar->buttons[i].image, record.iBitmap) << i;
            EXPECT_TRUE(toolbar->buttons[i].enabled) << i;
        }
        ASSERT_NE(toolbar->images, nullptr);
        // 640 pixels is the whole toolbar strip, 40 images of 16 pixels side by side, not only the
        // images that are drawn.
        EXPECT_EQ(toolbar->images->width, 640);
        EXPECT_TRUE(toolbar->toolTips);

        const w32::ChildView status = Child(g_hStatusBar);
        EXPECT_TRUE(status.visible);
        const auto* bar = std::get_if<w32::StatusBarView>(&status.detail);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->parts.size(), 4u);
        const int rights[] = {160, 320, 480, 660};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->parts[i].right, rights[i]);

        ASSERT_GT(g_ToolbarRect.bottom, 0);
        ASSERT_GT(g_StatusRect.bottom, 0);
        EXPECT_EQ(g_ClientRect.right, 800);
        EXPECT_EQ(g_ClientRect.bottom, 600);
        // The view rectangle, as left, top, right, bottom, starts 3 pixels under the toolbar and
        // ends where the status bar begins; a toolbar bottom of 28 and a status bar bottom of 20
        // would give {0, 31, 800, 580}.
        const int32_t view[4] = {0, g_ToolbarRect.bottom + 3, 800, 600 - g_StatusRect.bottom};
        EXPECT_EQ(std::vector<int32_t>(g_ViewRect, g_ViewRect + 4), std::vector<int32_t>(view, view + 4));

        EXPECT_STREQ(g_D3DModeText, "REF SOFTWARE"); // the software rasteriser is the reference device
        EXPECT_TRUE(OverlaysLoaded());
        EXPECT_EQ(g_App.threadRunning, 1);
        EXPECT_NE(g_hRenderThread, nullptr);
        EXPECT_EQ(g_App.threadMap, &g_Map);
        EXPECT_EQ(g_Map.loaded, 1);
        EXPECT_EQ(g_App.sortBuf.capacity, 500);
        const std::string help = g_HelpPath;
        EXPECT_EQ(fs::path(help).filename(), "tsl.hlp");
        char program[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, program, sizeof program);
        // The help file has to lie in the running program's own folder.
        EXPECT_EQ(fs::path(help).parent_path(), fs::path(program).parent_path());
    });
    // Run adds the closing step, so the checks after it see what the shut-down left behind.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(g_hRenderThread, nullptr);
    EXPECT_EQ(g_App.threadRunning, 0);
    EXPECT_TRUE(OverlaysReleased());
    EXPECT_EQ(g_App.device, nullptr);
    EXPECT_TRUE(bench.MessageBoxes().empty());
}

// The File > New that start-up posts leaves an empty map, its marks and grays.
TEST_F(Program, AfterThePostedNewTheMapIsEmptyWithItsMarksAndGrays)
{
    Then([&] {
        const w32::WindowView main = Main();
        EXPECT_EQ(main.text, "Tessaly Version 2.01 [新規]");
        EXPECT_EQ(g_Map.header.mapSize[0], 0);
        EXPECT_EQ(g_Map.header.mapSize[2], 0);
        EXPECT_EQ(g_FilePath[0], 0);
        // Item compares ids only on string items, so the id 0 in the next list is found as a
        // string item too.
        for (const UINT id : {40003u, 40054u, 40062u, 40063u, 40067u})
            EXPECT_TRUE(Item(main.menuBar, id)->grayed) << id;
        for (const UINT id : {40001u, 40002u, 0u, 40053u, 40061u, 40066u})
            EXPECT_FALSE(Item(main.menuBar, id)->grayed) << id;
        for (const UINT id : {40015u, 40017u, 40021u, 40023u, 40024u, 40025u})
            EXPECT_TRUE(Item(main.menuBar, id)->checked) << id;
        for (const UINT id : {40016u, 40042u, 40045u, 40047u, 40049u, 40018u, 40019u, 40035u})
            EXPECT_FALSE(Item(main.menuBar, id)->checked) << id;
        EXPECT_EQ(g_Map.header.editMode, 0);
        EXPECT_EQ(g_App.dragConstraint, 0);
        const w32::ChildView status = Child(g_hStatusBar);
        const auto* bar = std::get_if<w32::StatusBarView>(&status.detail);
        ASSERT_NE(bar, nullptr);
        // A new map gives the status bar nothing to show in any of its parts.
        for (const auto& part : bar->parts) EXPECT_EQ(part.text, "");
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Program, ClosingAnEditedMapAsksFirstNoKeepsTheEditorRunningYesEndsIt)
{
    Then([&] {
        // With the map marked as edited, each close asks before discarding it.
        g_FilePath[0] = 1; // a dialog changed the new map
        // Playing is switched on to show that the asked close stops the animation even when the
        // answer is No.
        g_App.animPlaying = 1;
        bench.ClickClose(g_hWndMain);
    });
    // Each step answers the box that the close in the step before raised.
    Then([&] { ASSERT_TRUE(bench.AnswerMessageBox(IDNO)); });
    Then([&] {
        EXPECT_TRUE(IsWindow(g_hWndMain));
        EXPECT_EQ(g_App.animPlaying, 0);
        EXPECT_EQ(g_App.threadRunning, 1);
        bench.ClickClose(g_hWndMain);
    });
    Then([&] { ASSERT_TRUE(bench.AnswerMessageBox(IDYES)); });
    EXPECT_EQ(Run(), 0);
    // Both closes asked the same question with the same box type; only the answers differed.
    const auto boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "現在編集されていますが、破棄しますか？");
        EXPECT_EQ(box.caption, "閉じる");
        EXPECT_EQ(box.type, UINT(MB_ICONWARNING | MB_YESNO));
    }
    EXPECT_EQ(g_hRenderThread, nullptr);
}

// The render thread has ended before the maps it draws are freed, and the overlays go while the device is there.
TEST_F(Program, ShutDownEndsTheRenderThreadThenFreesTheMapsAndTheOverlaysBeforeTheDevice)
{
    Then([&] {
        g_CopyBlock.count = 0;
        // SendMessageA runs the close before it returns, so the windows, the render thread, the
        // map grid and the sort buffer are already gone within this step, while the device still
        // exists.
        SendMessageA(g_hWndMain, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(g_hWndMain));
        EXPECT_FALSE(IsWindow(g_hToolbar));
        EXPECT_EQ(g_hRenderThread, nullptr);
        EXPECT_EQ(g_App.threadRunning, 0);
        EXPECT_EQ(g_Map.grid, nullptr);
        EXPECT_EQ(g_App.sortBuf.capacity, 0);
        EXPECT_TRUE(OverlaysReleased());
        EXPECT_NE(g_App.device, nullptr);
    });
    EXPECT_EQ(Run(), 0);
    // The device goes only once WinMain has returned, after the overlays it made.
    EXPECT_EQ(g_App.device, nullptr);
}

// ---- Settings read at start-up ----

TEST_F(Program, AFirstStartWritesFiveEmptyRecentFilesAndShowsNone)
{
    Then([&] { EXPECT_EQ(FileMenuTexts(), kFileMenu); });
    EXPECT_EQ(Run(), 0);
    // On a first start there is no settings file, yet the run writes one in which each of the five
    // recent-file names appears quoted, while the menu shows none of them.
    const std::vector<uint8_t> bytes = fixture::ReadBytes(SettingsFile());
    const std::string settings(bytes.begin(), bytes.end());
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(settings.find("\"Ago_OpenFilne" + std::to_string(i) + "\""), std::string::npos) << settings;
}

TEST_F(Program, TheRecentFilesOfTheSettingsAreInTheFileMenu)
{
    // These registry writes land in the test's own settings file, because the fixture points the
    // config folder into its temporary folder.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\Tessaly", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The empty third value shows nothing; the other two are inserted between the two separators,
    // at positions 5 and 6, in the order of their value names.
    const std::string values[] = {"/maps/b.tsl", "/maps/a.tsl", ""};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Ago_OpenFilne" + std::to_string(i);
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(values[i].c_str()),
                       static_cast<DWORD>(values[i].size() + 1));
    }
    RegCloseKey(key);
    Then([&] {
        Strings expected = kFileMenu;
        expected.insert(expected.begin() + 5, {"/maps/b.tsl", "/maps/a.tsl"});
        EXPECT_EQ(FileMenuTexts(), expected);
        // g_RecentFiles keeps that same order, so index 1 holds the second value.
        EXPECT_STREQ(g_RecentFiles[1], "/maps/a.tsl");
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(bench.MessageBoxes().empty());
}

TEST_F(Program, ADamagedSettingsFileStartsTheEditorWithNoRecentFiles)
{
    fs::create_directories(fs::path(SettingsFile()).parent_path());
    {
        std::FILE* file = std::fopen(SettingsFile().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // After the equals sign come control bytes and an unterminated quote, so the value cannot
        // be read.
        std::fputs("[HKEY_CURRENT_USER\\Software\\Orvane\\Tessaly]\n\"Ago_OpenFilne0\" = \x01\x02 \"", file);
        std::fclose(file);
    }
    Then([&] {
        EXPECT_EQ(FileMenuTexts(), kFileMenu);
        // Every recent-file entry starts out empty, and the editor still runs without any message
        // box.
        for (const auto& entry : g_RecentFiles) EXPECT_EQ(entry[0], 0);
        EXPECT_EQ(g_App.threadRunning, 1); // the editor runs
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(bench.MessageBoxes().empty());
    // The unreadable file is kept under the .damaged suffix beside the settings written anew.
    EXPECT_TRUE(fs::exists(SettingsFile() + ".damaged"));
}

TEST_F(Program, AFifoWhereTheSettingsFileShouldBeIsAStartUpError)
{
    fs::create_directories(fs::path(SettingsFile()).parent_path());
    fixture::Fifo fifo(SettingsFile(), 5000); // opened to read, it would wait for a writer
    Then([&] { ASSERT_TRUE(bench.AnswerMessageBox(IDOK)); });
    char commandLine[] = "";
    // The reason for the start-up error goes to stderr, so stderr is captured to search it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    // No reader ever waited on the fifo: the file kind was checked before any open, so the
    // start-up cannot hang on it.
    EXPECT_FALSE(fifo.ReaderWaited());
    const auto boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "起動エラー");
    EXPECT_EQ(boxes[0].caption, "Tessaly");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONERROR));
    // The fifo is left where it was, not renamed as the damaged file is.
    EXPECT_TRUE(fs::is_fifo(SettingsFile()));
}

// ---- Tool tips ----

TEST_F(Program, TheToolbarButtonsShowTheirToolTips)
{
    // Each case pairs a toolbar command id with the exact tip text the program must give for it.
    const struct {
        int command;
        const char* tip;
    } cases[] = {
        {40001, "新規"},
        {8, "閉じる"},
        {40006, "編集：ヘッダ(F5)"},
        {40015, "ポジション：フォーカス移動(F)"},
        {40018, "マウス：横移動のみ"},
        {40012, "元に戻す(Ctrl + Z)"},
        {40038, "貼り付け(Ctrl + V)"},
    };
    Then([&] {
        for (const auto& c : cases) {
            // Hovering only queues the tip request; dispatching lets the program answer it before
            // the tip text is read.
            ASSERT_TRUE(bench.HoverToolbarButton(g_hToolbar, c.command)) << c.command;
            bench.DispatchPending();
            EXPECT_EQ(bench.ToolTip(g_hToolbar), c.tip) << c.command;
        }
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Program, ANotificationForAnotherIdOrOfAnotherKindIsLeftAlone)
{
    Then([&] {
        char mine[] = "mine";
        NMTTDISPINFOA info{};
        // An id that has no tip, sent with the right notification code: the reply must be 0 and
        // lpszText must keep its old pointer.
        info.hdr = {g_hToolbar, 12345, TTN_NEEDTEXTA};
        info.lpszText = mine;
        EXPECT_EQ(SendMessageA(g_hWndMain, WM_NOTIFY, Toolbar::kControlId, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.lpszText, mine);
        // A known id with a code one below the tip request must be ignored as well; the same id
        // with the right code then gets its text, which shows that the two refusals came from the
        // id and the kind alone.
        info.hdr = {g_hToolbar, 40001, TTN_NEEDTEXTA - 1};
        EXPECT_EQ(SendMessageA(g_hWndMain, WM_NOTIFY, Toolbar::kControlId, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.lpszText, mine);
        info.hdr.code = TTN_NEEDTEXTA;
        SendMessageA(g_hWndMain, WM_NOTIFY, Toolbar::kControlId, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(info.lpszText, "新規");
    });
    EXPECT_EQ(Run(), 0);
}

// ---- View ----

TEST_F(Program, TheViewSwitchesToggleTheirFlagsAndTheObjectKindsTheirMarks)
{
    // A display value of false means the command flips a bit of viewFlags, true means a bit of
    // displayFlags; only the displayFlags items carry a check mark.
    const struct {
        UINT id;
        bool display;
        uint32_t bit;
    } cases[] = {
        {40040, false, 1u << 0}, {40014, false, 1u << 1}, {40043, false, 1u << 2}, {40021, true, 1u << 0},
        {40023, true, 1u << 1},  {40024, true, 1u << 2},  {40025, true, 1u << 3},  {40035, true, 1u << 31},
    };
    Then([&] {
        const TslMapHeader& h = g_Map.header;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            const uint32_t view = h.viewFlags, display = h.displayFlags;
            // Round 1 flips the bit and round 2 flips it back, so both flag words end where they
            // started; with view 0b101 and bit 1<<1, round 1 gives 0b111 and round 2 gives 0b101.
            for (int round = 1; round <= 2; ++round) {
                Choose(c.id);
                const bool toggled = round == 1;
                EXPECT_EQ(h.viewFlags, c.display || !toggled ? view : view ^ c.bit);
                EXPECT_EQ(h.displayFlags, !c.display || !toggled ? display : display ^ c.bit);
                const w32::WindowView main = Main();
                const w32::MenuItemView* item = Item(main.menuBar, c.id);
                ASSERT_NE(item, nullptr);
                // For displayFlags items the mark follows their bit; viewFlags items never show a
                // mark.
                EXPECT_EQ(item->checked, c.display && (h.displayFlags & c.bit) != 0);
            }
        }
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Program, AColourChosenReplacesRedGreenBlueKeepsAlphaAndCancelChangesNothing)
{
    using HeaderColour = uint8_t[4];
    const struct {
        UINT id;
        HeaderColour TslMapHeader::*colour;
    } cases[] = {
        {40041, &TslMapHeader::cursorColor}, {40008, &TslMapHeader::gridColor}, {40007, &TslMapHeader::bgColor},
        {40039, &TslMapHeader::blinkColor},  {40044, &TslMapHeader::iconColor},
    };
    Then([&] {
        uint8_t n = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            uint8_t* rgba = g_Map.header.*c.colour;
            // The render thread is paused while the four bytes are written, so no frame reads a
            // half-written colour.
            g_App.TslDx8_Thread_Pause(); // the frame reads the colour
            rgba[0] = 10, rgba[1] = 20, rgba[2] = 30, rgba[3] = 40;
            g_App.TslDx8_Thread_Resume();
            ++n;
            // Each case replies with its own colour, n as red, n+1 as green and n+2 as blue in
            // COLORREF byte order; for the second case, n = 2, that is 0x040302.
            bench.ReplyToColourChooser(COLORREF(n | (n + 1) << 8 | (n + 2) << 16));
            Choose(c.id);
            // The chooser opens on the current red, green and blue packed the same way; the alpha
            // of 40 is not passed to it.
            EXPECT_EQ(bench.ColourChoosers().back().start, COLORREF(10 | 20 << 8 | 30 << 16)); // the colour edited
            // The chosen colour replaces the first three bytes, and alpha keeps its 40.
            EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4),
                      (std::vector<uint8_t>{n, uint8_t(n + 1), uint8_t(n + 2), 40}));
            // A cancelled chooser, with no reply colour, leaves all four bytes as the choice
            // before set them.
            bench.ReplyToColourChooser(std::nullopt);
            Choose(c.id);
            EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4),
                      (std::vector<uint8_t>{n, uint8_t(n + 1), uint8_t(n + 2), 40}));
        }
        // Two choosers per case over the five cases.
        EXPECT_EQ(bench.ColourChoosers().size(), 10u);
    });
    EXPECT_EQ(Run(), 0);
}

// ---- Help ----

TEST_F(Program, HelpOpensTheContentsTopicTheContentsAndTheVersionDialog)
{
    std::vector<std::string> opened;
    // The replaced opener records each URI instead of opening it, and the opener it replaced is
    // put back after the run.
    const w32::UriOpener before = w32::SetUriOpener([&](const std::string& uri, const std::string&) {
        opened.push_back(uri);
        return true;
    });
    std::vector<std::string> versionLines;
    // When the version dialog opens, this handler checks its caption, keeps the lines of item 1008
    // and closes the dialog with Cancel.
    bench.ReplyToDialog("IDD_HELP_VERSION", [&](w32::headless::DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "バージョン情報");
        versionLines = d.Items(1008);
        d.Click(IDCANCEL);
    });
    Then([&] {
        // Each Choose dispatches its command before the next one, so the opened URIs come in the
        // order of the commands.
        Choose(40028);
        Choose(40029);
        Choose(40005);
    });
    EXPECT_EQ(Run(), 0);
    w32::SetUriOpener(before);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].ends_with("/tsl.html#10000")) << opened[0];
    EXPECT_TRUE(opened[1].ends_with("/tsl.html")) << opened[1];
    ASSERT_FALSE(versionLines.empty());
    // The last version line ends with the device mode, the width 800 and, as its second number,
    // the view's bottom coordinate g_ViewRect[3].
    EXPECT_TRUE(versionLines.back().ends_with("REF SOFTWARE 800×" + std::to_string(g_ViewRect[3])))
        << versionLines.back();
    EXPECT_TRUE(bench.MessageBoxes().empty());
}

// ---- Timers ----

TEST_F(Program, TimerTenRunsTheBlinkAndTheStatusBarAndTimerElevenTheAnimationWhilePlaying)
{
    Then([&] {
        // A 3 x 3 map with the cursor in it, so that the status bar has something to say.
        const fixture::OwnedMap built = fixture::MapBuilder().Size(3, 3).Build();
        // The render thread is paused around the copy, so it never draws a map that is only half
        // replaced.
        g_App.TslDx8_Thread_Pause();
        ASSERT_TRUE(Tsl_Func_Copy(&g_Map, built.get()));
        g_Map.loaded = 1;
        g_App.TslDx8_Thread_Resume();

        g_App.blinkCount = 3; // as a key leaves it
        // Each 500 ms tick lowers the blink count by one down to 0, and after that it alternates:
        // 3 gives 2, 1, 0, then 1, 0, 1.
        for (const int expected : {2, 1, 0, 1, 0, 1}) {
            bench.AdvanceTime(500);
            bench.DispatchPending();
            EXPECT_EQ(g_App.blinkCount, expected);
        }
        const w32::ChildView status = Child(g_hStatusBar);
        const auto* bar = std::get_if<w32::StatusBarView>(&status.detail);
        ASSERT_NE(bar, nullptr);
        char texts[4][TslDx8App::kStatusTextSize];
        // The program's own status texts for this map are the reference; a non-empty first part
        // shows that the map really gives the bar something to display.
        g_App.TslDx8_Status_GetText(&g_Map, texts[0], texts[1], texts[2], texts[3]);
        EXPECT_NE(texts[0][0], 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->parts[i].text, texts[i]);

        const int flash = g_App.flashPhase;
        bench.AdvanceTime(33); // stopped: no tick
        bench.DispatchPending();
        EXPECT_EQ(g_App.flashPhase, flash);
        g_App.animPlaying = 1;
        const int32_t blink = g_App.blinkCount;
        // While playing, each 33 ms tick flips flashPhase, so after an odd tick such as 3 it is
        // flash ^ 1 and after an even tick it is back to flash.
        for (int tick = 1; tick <= 16; ++tick) {
            bench.AdvanceTime(33);
            bench.DispatchPending();
            EXPECT_EQ(g_App.flashPhase, flash ^ (tick & 1));
        }
        EXPECT_EQ(g_App.blinkCount, blink); // the blink phase waits while the animation plays
        // Playing is stopped again before the closing step runs.
        g_App.animPlaying = 0;
    });
    EXPECT_EQ(Run(), 0);
}

// On a new map the status texts stay empty: the ticks of both timers change nothing a window shows, so an idle
// editor presents nothing.
TEST_F(Program, AtRestTheTimerTicksShowNoWindowAgain)
{
    Then([&] {
        // Dispatching first settles whatever start-up left pending, so the count taken next is a
        // clean baseline.
        bench.DispatchPending();
        const size_t shown = bench.WindowsShown();
        for (int tick = 0; tick < 6; ++tick) { // blink phases and animation ticks, nothing playing
            // Each 500 ms advance covers one blink period and several 33 ms animation periods.
            bench.AdvanceTime(500);
            bench.DispatchPending();
        }
        EXPECT_EQ(bench.WindowsShown(), shown);

        // A direct change to a status text must raise the count, which shows that the unchanged
        // count above reflects idle ticks and not a counter that never moves.
        SendMessageA(g_hStatusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("x")); // a change is shown
        bench.DispatchPending();
        EXPECT_EQ(bench.WindowsShown(), shown + 1);
    });
    EXPECT_EQ(Run(), 0);
}

} // namespace
} // namespace programtest
