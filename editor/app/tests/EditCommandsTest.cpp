// The Edit, Position and Effect menus as a user works them on the headless bench: the editing dialogs, undo and
// redo, the animation, the copy buffer, the edit modes with their selection, and the field edits with their range
// marks, questions and undo steps.

#include "EditorFixture.h"

#include "UndoRing.h"

#include <filesystem>
#include <string>

using editortest::EditorFixture;
using fixture::MapBuilder;

namespace {

constexpr const char* kBlockRefusal = "「編集：ヘッダ」にマップサイズが設定されていません。";

// 3 x 3 blocks with the cursor on the middle one. (1, 1) holds a quad of texture 0 and a mesh, (0, 0) a quad of
// texture 1; the others are empty.
MapBuilder TestMap(int editMode = 0)
{
    MapBuilder map;
    map.Size(3, 3)
        .Add(1, 1, fixture::FloorQuad(0))
        .Add(1, 1, fixture::MeshObject(0))
        .Add(0, 0, fixture::FloorQuad(1))
        .Header([&](TslMapHeader& h) {
            h.mapPos[0] = 1, h.mapPos[2] = 1;
            h.editMode = static_cast<uint16_t>(editMode);
        });
    return map;
}

const TslBlock& Cell(int col, int row)
{
    return g_Map.grid[row][col];
}

// The texture numbers (kind 0) and -1 for any other object of a cell, in order.
std::vector<int> Objects(int col, int row)
{
    std::vector<int> objects;
    const TslBlock& cell = Cell(col, row);
    for (int i = 0; i < cell.count; ++i)
        objects.push_back(cell.objects[i].kind == TslKind::TEXTURE ? cell.objects[i].texture.textureNo : -1);
    return objects;
}

void MoveCursor(int col, int row)
{
    g_App.TslDx8_Thread_Pause();
    g_Map.header.mapPos[0] = col, g_Map.header.mapPos[2] = row;
    g_App.TslDx8_Thread_Resume();
}

class EditCommands : public EditorFixture {
  protected:
    // The user answers the next message box with button.
    void Answer(int button)
    {
        bench.Then([this, button] { bench.AnswerMessageBox(button); });
    }
    std::vector<w32::headless::SeenMessageBox> Boxes() const { return bench.MessageBoxes(); }
};

// ---- Editing dialogs ----

TEST_F(EditCommands, EachDialogCommandOpensItsDialogOverTheMainWindow)
{
    const struct {
        UINT id;
        const char* name;
        const char* caption;
        bool stopsAnimation;
    } cases[] = {
        {40006, "IDD_EDIT_HEAD", "編集：ヘッダ", true},
        {40004, "IDD_EDIT_TEXTURE", "編集：テクスチャー", true},
        {40010, "IDD_EDIT_MESH", "編集：メッシュ", true},
        {40011, "IDD_EDIT_CHARA", "編集：キャラクタ", true},
        {40009, "IDD_EDIT_BLOCK", "編集：ブロック", false},
    };
    Load(TestMap());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caption;
        HWND owner = nullptr;
        bench.ReplyToDialog(c.name, [&](w32::headless::DialogDriver& dialog) {
            caption = dialog.Caption();
            owner = w32::GetWindowView(dialog.Handle()).owner;
            dialog.ClickClose();
        });
        g_App.animPlaying = 1;
        ASSERT_TRUE(Choose(c.id));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(owner, g_hWndMain);
        EXPECT_EQ(g_App.animPlaying, c.stopsAnimation ? 0 : 1);
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_UndoDepth, 0); // closing a dialog records nothing
}

