// The File menu and the recent files as the user works them: a main window with MainWndProc and menu 101, the
// render thread over g_Map (no device), file choosers and message boxes answered on the bench.

#include "CommandSteps.h"
#include "Globals.h"
#include "MainWindow.h"
#include "RecentFiles.h"
#include "UndoRing.h"

#include "DialogIds.h"
#include "Environment.h"
#include "MapFixture.h"
#include "TempFolder.h"
#include "win32/Backend.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fixture::MapBuilder;
using fixture::MapBytes;
using w32::MenuItemView;
using w32::headless::DialogDriver;
using w32::headless::SeenMessageBox;

namespace {

constexpr char kNewTitle[] = "Tessaly Version 2.01 [新規]";

// Builds the editor on the bench by hand. SetUp zeroes the path and recent-file globals,
// initialises the maps, registers a window class on MainWndProc, attaches menu 101 and starts the
// render thread over g_Map. It then chooses File > New. TearDown undoes all of this so the next
// test starts from empty globals.
class FileCommands : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Zeroing makes every recent slot start with a zero byte, which Recent() skips, so each
        // test starts with no recent files and no current path.
        std::memset(g_FilePath, 0, sizeof g_FilePath);
        std::memset(g_OpenPath, 0, sizeof g_OpenPath);
        std::memset(g_RecentFiles, 0, sizeof g_RecentFiles);
        // Must be set before LoadMenuA and CreateWindowExA, which both take this instance to find
        // menu 101 and the class.
        g_hInstance = w32::ProgramInstance();
        // The maps are initialised before the render thread is pointed at g_Map and before New
        // runs, and TearDown deletes them unconditionally.
        g_App.TslDx8_Map_Init(&g_Map);
        g_App.TslDx8_Map_Init(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);