TEST_F(EditCommands, TheBlockDialogRefusesACursorOutsideTheGrid)
{
    const auto refused = [this] {
        const auto boxes = Boxes();
        return !boxes.empty() && boxes.back().text == kBlockRefusal && boxes.back().caption == "編集：ブロック" &&
               (boxes.back().type & MB_ICONWARNING) == MB_ICONWARNING;
    };
    Answer(IDOK); // a new map: 0 by 0 blocks
    Choose(40009);
    EXPECT_TRUE(refused());

    Load(TestMap());
    for (const auto& at : {std::pair{3, 1}, std::pair{1, 3}, std::pair{-1, 0}}) {
        SCOPED_TRACE(testing::Message() << at.first << ", " << at.second);
        MoveCursor(at.first, at.second);
        const size_t before = Boxes().size();
        Answer(IDOK);
        Choose(40009);
        ASSERT_EQ(Boxes().size(), before + 1);
        EXPECT_TRUE(refused());
    }
}

TEST_F(EditCommands, KeysTypedBeforeAnEditingDialogShowsOpenNoSecondOne)
{
    const struct {
        UINT second;
        const char* secondName;
    } cases[] = {{VK_F6, "IDD_EDIT_TEXTURE"}, {VK_F5, "IDD_EDIT_HEAD"}};
    Load(TestMap());
    const std::vector<uint8_t> before = MapBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondName);
        std::vector<std::string> opened;
        for (const char* name : {"IDD_EDIT_HEAD", c.secondName})
            bench.ReplyToDialog(name, [&opened, name](w32::headless::DialogDriver& dialog) {
                opened.push_back(name);
                dialog.ClickClose();
            });
        bench.Press(VK_F5); // both keys are queued before the first dialog shows
        bench.Press(c.second);
        Run();
        EXPECT_EQ(opened, (std::vector<std::string>{"IDD_EDIT_HEAD"}));
        EXPECT_EQ(MapBytes(), before);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EditCommands, NoEditingDialogOpensWhileOneIsOpen)
{
    Load(TestMap());
    std::vector<std::string> opened;
    for (const char* name : {"IDD_EDIT_HEAD", "IDD_EDIT_TEXTURE", "IDD_EDIT_MESH", "IDD_EDIT_CHARA", "IDD_EDIT_BLOCK"})
        bench.ReplyToDialog(name, [&opened, name, this](w32::headless::DialogDriver& dialog) {
            opened.push_back(name);
            if (opened.size() > 1) {
                dialog.ClickClose();
                return;
            }
            // The commands reach the main window's procedure while the header dialog is open.
            for (UINT id : {40004, 40010, 40011, 40009, 40006}) PostMessageA(g_hWndMain, WM_COMMAND, id, 0);
            bench.Then([&] { bench.Dialog().ClickClose(); });
        });
    ASSERT_TRUE(Choose(40006));
    EXPECT_EQ(opened, (std::vector<std::string>{"IDD_EDIT_HEAD"}));
    EXPECT_EQ(bench.StepsLeft(), 0u);

    ASSERT_TRUE(Choose(40004)); // once it is closed, the next one opens
    EXPECT_EQ(opened, (std::vector<std::string>{"IDD_EDIT_HEAD", "IDD_EDIT_TEXTURE"}));
}

// ---- Undo, redo and the animation ----

TEST_F(EditCommands, UndoAndRedoStepThroughTheEditsAndCarryTheEditModeMark)
{
    Load(TestMap(3));
    Choose(40037); // cut (1, 1) in offset edit
    Choose(40016); // map move: not an undo step by itself
    MoveCursor(0, 0);
    Choose(40037); // cut (0, 0) in map move
    EXPECT_EQ(g_UndoDepth, 2);

    Choose(40012);
    EXPECT_EQ(Objects(0, 0), (std::vector<int>{1}));
    EXPECT_TRUE(Objects(1, 1).empty());
    EXPECT_EQ(g_Map.header.editMode, 3);
    EXPECT_TRUE(Item(40045).checked);
    EXPECT_FALSE(Item(40016).checked);
    Key('Z', false, true);
    EXPECT_EQ(Objects(1, 1), (std::vector<int>{0, -1}));
    Choose(40012); // nothing left to undo
    EXPECT_EQ(Objects(1, 1), (std::vector<int>{0, -1}));

    Choose(40013);
    Key('Y', false, true);
    EXPECT_TRUE(Objects(0, 0).empty());
    EXPECT_TRUE(Objects(1, 1).empty());
    EXPECT_EQ(g_Map.header.editMode, 1);
    EXPECT_TRUE(Item(40016).checked);
    EXPECT_EQ(g_RedoCount, 0);
}

TEST_F(EditCommands, PlayStopAndFrameAdvance)
{
    Load(TestMap());
    Choose(40030);
    EXPECT_EQ(g_App.animPlaying, 1);
    EXPECT_EQ(g_App.blinkCount, 3);
    g_App.flashPhase = 5;
    Choose(40031);
    EXPECT_EQ(g_App.animPlaying, 0);
    EXPECT_EQ(g_App.flashPhase, 0);
    Choose(40030);
    Choose(40032);
    EXPECT_EQ(g_App.animPlaying, 0);
    EXPECT_EQ(g_UndoDepth, 0);
}

// ---- Copy buffer ----

TEST_F(EditCommands, CutCopyAndPasteMoveBlocksThroughTheCopyBuffer)
{
    Load(TestMap());
    g_App.animPlaying = 1;
    Key(VK_DELETE); // cut (1, 1)
    EXPECT_EQ(g_CopyBlock.count, 2);
    EXPECT_TRUE(Objects(1, 1).empty());
    EXPECT_EQ(g_UndoDepth, 1);
    EXPECT_EQ(g_App.animPlaying, 0);

    MoveCursor(0, 0);
    Key('V', false, true); // paste over (0, 0): its quad goes
    EXPECT_EQ(Objects(0, 0), (std::vector<int>{0, -1}));
    EXPECT_NE(Cell(0, 0).objects, g_CopyBlock.objects);
    EXPECT_EQ(g_UndoDepth, 2);

    MoveCursor(2, 2);
    Choose(40036); // copy the empty (2, 2): no undo step
    EXPECT_EQ(g_CopyBlock.count, 0);
    EXPECT_EQ(g_UndoDepth, 2);
    MoveCursor(0, 0);
    Choose(40038);
    EXPECT_TRUE(Objects(0, 0).empty());

    Choose(40012);
    EXPECT_EQ(Objects(0, 0), (std::vector<int>{0, -1}));
}

TEST_F(EditCommands, CommandsThatNeedBlocksDoNothingOnAMapWithoutBlocks)
{
    const UINT ids[] = {40036, 40037, 40038, 40042, 40045, 40047, 40049, 40046, 40052, 40053, 40057, 40058,
                        40059, 40060, 40061, 40065, 40066, 40067};
    g_App.animPlaying = 1;
    const std::vector<uint8_t> before = MapBytes();
    for (const UINT id : ids) {
        SCOPED_TRACE(id);
        Post(id);
    }
    for (const UINT id : {40054u, 40062u, 40063u, 40067u}) EXPECT_TRUE(Item(id).grayed) << id;
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(g_UndoDepth, 0);
    EXPECT_TRUE(Boxes().empty()); // not even the field clear's question
    EXPECT_EQ(g_App.animPlaying, 1);
    EXPECT_EQ(g_Map.header.editMode, 0);
}

// ---- Edit modes ----