        WNDCLASSA cls{};
        cls.lpfnWndProc = MainWndProc;
        cls.lpszClassName = "FileCommandsMain";
        RegisterClassA(&cls);
        // Menu 101 has to be embedded in the test program; if it is missing, the assertion ends
        // SetUp before any window exists.
        g_hMenu = LoadMenuA(g_hInstance, MAKEINTRESOURCEA(101));
        ASSERT_NE(g_hMenu, nullptr);
        g_hWndMain = CreateWindowExA(0, "FileCommandsMain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                     nullptr, g_hMenu, g_hInstance, nullptr);
        ASSERT_NE(g_hWndMain, nullptr);

        // threadMap is set before CreateThread so the thread has its map when it starts, and
        // WaitStarted blocks until it runs, so later Pause and Resume calls reach a live thread.
        g_App.threadMap = &g_Map;
        g_hRenderThread = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
        ASSERT_NE(g_hRenderThread, nullptr);
        g_App.TslDx8_Thread_WaitStarted();

        // As start-up leaves it: File > New posted.
        Choose(Command::kNew);
        ASSERT_EQ(Title(), kNewTitle);
    }
    void TearDown() override
    {
        // Guarded because an assertion in SetUp can return before the thread exists. The thread is
        // told to quit and is joined before g_Map is deleted below.
        if (g_hRenderThread) {
            g_App.TslDx8_Thread_Quit();
            WaitForSingleObject(g_hRenderThread, INFINITE);
            CloseHandle(g_hRenderThread);
            g_hRenderThread = nullptr;
        }
        g_App.threadMap = nullptr;
        // The Exit test destroys the window itself, so IsWindow avoids destroying it a second
        // time.
        if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
        g_hWndMain = nullptr;
        g_hMenu = nullptr;
        g_App.TslDx8_SortBuf_Release();
        g_App.TslDx8_Map_Delete(&g_Map);
        g_App.TslDx8_Map_Delete(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
        Tsl_Func_BlockDelete(&g_CopyBlock);
    }

    // The user chooses the item (false: grayed or missing), and the queue runs.
    bool Choose(UINT id)
    {
        // ChooseMenu reports false for a grayed or missing item, but the queue is dispatched
        // either way so nothing posted is left for the next step.
        const bool chosen = bench.ChooseMenu(g_hWndMain, id);
        bench.DispatchPending();
        return chosen;
    }
    // WM_COMMAND id as the toolbar and the keys send it, and the queue runs.
    void Post(UINT id)
    {
        // Unlike Choose, this ignores the menu's gray state. That is why a new map's grayed Save
        // can still be sent to MainWndProc.
        PostMessageA(g_hWndMain, WM_COMMAND, id, 0);
        bench.DispatchPending();
    }
    // Open through the chooser, answering what follows with steps.
    void OpenChosen(const std::string& path)
    {
        // The chooser reply is queued before the choice because the chooser opens while Choose
        // dispatches. No box answer is queued, so this fits only where Open asks nothing first,
        // such as right after SetUp's New.
        bench.ReplyToFileChooser(path);
        ASSERT_TRUE(Choose(Command::kOpen));
    }

    static std::string Title() { return w32::GetWindowView(g_hWndMain).text; }
    static std::string TitleOf(const std::string& path) { return "Tessaly Version 2.01 [" + path + "]"; }
    static std::vector<uint8_t> Current() { return fixture::MapContent(g_Map); }
    // Slots whose first byte is zero are skipped, so the list keeps slot order, newest first. For
    // example, after opening first.tsl and then field.tsl it is {field, first}.
    static std::vector<std::string> Recent()
    {
        std::vector<std::string> list;
        for (const auto& entry : g_RecentFiles)
            if (entry[0]) list.emplace_back(entry);
        return list;
    }
    // The File menu's recent items (positions 5 on, up to the separator).
    static std::vector<std::string> RecentMenu()
    {
        std::vector<std::string> texts;
        const std::vector<MenuItemView> items = w32::GetWindowView(g_hWndMain).menuBar.at(0).items;
        for (size_t i = 5; i < items.size() && items[i].type == MenuItemView::Type::String; ++i)
            texts.push_back(items[i].text);
        return texts;
    }
    static MenuItemView Item(UINT id)
    {
        // Depth-first search with an explicit stack over every menu and submenu. It returns the
        // first string item with the id, or a default view when none matches.
        std::vector<MenuItemView> stack = w32::GetWindowView(g_hWndMain).menuBar;
        while (!stack.empty()) {
            MenuItemView item = stack.back();
            stack.pop_back();
            if (item.type == MenuItemView::Type::String && item.id == id) return item;
            stack.insert(stack.end(), item.items.begin(), item.items.end());
        }
        return {};
    }
    // The edit mode whose item of the Position menu carries the radio mark (-1: none).
    static int MarkedEditMode()
    {
        // Reads the fourth top-level menu, whose first six items stand for edit modes 0 to 5. The
        // index of the first checked one is the mode.
        const std::vector<MenuItemView> items = w32::GetWindowView(g_hWndMain).menuBar.at(3).items;
        for (int i = 0; i < 6; ++i)
            if (items.at(i).checked) return i;
        return -1;
    }
    std::vector<SeenMessageBox> NewBoxes(size_t since) const
    {
        const std::vector<SeenMessageBox> all = bench.MessageBoxes();
        // Returns only the boxes shown after the first `since` ones. min clamps a count past the
        // end to an empty result.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(since, all.size())), all.end()};
    }
    // Every state that a refused Open must leave as it was.
    struct Snapshot {
        std::vector<uint8_t> map;
        std::string title, filePath;
        std::vector<std::string> recent;
        int32_t undoDepth;
        bool operator==(const Snapshot&) const = default;
    };
    // g_FilePath becomes a std::string up to its first zero byte, so a path and an empty path
    // compare as text.
    static Snapshot Take() { return {Current(), Title(), g_FilePath, Recent(), g_UndoDepth}; }

    // A map with one quad at (1, 1), edit mode 3, no assets.
    std::string GoodMap(const std::string& name) const
    {
        return MapBuilder()
            .Size(3, 2)
            .Add(1, 1, fixture::FloorQuad(0))
            .Header([](TslMapHeader& h) { h.editMode = 3; })
            .Write(folder, name);
    }

    w32::headless::Bench bench;
    fixture::TempFolder folder;
    // Members are built in declaration order, and these two initialisers read folder.Path(), so
    // folder must stay declared above them.
    fixture::CurrentFolder current{folder.Path()};
    fixture::EnvironmentVariable config{"XDG_CONFIG_HOME", (folder.Path() / "config").string()};
};

TEST_F(FileCommands, NewAsksBeforeDiscardingAndStartsAFreshMap)
{
    // SetUp's New ran on an unedited map without a file, so no question was asked.
    EXPECT_TRUE(bench.MessageBoxes().empty()); // a new map without a file: nothing to ask
    EXPECT_TRUE(Item(Command::kSave).grayed);
    for (UINT id : {Command::kClearEnd, Command::kFieldCopyEnd, Command::kFieldCopyPaste, Command::kExportEnd})
        EXPECT_TRUE(Item(id).grayed) << id;

    const std::string path = GoodMap("a.tsl");
    OpenChosen(path);
    ASSERT_EQ(Title(), TitleOf(path));
    // Stands in for an edit: undo depth 1 and Export End enabled. An accepted New has to reset
    // both, and a refused one has to keep them.
    PushUndoSnapshot();
    EnableMenuItems({Command::kExportEnd});
    const std::vector<uint8_t> opened = Current();

    // Then queues an answer for the next modal box. IDNO refuses to discard, so map, title and
    // undo depth stay as opened.
    bench.Then([&] { bench.AnswerMessageBox(IDNO); });
    Choose(Command::kNew);
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    const SeenMessageBox ask = bench.MessageBoxes()[0];
    EXPECT_EQ(ask.text, "現在編集されていますが、破棄しますか？");
    EXPECT_EQ(ask.caption, "新規作成");
    EXPECT_EQ(ask.type, UINT(MB_ICONWARNING | MB_YESNO));
    EXPECT_EQ(Current(), opened);
    EXPECT_EQ(Title(), TitleOf(path));
    EXPECT_EQ(g_UndoDepth, 1);

    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    Choose(Command::kNew);
    EXPECT_EQ(Title(), kNewTitle);
    EXPECT_STREQ(g_FilePath, "");
    // An accepted New leaves an empty but loaded map: size 0, loaded 1, undo depth 0, edit mode
    // mark 0.
    EXPECT_EQ(g_Map.header.mapSize[0], 0);
    EXPECT_EQ(g_Map.loaded, 1);
    EXPECT_EQ(g_UndoDepth, 0);
    EXPECT_TRUE(Item(Command::kSave).grayed);
    EXPECT_TRUE(Item(Command::kExportEnd).grayed);
    EXPECT_EQ(MarkedEditMode(), 0);
    EXPECT_EQ(Recent(), std::vector<std::string>{path}); // New leaves the recent files alone
}

TEST_F(FileCommands, OpenAdoptsAGoodMap)
{
    const std::string first = GoodMap("first.tsl");
    const std::string path = GoodMap("maps/field.tsl");
    OpenChosen(first);
    // State carried over from the first map. g_ClearStart is checked at the end to show that Open
    // does not reset it.
    g_CopyBlock.count = 0;
    g_ClearStart = {2, 1};
    PushUndoSnapshot();

    // The chooser reply and the discard answer are queued before the choice, in the order Open
    // needs them.
    bench.ReplyToFileChooser(path);
    bench.Then([&] { bench.AnswerMessageBox(IDYES); }); // discard the first
    ASSERT_TRUE(Choose(Command::kOpen));
    const w32::headless::SeenFileChooser chooser = bench.FileChoosers().back();
    EXPECT_EQ(chooser.title, "Tessalyファイル読込");
    EXPECT_EQ(chooser.owner, g_hWndMain);
    EXPECT_EQ(bench.MessageBoxes().back().caption, "開く");

    EXPECT_EQ(Title(), TitleOf(path));
    EXPECT_EQ(g_FilePath, path);
    EXPECT_FALSE(Item(Command::kSave).grayed);
    // The values come from GoodMap: width 3, one object in block (1, 1), and edit mode 3, which
    // also moves the Position menu's radio mark.
    EXPECT_EQ(g_Map.header.mapSize[0], 3);
    EXPECT_EQ(g_Map.grid[1][1].count, 1);
    EXPECT_EQ(g_Map.loaded, 1);
    EXPECT_EQ(g_UndoDepth, 0);
    EXPECT_EQ(MarkedEditMode(), 3);
    EXPECT_EQ(g_Map.header.editMode, 3);
    // The newly opened file goes in front of the older one, both in the globals and in the File
    // menu.
    EXPECT_EQ(Recent(), (std::vector<std::string>{path, first}));
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{path, first}));
    EXPECT_EQ(Item(Command::kFirstRecent).text, path);
    EXPECT_EQ(g_ClearStart.column, 2); // the previous map's marks stay

    // Cancelled: nothing changes.
    const Snapshot before = Take();
    // An empty chooser reply cancels. The snapshot must match in full and the render thread must
    // not be left paused.
    bench.ReplyToFileChooser("");
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    Choose(Command::kOpen);
    EXPECT_EQ(Take(), before);
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
}