TEST_F(EditCommands, FocusAndMapMoveSelectNothingAndMarkTheirMode)
{
    Load(TestMap(5));
    g_App.selObject = 1;
    Choose(40016);
    EXPECT_EQ(g_Map.header.editMode, 1);
    EXPECT_EQ(g_App.selObject, 0);
    EXPECT_TRUE(Item(40016).checked);
    EXPECT_TRUE(Item(40016).radio);
    EXPECT_FALSE(Item(40049).checked);
    g_App.selObject = 1;
    Key('F');
    EXPECT_EQ(g_Map.header.editMode, 0);
    EXPECT_EQ(g_App.selObject, 0);
    EXPECT_TRUE(Item(40015).checked);
    EXPECT_EQ(g_UndoDepth, 0);

    ASSERT_TRUE(bench.PressToolbarButton(g_hToolbar, 40016)); // the toolbar's buttons are the same commands
    Run();
    EXPECT_EQ(g_Map.header.editMode, 1);
    EXPECT_TRUE(Item(40016).checked);

    for (const UINT id : {40018u, 40019u, 40017u}) {
        Choose(id);
        EXPECT_EQ(g_App.dragConstraint, id - 40017);
        for (const UINT other : {40017u, 40018u, 40019u}) EXPECT_EQ(Item(other).checked, other == id) << other;
    }
}

TEST_F(EditCommands, LinkEditCyclesTheCornerAndEntersWithTheLastOne)
{
    Load(TestMap());
    WhilePaused([] {
        g_App.selObject = 1;
        g_App.selCorner = 2;
    });
    Key('L'); // from focus move: the corner stays
    EXPECT_EQ(g_Map.header.editMode, 2);
    EXPECT_EQ(g_App.selObject, 0);
    EXPECT_EQ(g_App.selCorner, 2);
    EXPECT_EQ(g_App.blinkCount, 2); // the posted command runs after the key's own blink
    std::vector<int> corners;
    for (int i = 0; i < 4; ++i) {
        Choose(40042);
        corners.push_back(g_App.selCorner);
        EXPECT_EQ(g_App.blinkCount, 2);
    }
    EXPECT_EQ(corners, (std::vector<int>{3, 0, 1, 2}));
    EXPECT_TRUE(Item(40042).checked);
    EXPECT_EQ(g_UndoDepth, 0);
}

TEST_F(EditCommands, OffsetAndAngleEditStepThroughEveryObjectOfTheBlock)
{
    MapBuilder map = TestMap();
    map.Add(1, 1, fixture::MessageObject("hello")); // three objects
    for (const UINT id : {40045u, 40049u}) {
        SCOPED_TRACE(id);
        Load(map);
        g_App.selObject = 0;
        Choose(id); // entering keeps the selection
        EXPECT_EQ(g_App.selObject, 0);
        std::vector<int> visited;
        for (int i = 0; i < 4; ++i) {
            Choose(id);
            visited.push_back(g_App.selObject);
        }
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1}));
        EXPECT_EQ(g_Map.header.editMode, id == 40045 ? 3 : 5);

        MoveCursor(2, 2); // an empty block: the selection stays 0
        for (int i = 0; i < 2; ++i) {
            Choose(id);
            EXPECT_EQ(g_App.selObject, 0);
        }
        EXPECT_EQ(g_UndoDepth, 0);
    }
}

TEST_F(EditCommands, TransformEditStepsThroughTheQuadsCornersThenEachMesh)
{
    Load(TestMap(4));
    WhilePaused([] {
        g_App.selObject = 0;
        g_App.selCorner = 0;
    });
    std::vector<std::pair<int, int>> visited; // object, corner
    for (int i = 0; i < 6; ++i) {
        Choose(40047);
        visited.emplace_back(g_App.selObject, g_App.selCorner);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 0}, {0, 0}, {0, 1}}));

    MapBuilder withMessage = TestMap(4); // a selected message stays
    withMessage.Add(1, 1, fixture::MessageObject("m"));
    Load(withMessage);
    g_App.selObject = 2;
    Choose(40047);
    EXPECT_EQ(g_App.selObject, 2);
    Load(TestMap(0)); // entering from another mode brings a selection past the last object back
    g_App.selObject = 5;
    Choose(40047);
    EXPECT_EQ(g_App.selObject, 0);
    EXPECT_EQ(g_Map.header.editMode, 4);
}

// ---- Effects ----

TEST_F(EditCommands, ColourAveragingIsOneUndoStep)
{
    MapBuilder map = TestMap();
    map.Add(0, 1, fixture::FloorQuad(0));
    Load(map);
    WhilePaused([] { g_Map.grid[1][0].objects[0].texture.diffuse[0] = 0.5; });
    Key('C');
    EXPECT_DOUBLE_EQ(Cell(1, 1).objects[0].texture.diffuse[0], 0.25); // (1, 1)'s neighbours (0, 0) and (0, 1)
    EXPECT_EQ(g_UndoDepth, 1);
    Choose(40012);
    EXPECT_DOUBLE_EQ(Cell(1, 1).objects[0].texture.diffuse[0], 0.0);
}

TEST_F(EditCommands, TheWholeFieldClearAsksFirst)
{
    Load(TestMap());
    const std::vector<uint8_t> before = MapBytes();
    Answer(IDNO);
    Choose(40052);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "マップ全体をコピーバッファでクリアします。よろしいですか？");
    EXPECT_EQ(Boxes()[0].caption, "エフェクト：フィールドクリア");
    EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(g_UndoDepth, 0);

    Answer(IDYES); // an empty copy buffer empties every block
    Choose(40052);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(Cell(col, row).count, 0) << col << ", " << row;
    EXPECT_EQ(g_UndoDepth, 1);

    Choose(40012); // with a block in the buffer, every block holds a copy
    Choose(40036);
    Answer(IDYES);
    Choose(40052);
    EXPECT_EQ(Objects(2, 0), (std::vector<int>{0, -1}));
    EXPECT_EQ(Objects(0, 0), (std::vector<int>{0, -1}));
}

TEST_F(EditCommands, TheRangedClearFillsFromTheStartMarkToTheCursorAfterAsking)
{
    Load(TestMap());
    EXPECT_TRUE(Item(40054).grayed);
    Choose(40054); // grayed: nothing asked
    EXPECT_TRUE(Boxes().empty());
    MoveCursor(2, 2);
    Choose(40053);
    EXPECT_FALSE(Item(40054).grayed);
    MoveCursor(0, 1); // the other corner first: the rectangle is columns 0..2 and rows 1..2
    Answer(IDNO);
    Choose(40054);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "マップ指定範囲をコピーバッファでクリアします。よろしいですか？");
    EXPECT_EQ(Boxes()[0].caption, "エフェクト：フィールドクリア（範囲指定）");
    EXPECT_EQ(Objects(1, 1), (std::vector<int>{0, -1}));
    EXPECT_EQ(g_UndoDepth, 0);

    Answer(IDYES);
    Choose(40054);
    EXPECT_TRUE(Objects(1, 1).empty());
    EXPECT_EQ(Objects(0, 0), (std::vector<int>{1})); // outside the rectangle
    EXPECT_EQ(g_UndoDepth, 1);
    EXPECT_FALSE(Item(40054).grayed); // the mark stays for another clear
}

TEST_F(EditCommands, LineInsertionAndDeletionMoveTheGridAndGrayTheRangeEnds)
{
    const struct {
        UINT id;
        std::pair<int, int> moved; // where the middle block's objects end up; none when deleted
        bool deletes;
    } cases[] = {
        {40057, {1, 2}, false}, // an empty row at the cursor's row
        {40058, {2, 1}, false}, // an empty column at the cursor's column
        {40059, {1, 2}, true},  // the cursor's row removed
        {40060, {2, 1}, true},  // the cursor's column removed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Load(TestMap());
        Choose(40053);
        Choose(40061);
        Choose(40062);
        Choose(40066);
        Choose(c.id);
        EXPECT_TRUE(Objects(1, 1).empty());
        EXPECT_EQ(Objects(c.moved.first, c.moved.second), (c.deletes ? std::vector<int>{} : std::vector<int>{0, -1}));
        EXPECT_TRUE(Objects(c.moved.second, c.moved.first).empty()); // the other axis is left alone
        EXPECT_EQ(Objects(0, 0), (std::vector<int>{1}));
        EXPECT_EQ(g_UndoDepth, 1);
        for (const UINT id : {40054u, 40062u, 40063u}) EXPECT_TRUE(Item(id).grayed) << id;
        EXPECT_FALSE(Item(40067).grayed);
    }
}