TEST_F(FileCommands, AFileThatIsNoGoodMapKeepsTheCurrentOne)
{
    const std::string good = GoodMap("good.tsl");
    std::vector<uint8_t> bytes = fixture::ReadBytes(good);
    std::vector<uint8_t> damaged = bytes;
    // Every byte from offset 700 on is flipped with 0x5A, while the copy below loses its last ten
    // bytes. Together with 2048 'x' bytes and an empty file, this gives four ways to be no good
    // map.
    for (size_t i = 700; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    bytes.resize(bytes.size() - 10);
    const struct {
        const char* name;
        std::string path;
    } files[] = {
        {"foreign", folder.Write("foreign.tsl", std::string(2048, 'x'))},
        {"truncated", folder.Write("truncated.tsl", bytes)},
        {"damaged", folder.Write("damaged.tsl", damaged)},
        {"empty", folder.Write("empty.tsl", std::string())},
    };
    OpenChosen(good);
    const Snapshot before = Take();
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Counting the boxes first lets NewBoxes return only this round's boxes.
        const size_t boxes = bench.MessageBoxes().size();
        bench.ReplyToFileChooser(file.path);
        // Two answers, taken in order: YES to the discard question, then OK to the read failure.
        // Exactly these two boxes must appear.
        bench.Then([&] { bench.AnswerMessageBox(IDYES); }); // discard
        bench.Then([&] { bench.AnswerMessageBox(IDOK); });
        Choose(Command::kOpen);
        const std::vector<SeenMessageBox> shown = NewBoxes(boxes);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, "ファイルの読込に失敗しました。");
        EXPECT_EQ(shown[1].caption, "開く");
        EXPECT_EQ(shown[1].type, UINT(MB_ICONWARNING));
        // Each failed file leaves map, title, path, recent list and undo depth as they were after
        // good.tsl.
        EXPECT_EQ(Take(), before);
        EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
    }
}

TEST_F(FileCommands, ALockedMapOpensWithItsCodeOnly)
{
    const std::string path = MapBuilder().Size(2, 2).UserCode("secret").Write(folder, "locked.tsl");
    const Snapshot before = Take();
    // Registers a reply for the user code dialog that types the given code into its field and
    // clicks OK.
    auto answerCode = [&](const char* code) {
        bench.ReplyToDialog("IDD_USERCODE", [code](DialogDriver& dialog) {
            dialog.Type(UserCodeId::Code, code);
            dialog.Click(IDOK);
        });
    };

    // The current map is SetUp's new one, so Open asks no discard question. The only box is the
    // wrong-code message.
    answerCode("wrong");
    bench.ReplyToFileChooser(path);
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    Choose(Command::kOpen);
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench.MessageBoxes()[0].text, "ユーザ識別コードに誤りがあります。");
    EXPECT_EQ(bench.MessageBoxes()[0].caption, "開く");
    EXPECT_EQ(Take(), before);

    // Cancelling the code dialog adds no box and changes nothing.
    bench.ReplyToDialog("IDD_USERCODE", [](DialogDriver& dialog) { dialog.Click(IDCANCEL); });
    bench.ReplyToFileChooser(path);
    Choose(Command::kOpen);
    EXPECT_EQ(bench.MessageBoxes().size(), 1u); // cancelled silently
    EXPECT_EQ(Take(), before);

    // The right code opens the map without any box, and the header keeps the code.
    answerCode("secret");
    bench.ReplyToFileChooser(path);
    Choose(Command::kOpen);
    EXPECT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_EQ(Title(), TitleOf(path));
    EXPECT_EQ(std::string(g_Map.header.userCode), "secret");
    EXPECT_EQ(g_Map.header.mapSize[0], 2);
}