TEST_F(EditCommands, TheFieldCopyPastesTheMarkedRectangleAtTheCursorAsOneUndoStep)
{
    Load(TestMap());
    EXPECT_TRUE(Item(40062).grayed);
    MoveCursor(0, 0);
    Choose(40061);
    EXPECT_FALSE(Item(40062).grayed);
    EXPECT_TRUE(Item(40063).grayed); // no paste before the end is set
    MoveCursor(1, 1);
    Choose(40062);
    EXPECT_FALSE(Item(40063).grayed);
    Choose(40061); // a new start grays the paste again
    EXPECT_TRUE(Item(40063).grayed);

    MoveCursor(0, 0);
    Choose(40061);
    MoveCursor(1, 1);
    Choose(40062);
    EXPECT_EQ(g_UndoDepth, 0);
    MoveCursor(1, 0); // (0,0)-(1,1) onto (1,0): what falls past column 2 is skipped
    Choose(40063);
    EXPECT_EQ(Objects(1, 0), (std::vector<int>{1}));
    EXPECT_EQ(Objects(2, 1), (std::vector<int>{0, -1}));
    EXPECT_TRUE(Objects(1, 1).empty()); // the empty (0, 1) as it was before the paste
    EXPECT_EQ(g_UndoDepth, 1);
    Choose(40063); // the marks stay
    EXPECT_EQ(g_UndoDepth, 2);
    Choose(40012);
    Choose(40012);
    EXPECT_EQ(Objects(1, 1), (std::vector<int>{0, -1}));
    EXPECT_TRUE(Objects(1, 0).empty());
}

TEST_F(EditCommands, TheExportStartEnablesTheExportEnd)
{
    Load(TestMap());
    EXPECT_TRUE(Item(40067).grayed);
    MoveCursor(2, 1);
    Choose(40066);
    EXPECT_FALSE(Item(40067).grayed);
    EXPECT_EQ(g_ExportStart.column, 2);
    EXPECT_EQ(g_ExportStart.row, 1);
    EXPECT_EQ(g_UndoDepth, 0);
}

TEST_F(EditCommands, AnExportedRangeImportsAtTheCursorAsOneUndoStep)
{
    MapBuilder map = TestMap(); // the objects' assets in the tables, or the import drops them
    map.Texture("a.bmp").Texture("b.bmp").Mesh("m.x");
    Load(map);
    MoveCursor(0, 0);
    Choose(40066);
    MoveCursor(1, 1);
    bench.ReplyToFileChooser(folder.File("part")); // the export gets its extension
    Choose(40067);
    ASSERT_EQ(bench.FileChoosers().size(), 1u);
    EXPECT_TRUE(bench.FileChoosers()[0].save);
    EXPECT_EQ(bench.FileChoosers()[0].owner, g_hWndMain);
    EXPECT_TRUE(std::filesystem::exists(folder.File("part.tse")));
    EXPECT_EQ(g_UndoDepth, 0);

    const std::vector<uint8_t> before = MapBytes();
    bench.ReplyToFileChooser(""); // cancelled: nothing pasted, nothing recorded
    Choose(40065);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(g_UndoDepth, 0);

    bench.ReplyToFileChooser(folder.File("part.tse"));
    Choose(40065); // (0,0)-(1,1) pasted with its first corner at (1, 1)
    EXPECT_FALSE(bench.FileChoosers().back().save);
    EXPECT_EQ(Objects(1, 1), (std::vector<int>{1}));
    EXPECT_EQ(Objects(2, 2), (std::vector<int>{0, -1}));
    EXPECT_TRUE(Objects(2, 1).empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_UndoDepth, 1);
    Choose(40012);
    EXPECT_EQ(MapBytes(), before);
}

} // namespace