TEST_F(FileCommands, AMissingMeshIsShownAndTheMapAccepted)
{
    // The map names a mesh file that does not exist. Its name must appear in the warning, and the
    // map is still adopted with its one mesh.
    const std::string path = MapBuilder().Size(2, 2).Mesh("gone.x").Write(folder, "nomesh.tsl");
    bench.ReplyToFileChooser(path);
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    Choose(Command::kOpen);
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_NE(bench.MessageBoxes()[0].text.find("gone.x"), std::string::npos);
    EXPECT_EQ(bench.MessageBoxes()[0].caption, "開く");
    EXPECT_EQ(bench.MessageBoxes()[0].type, UINT(MB_ICONWARNING));
    EXPECT_EQ(Title(), TitleOf(path));
    EXPECT_EQ(g_Map.header.meshCount, 1);
    EXPECT_EQ(g_Map.loaded, 1);
}

TEST_F(FileCommands, AnotherVersionAnsweredNoKeepsMapTitleAndUndoRing)
{
    const std::string first = GoodMap("first.tsl");
    OpenChosen(first);
    PushUndoSnapshot();
    // Overwrites four bytes at offset 4 with "0.90"; after adoption the header's version field
    // reads those same four bytes.
    const std::string old = MapBytes::FromFile(GoodMap("old.tsl")).SetBytes(4, "0.90").Write(folder, "old.tsl");
    const Snapshot before = Take();

    bench.ReplyToFileChooser(old);
    bench.Then([&] { bench.AnswerMessageBox(IDYES); }); // discard
    // The second box is the version question. NO leaves the snapshot, undo depth 1 included,
    // unchanged.
    bench.Then([&] { bench.AnswerMessageBox(IDNO); });  // not that version
    Choose(Command::kOpen);
    ASSERT_EQ(bench.MessageBoxes().size(), 2u);
    EXPECT_EQ(bench.MessageBoxes()[1].text, "ファイルのバージョンが異なります。読み込みますか？");
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(g_UndoDepth, 1);

    // YES to both questions adopts the file even though its version differs.
    bench.ReplyToFileChooser(old);
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    Choose(Command::kOpen);
    EXPECT_EQ(Title(), TitleOf(old));
    EXPECT_EQ(std::string(g_Map.header.version, 4), "0.90");
}

TEST_F(FileCommands, RecentFilesOpenWithoutAChooserAndAGoneFileStaysListed)
{
    // Each map sits in its own subfolder, so the current folder shows which entry was opened.
    const std::string a = GoodMap("a/a.tsl"), b = GoodMap("b/b.tsl");
    OpenChosen(a);
    bench.ReplyToFileChooser(b);
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    Choose(Command::kOpen);
    ASSERT_EQ(RecentMenu(), (std::vector<std::string>{b, a}));
    const size_t choosers = bench.FileChoosers().size();

    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    // kFirstRecent + 1 is the second entry, here a. It opens without a chooser and moves to the
    // front.
    ASSERT_TRUE(Choose(Command::kFirstRecent + 1));
    EXPECT_EQ(bench.FileChoosers().size(), choosers);
    EXPECT_EQ(Title(), TitleOf(a));
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(fs::current_path(), folder.Path() / "a"); // the entry's folder became current

    // b is now the second entry. Opening it fails after the discard question, and it stays in the
    // list.
    fs::remove(b);
    const Snapshot before = Take();
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    ASSERT_TRUE(Choose(Command::kFirstRecent + 1));
    EXPECT_EQ(bench.MessageBoxes().back().text, "ファイルの読込に失敗しました。");
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(bench.FileChoosers().size(), choosers);
}

TEST_F(FileCommands, SaveWithoutAFileRunsSaveAsAndTheSavedFileReadsBackAsTheMap)
{
    // A new map edited in a dialog: the one-byte marker, no file yet.
    g_App.TslDx8_Thread_Pause();
    fixture::OwnedMap built = MapBuilder().Size(4, 3).Add(2, 1, fixture::FloorQuad(0)).Texture("t.bmp").Build();
    ASSERT_TRUE(Tsl_Func_Copy(&g_Map, built.get()));
    g_App.TslDx8_Thread_Resume();
    g_FilePath[0] = 1;

    bench.ReplyToFileChooser("");
    // Posted rather than chosen, because a new map's Save is grayed. With the marker in
    // g_FilePath, Save turns into Save As.
    Post(Command::kSave);
    ASSERT_EQ(bench.FileChoosers().size(), 1u);
    EXPECT_TRUE(bench.FileChoosers()[0].save);
    EXPECT_EQ(bench.FileChoosers()[0].title, "Tessalyファイル保存");
    EXPECT_EQ(Title(), kNewTitle); // cancelled: title and recent files as they were
    EXPECT_TRUE(Recent().empty());
    EXPECT_EQ(g_FilePath[0], 1);

    // The chooser answer has no extension; the file is written as saved.tsl, becomes current and
    // is the only recent entry.
    bench.ReplyToFileChooser(folder.File("saved"));
    Post(Command::kSave);
    const std::string saved = folder.File("saved.tsl");
    EXPECT_EQ(g_FilePath, saved);
    EXPECT_EQ(Title(), TitleOf(saved));
    EXPECT_FALSE(Item(Command::kSave).grayed);
    EXPECT_EQ(Recent(), std::vector<std::string>{saved});
    EXPECT_EQ(RecentMenu(), std::vector<std::string>{saved});
    EXPECT_TRUE(bench.MessageBoxes().empty());

    fixture::OwnedMap read;
    // A zero result means the saved file read back. Its content must equal g_Map's.
    ASSERT_EQ(Tsl_Func_Load(read.get(), saved.c_str(), ""), 0);
    EXPECT_EQ(fixture::MapContent(*read.get()), Current());

    // Save now writes the file without a chooser and leaves the recent files alone.
    g_App.TslDx8_Thread_Pause();
    g_Map.header.mapPos[0] = 3;
    g_App.TslDx8_Thread_Resume();
    // Save is now enabled, so the menu works. It writes in place: the chooser count stays at two
    // and the recent list is unchanged.
    EXPECT_TRUE(Choose(Command::kSave));
    EXPECT_EQ(bench.FileChoosers().size(), 2u);
    ASSERT_EQ(Tsl_Func_Load(read.get(), saved.c_str(), ""), 0);
    EXPECT_EQ(read->header.mapPos[0], 3);
    EXPECT_EQ(Recent(), std::vector<std::string>{saved});
}

TEST_F(FileCommands, AFailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    g_App.TslDx8_Thread_Pause();
    // A 32 by 32 filled map, so that writing it runs into the 4096-byte file limit set around each
    // Post.
    fixture::OwnedMap big = MapBuilder().Size(32, 32).Fill(fixture::FloorQuad(0), 1).Build();
    ASSERT_TRUE(Tsl_Func_Copy(&g_Map, big.get()));
    g_App.TslDx8_Thread_Resume();
    const std::string target = folder.Write("old.tsl", std::string("the old map"));
    std::strcpy(g_FilePath, target.c_str());

    struct Case {
        UINT command;
        const char* caption;
    };
    // Save and Save As both write to the same target, Save As because the chooser returns it. Each
    // shows its own caption.
    for (const Case& c : {Case{Command::kSave, "上書き保存"}, Case{Command::kSaveAs, "名前を付けて保存"}}) {
        SCOPED_TRACE(c.caption);
        const size_t boxes = bench.MessageBoxes().size();
        if (c.command == Command::kSaveAs) bench.ReplyToFileChooser(target);
        bench.Then([&] { bench.AnswerMessageBox(IDOK); });
        {
            // The limit is scoped to the Post, so it is lifted before the old file is read back
            // below.
            fixture::FileSizeLimit limit(4096);
            Post(c.command);
        }
        const std::vector<SeenMessageBox> shown = NewBoxes(boxes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "ファイルの保存に失敗しました。");
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].type, UINT(MB_ICONWARNING));
        // The old file must still hold exactly its 11 bytes, "the old map", after the failed
        // write.
        EXPECT_EQ(fixture::ReadBytes(target),
                  std::vector<uint8_t>({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'm', 'a', 'p'}));
        EXPECT_EQ(g_FilePath, target);
        EXPECT_TRUE(Recent().empty());
    }
}

TEST_F(FileCommands, ASaveIntoAFolderThatCannotBeWrittenSaysSo)
{
    // Root can write into a read-only folder, so the failure cannot be produced there.
    if (geteuid() == 0) GTEST_SKIP() << "every folder can be written as root";
    const std::string target = folder.Write("ro/old.tsl", std::string("the old map"));
    // Read and execute only: the old file can be read, but nothing can be created in the folder.
    fs::permissions(folder.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    std::strcpy(g_FilePath, target.c_str());
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    Post(Command::kSave);
    // Permissions are restored before the assertions, so the folder can be removed even when an
    // assertion returns early.
    fs::permissions(folder.Path() / "ro", fs::perms::owner_all);
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench.MessageBoxes()[0].text, "ファイルの保存に失敗しました。");
    EXPECT_EQ(fixture::ReadBytes(target).size(), 11u);
    EXPECT_EQ(fs::directory_iterator(folder.Path() / "ro")->path().filename(), "old.tsl"); // nothing left beside
}

TEST_F(FileCommands, SaveAsAsksWhenItsExtensionRuleLandsOnAnotherFile)
{
    const std::string other = folder.Write("field.tsl", std::string("another map"));
    // The chooser answers "field", and the extension rule turns it into the existing field.tsl.
    // The box names that path.
    bench.ReplyToFileChooser(folder.File("field"));
    // NO keeps the other file's 11 bytes and leaves title and recent files as for a new map.
    bench.Then([&] { bench.AnswerMessageBox(IDNO); });
    Post(Command::kSaveAs);
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench.MessageBoxes()[0].text, other + " は既に存在します。置き換えますか？");
    EXPECT_EQ(fixture::ReadBytes(other).size(), 11u);
    EXPECT_EQ(Title(), kNewTitle);
    EXPECT_TRUE(Recent().empty());

    bench.ReplyToFileChooser(folder.File("field"));
    // YES replaces the file; the title follows it and the file reads back as a map.
    bench.Then([&] { bench.AnswerMessageBox(IDYES); });
    Post(Command::kSaveAs);
    EXPECT_EQ(Title(), TitleOf(other));
    fixture::OwnedMap read;
    EXPECT_EQ(Tsl_Func_Load(read.get(), other.c_str(), ""), 0);
}

TEST_F(FileCommands, ShortcutAsksFirstAndExitCloses)
{
    bench.Then([&] { bench.AnswerMessageBox(IDNO); });
    // Command 40050 asks first. NO ends it after the box.
    EXPECT_TRUE(Choose(40050));
    ASSERT_EQ(bench.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench.MessageBoxes()[0].text, "デスクトップにショートカットを貼り付けますか？");
    EXPECT_EQ(bench.MessageBoxes()[0].caption, "ショートカットを作成");

    // An id with no command leaves the window open. Exit then destroys it.
    Post(40999); // no command: nothing
    EXPECT_TRUE(IsWindow(g_hWndMain));
    EXPECT_TRUE(Choose(Command::kExit));
    EXPECT_FALSE(IsWindow(g_hWndMain));
}

} // namespace
