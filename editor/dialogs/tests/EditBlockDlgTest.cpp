// The block dialog worked as a user works it: its opening state, kind fallbacks, register, update, moves and
// deletion with their selections, the motion check, confirm and cancel, the keys, the close box and help.

#include "DialogBench.h"
#include "DialogIds.h"
#include "Dialogs.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;
using w32::headless::DialogDriver;
using Strings = std::vector<std::string>;

namespace {

constexpr char kDialog[] = "IDD_EDIT_BLOCK";
// The cursor's block: mapPos[0] holds the column and mapPos[2] the row (see BlockMap's header).
constexpr int kCol = 2, kRow = 1;

// A 3 x 2 map of block size 100 with the cursor on column 2, row 1, which holds the given objects; two textures,
// one mesh and two characters (when withTables).
OwnedMap BlockMap(const std::vector<TslBlockObject>& objects, bool meshes = true, bool charas = true)
{
    MapBuilder b;
    // The cursor is placed on kCol/kRow through the header, so the dialog opens on that block
    // without any other setup.
    b.Size(3, 2).Header([](TslMapHeader& h) { h.mapPos[0] = kCol, h.mapPos[2] = kRow; });
    b.Texture("floor.bmp", 2.0).Texture("wall.bmp", 0.5);
    if (meshes) b.Mesh("tree.x", {0, 50, 0}, {30, 100, 30});
    if (charas) b.Chara("hero.mrl").Chara("dog.mrl");
    for (const TslBlockObject& o : objects) b.Add(kCol, kRow, o);
    // An object in block 0,0 lets the tests show that only the cursor block's objects are listed.
    b.Add(0, 0, fixture::MessageObject("elsewhere"));
    return b.Build();
}
// Motion lists per character instance: character 0 has "stand" and "walk", character 1 has "sit".
const std::vector<Strings> kMotions = {{"stand", "walk"}, {"sit"}};

TslBlockObject Titled(TslBlockObject o, const char* title)
{
    // At most sizeof title - 1 bytes are copied, so a longer title is cut.
    std::strncpy(o.title, title, sizeof o.title - 1);
    return o;
}

// Four messages "m0" to "m3".
std::vector<TslBlockObject> Messages(int count)
{
    std::vector<TslBlockObject> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Titled(fixture::MessageObject("text"), ("m" + std::to_string(i)).c_str()));
    return out;
}

const TslBlock& CursorBlock()
{
    // The grid is indexed by row first, then column.
    return g_Map.grid[kRow][kCol];
}

std::vector<std::string> Titles(const TslBlock& block)
{
    std::vector<std::string> out;
    for (int i = 0; i < block.count; ++i) out.emplace_back(block.objects[i].title);
    return out;
}

void Retype(DialogDriver& d, int id, const std::string& text)
{
    // The box is cleared first so the typed text replaces the old value instead of being added to
    // it.
    d.ClearText(id);
    d.Type(id, text);
}

std::vector<std::string> Corners(DialogDriver& d)
{
    std::vector<std::string> out;
    // The four corners are read row by row, three values each, giving 12 strings.
    for (const auto& row : BlockId::Corner)
        for (int id : row) out.push_back(d.Text(id));
    return out;
}

// One snapshot more than before, holding what g_Map holds now.
void ExpectOnePush(const UndoRingState& before)
{
    EXPECT_EQ(g_UndoDepth, before.depth + 1);
    // The position wraps: when before.pos is the last slot, the new position is 0.
    EXPECT_EQ(g_UndoPos, (before.pos + 1) % Editor::kUndoSlots);
    // The newest slot must equal the map after confirm, so the snapshot is taken after the
    // dialog's changes.
    EXPECT_EQ(fixture::MapContent(g_UndoMaps[g_UndoPos]), fixture::MapContent(g_Map));
}

} // namespace

TEST(BlockDialog, OpensOnTheCursorBlockShowingANewTexturedQuad)
{
    const OwnedMap map = BlockMap({Titled(fixture::MessageObject("看板です"), "看板"), fixture::MeshObject(0)});
    EditorState state(map, kMotions);
    const std::vector<uint8_t> before = state.MapBytes();
    const UndoRingState ring = UndoRingNow();
    // The reply runs once the dialog is open, after its initialisation.
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "編集：ブロック");
        // The row is shown first and the column second: kRow 1, kCol 2.
        EXPECT_EQ(d.Text(BlockId::BlockCoords), "    1,     2");
        EXPECT_EQ(d.Items(BlockId::ObjectList), (Strings{"     0｜MESSAGE   ｜看板", "     1｜MESH      ｜"}));
        EXPECT_EQ(d.Selection(BlockId::ObjectList), 0);
        EXPECT_EQ(d.Items(BlockId::KindList),
                  (Strings{"  0｜TEXTURE   ", "  1｜MESH      ", "  2｜CHARA     ", "  3｜MESSAGE   "}));
        EXPECT_EQ(d.Selection(BlockId::KindList), 0);
        EXPECT_EQ(d.Items(BlockId::TextureList), (Strings{"  0｜floor.bmp ()", "  1｜wall.bmp ()"}));
        EXPECT_EQ(d.Items(BlockId::CharaList), (Strings{"  0｜hero.mrl ()", "  1｜dog.mrl ()"}));
        EXPECT_EQ(d.Text(BlockId::Number), "");
        // Nothing has been taken into the Number box yet, so there is no object to update.
        EXPECT_FALSE(d.Enabled(BlockId::Update));
        // The first object is selected, so it cannot move up, but it can move down.
        EXPECT_FALSE(d.Enabled(BlockId::MoveUp));
        EXPECT_TRUE(d.Enabled(BlockId::MoveDown));
        EXPECT_TRUE(d.Enabled(BlockId::Delete));
        // The posted kind change has shown a new floor quad with texture 0's defaults.
        EXPECT_EQ(Corners(d), (Strings{"-50", "0", "-50", "50", "0", "-50", "-50", "0", "50", "50", "0", "50"}));
        EXPECT_EQ(d.Selection(BlockId::TextureList), 0);
        // Texture 0 was built with the default scale 2.0, which FormatReal shows with six
        // decimals.
        EXPECT_EQ(d.Text(BlockId::Scale[0]), "2.000000");
        EXPECT_EQ(d.Text(BlockId::Label1), "頂点１");
        EXPECT_TRUE(d.Checked(BlockId::Enable));
        EXPECT_TRUE(d.Checked(BlockId::ImageAngle[0]));
        EXPECT_TRUE(d.Enabled(BlockId::TextureList));
        EXPECT_FALSE(d.Enabled(BlockId::MeshList));
        EXPECT_FALSE(d.Enabled(BlockId::Message));
        EXPECT_FALSE(d.Enabled(BlockId::Ambient[0]));
        EXPECT_TRUE(d.Enabled(BlockId::Register));
        d.Click(BlockId::Cancel);
    });
    // Cancel ends the dialog with 0.
    EXPECT_EQ(state.Run(kDialog, EditBlockDlgProc), 0);
    EXPECT_EQ(state.MapBytes(), before);
    EXPECT_TRUE(UndoRingNow() == ring);
    // The dialog works on g_WorkMap and frees it again when it closes, whichever way it ends.
    EXPECT_EQ(g_WorkMap.grid, nullptr);
}

TEST(BlockDialog, ControlsSitAtTheirDialogUnitsInsideTheDialog)
{
    const OwnedMap map = BlockMap({});
    EditorState state(map);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        const SIZE client = d.ClientSize(); // the headless backend: 2 pixels per dialog unit
        // At 2 pixels per unit, 662 x 642 pixels is a client area of 331 x 321 dialog units.
        EXPECT_EQ(client.cx, 662);
        EXPECT_EQ(client.cy, 642);
        const struct {
            int id;
            RECT rect;
        } placed[] = {{BlockId::ObjectList, {0, 50, 660, 120}},       {BlockId::KindList, {120, 120, 280, 176}},
                      {BlockId::Corner[3][2], {170, 384, 230, 408}},  {BlockId::Scale[2], {500, 360, 598, 384}},
                      {BlockId::ImageAngle[3], {170, 412, 230, 432}}, {BlockId::UserValue[3], {450, 572, 490, 596}},
                      {BlockId::Cancel, {554, 612, 654, 640}}};
        for (const auto& p : placed) {
            const RECT r = d.Rect(p.id);
            EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<LONG>{p.rect.left, p.rect.top, p.rect.right, p.rect.bottom}))
                << "control " << p.id;
        }
        std::vector<int> ids = {BlockId::ObjectList, BlockId::KindList,   BlockId::TextureList, BlockId::MeshList,
                                BlockId::CharaList,  BlockId::MotionList, BlockId::Number,      BlockId::BlockCoords,
                                BlockId::Title,      BlockId::Message,    BlockId::Shines,      BlockId::Slow,
                                BlockId::Register,   BlockId::Update,     BlockId::Confirm,     BlockId::Cancel,
                                BlockId::ColorRef};
        for (const auto& row : BlockId::Corner) ids.insert(ids.end(), std::begin(row), std::end(row));
        for (int id : BlockId::UserBit) ids.push_back(id);
        for (int id : ids) {
            ASSERT_NE(d.Item(id), nullptr) << "control " << id;
            const RECT r = d.Rect(id);
            // Every listed control must lie fully inside the client area.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.cx && r.bottom <= client.cy) << id;
        }
        d.Click(BlockId::Cancel);
    });
    state.Run(kDialog, EditBlockDlgProc);
}

TEST(BlockDialog, AKindWithoutTableRecordsFallsBackToTheNextKind)
{
    const struct {
        bool meshes, charas;
        int chosen, endsOn;
    } cases[] = {
        {false, true, TslKind::MESH, TslKind::CHARA},
        {false, false, TslKind::MESH, TslKind::MESSAGE},
        {true, false, TslKind::CHARA, TslKind::MESSAGE},
        {true, true, TslKind::MESH, TslKind::MESH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen) + " ends on " + std::to_string(c.endsOn));
        const OwnedMap map = BlockMap({}, c.meshes, c.charas);
        // A map without characters is given no motion lists, so no character instance exists.
        EditorState state(map, c.charas ? kMotions : std::vector<Strings>{});
        state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.Select(BlockId::KindList, c.chosen); });
        state.bench.Then([&] {
            DialogDriver d = state.bench.Dialog();
            EXPECT_EQ(d.Selection(BlockId::KindList), c.endsOn);
            EXPECT_EQ(d.Enabled(BlockId::Message), c.endsOn == TslKind::MESSAGE);
            EXPECT_EQ(d.Enabled(BlockId::MotionList), c.endsOn == TslKind::CHARA);
            EXPECT_EQ(d.Enabled(BlockId::MeshList), c.endsOn == TslKind::MESH);
            if (c.endsOn == TslKind::MESSAGE) { // the message template: every flag box unticked
                for (int id : {BlockId::Enable, BlockId::Display, BlockId::Blocking, BlockId::ColorEffect})
                    EXPECT_FALSE(d.Checked(id)) << id;
                EXPECT_EQ(d.Text(BlockId::Label1), "頂点１");
            } else if (c.endsOn == TslKind::CHARA) { // character 0 with its motions and default box
                EXPECT_EQ(d.Selection(BlockId::CharaList), 0);
                EXPECT_EQ(d.Items(BlockId::MotionList), (Strings{"  0｜stand", "  1｜walk"}));
                EXPECT_EQ(d.Selection(BlockId::MotionList), 0);
                EXPECT_EQ(d.Text(BlockId::Label1), "中心");
            } else {
                // These values match the mesh record built in BlockMap, centre {0, 50, 0} and size
                // {30, 100, 30}.
                EXPECT_EQ(d.Text(BlockId::Corner[0][1]), "50"); // the mesh record's BLOCKING box
                EXPECT_EQ(d.Text(BlockId::Corner[1][1]), "100");
                EXPECT_EQ(d.Text(BlockId::Scale[0]), "100.000000");
            }
            d.Click(BlockId::Cancel);
        });
        state.Run(kDialog, EditBlockDlgProc);
    }
}

TEST(BlockDialog, RegisterAppendsTheTypedObjectAndConfirmHandsItToTheMap)
{
    const OwnedMap map = BlockMap(Messages(1));
    EditorState state(map, kMotions);
    const UndoRingState ring = UndoRingNow();
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        // Type returns false when the box cuts the text; the cut falls between characters at the
        // 15-byte limit.
        EXPECT_FALSE(d.Type(BlockId::Title, "新しい床abcdefghij")); // the title box takes 15 bytes
        EXPECT_EQ(d.Text(BlockId::Title), "新しい床abcdefg");
        // Choosing texture 1 puts its default scale 0.5 into the scale boxes, as checked at the
        // next step.
        d.Select(BlockId::TextureList, 1); // its defaults fill the scale boxes
        d.Click(BlockId::PresetBackRight);
        d.Click(BlockId::BillboardBottom); // a standing quad
        d.Click(BlockId::ImageAngle[2]);
        d.Click(BlockId::Water);
        d.Click(BlockId::UserBit[2]);
        // 32768 does not fit a signed 16-bit offset and wraps to -32768, as checked after confirm.
        Retype(d, BlockId::Offset[0], "32768");
        Retype(d, BlockId::Angle[1], "-90");
        // The box refuses the sign, so the follow-up types 300 in its place.
        EXPECT_FALSE(d.Type(BlockId::UserValue[0], "-3")); // digits only
        // 300 is stored as 44 (300 - 256), because the user value keeps 8 bits.
        Retype(d, BlockId::UserValue[0], "300");
        Retype(d, BlockId::Diffuse[3], "0.25");
        Retype(d, BlockId::Shines, "1.5");
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Text(BlockId::Scale[0]), "0.500000");
        // The standing quad runs from x -50 to 50 and y 0 to 100 at z 0, within the block size of
        // 100.
        EXPECT_EQ(Corners(d), (Strings{"-50", "100", "0", "50", "100", "0", "-50", "0", "0", "50", "0", "0"}));
        EXPECT_FALSE(d.Checked(BlockId::ImageAngle[0]));
        d.Click(BlockId::Register);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Items(BlockId::ObjectList).size(), 2u);
        EXPECT_EQ(d.Items(BlockId::ObjectList)[1], "     1｜TEXTURE   ｜新しい床abcdefg");
        EXPECT_EQ(d.Selection(BlockId::ObjectList), 1);
        // Register appends a new object and does not take it, so Number stays empty and Update
        // stays disabled.
        EXPECT_EQ(d.Text(BlockId::Number), "");
        EXPECT_FALSE(d.Enabled(BlockId::Update));
        EXPECT_EQ(d.Text(BlockId::Title), ""); // a new quad again
        EXPECT_EQ(d.Selection(BlockId::TextureList), 0);
        // Register changes only the dialog's working copy; the undo ring and g_Map stay untouched
        // until Confirm.
        EXPECT_TRUE(UndoRingNow() == ring); // nothing reaches g_Map before the confirm
        d.Click(BlockId::Confirm);
    });
    EXPECT_EQ(state.Run(kDialog, EditBlockDlgProc), 0);

    ASSERT_EQ(CursorBlock().count, 2);
    const TslBlockObject& o = CursorBlock().objects[1];
    EXPECT_EQ(o.kind, TslKind::TEXTURE);
    EXPECT_STREQ(o.title, "新しい床abcdefg");
    // BILLBOARD comes with the standing preset, and WATER with its box; DEFAULT_INIT is the new
    // object's starting flag.
    EXPECT_EQ(o.flags, TslFlag::DEFAULT_INIT | TslFlag::WATER | TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM);
    // UserBit[2] sets bit 2: 1 << 2 = 4.
    EXPECT_EQ(o.userBits, 4u);
    EXPECT_EQ(o.userValues[0], 44);
    EXPECT_EQ(o.shines, 1.5);
    EXPECT_EQ(o.texture.textureNo, 1);
    // ImageAngle[2] is the third step of 90 degrees: 2 * 90 = 180.
    EXPECT_EQ(o.texture.imageAngle, 180);
    EXPECT_EQ(o.texture.corners[1][0], 50);
    EXPECT_EQ(o.texture.corners[1][1], 100);
    EXPECT_EQ(o.texture.offset[0], -32768);
    EXPECT_EQ(o.texture.angle[1], -90);
    EXPECT_EQ(o.texture.scale[1], 0.5);
    EXPECT_EQ(o.texture.diffuse[3], 0.25);
    ExpectOnePush(ring);
    EXPECT_EQ(g_FilePath[0], 1); // a map without a file is marked as edited
    EXPECT_EQ(g_Map.loaded, 1);
    EXPECT_EQ(g_WorkMap.grid, nullptr);
}

TEST(BlockDialog, UpdateReplacesTheObjectNumberedInNoEvenAfterItMoved)
{
    const OwnedMap map = BlockMap(Messages(4));
    EditorState state(map);
    const UndoRingState ring = UndoRingNow();
    // A map with a file name keeps that name on confirm instead of being marked with 1.
    std::snprintf(g_FilePath, sizeof g_FilePath, "%s", "/maps/a.tsl");
    // A double click takes object 3 into the controls and shows its number.
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.DoubleClick(BlockId::ObjectList, 3); });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Text(BlockId::Number), "3");
        EXPECT_TRUE(d.Enabled(BlockId::Update));
        EXPECT_EQ(d.Text(BlockId::Title), "m3");
        EXPECT_EQ(d.Selection(BlockId::KindList), TslKind::MESSAGE); // the object's kind, its values kept
        EXPECT_EQ(d.Text(BlockId::Message), "text");
        EXPECT_TRUE(d.Enabled(BlockId::Message));
        EXPECT_FALSE(d.Enabled(BlockId::TextureList));
        // MoveUp moves the selection to 2 but leaves Number at 3.
        d.Click(BlockId::MoveUp);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Selection(BlockId::ObjectList), 2);
        EXPECT_EQ(d.Text(BlockId::Number), "3");
        EXPECT_TRUE(d.Enabled(BlockId::Update));
        Retype(d, BlockId::Title, "new");
        // Update writes to the object numbered 3, which after the move is m2, not the m3 that was
        // taken.
        d.Click(BlockId::Update);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        // After Update the selection goes to the object it replaced, index 3.
        EXPECT_EQ(d.Selection(BlockId::ObjectList), 3);
        EXPECT_EQ(d.Text(BlockId::Title), "new"); // Update keeps the controls
        EXPECT_EQ(d.Text(BlockId::Number), "3");
        d.Click(BlockId::Confirm);
    });
    state.Run(kDialog, EditBlockDlgProc);
    // m0 m1 m2 m3, then MoveUp gives m0 m1 m3 m2, and Update replaces index 3: m0 m1 m3 new.
    EXPECT_EQ(Titles(CursorBlock()), (Strings{"m0", "m1", "m3", "new"}));
    EXPECT_STREQ(g_FilePath, "/maps/a.tsl");
    ExpectOnePush(ring);
}

// Update over the object taken: the real values the six decimals cannot carry and a title longer than a typed one
// stay exactly as stored while their boxes show them; an edited box is read.
TEST(BlockDialog, UpdateKeepsWhatTheUserLeftAsShown)
{
    TslBlockObject quad = fixture::FloorQuad(0);
    std::memcpy(quad.title, "abcdefghijklmnopqr", sizeof quad.title); // no terminator
    quad.shines = 1.0 / 3;
    // None of these can be shown exactly with six decimals, so reading the boxes back would change
    // them.
    const double quadReals[7] = {1.0 / 3, 0.1, -2.0 / 3, 0.1, -1.0 / 7, 0.30000001, 2e-7};
    std::memcpy(quad.texture.scale, quadReals, sizeof quad.texture.scale);
    std::memcpy(quad.texture.diffuse, quadReals + 3, sizeof quad.texture.diffuse);
    TslBlockObject mesh = fixture::MeshObject(0);
    const double meshReals[11] = {1.0 / 3, 0.1, 1e-7, 0.2, 1.0 / 9, -0.05, 0.7, -0.3, 1.0 / 6, 0.9, -1e-9};
    std::memcpy(mesh.mesh.scale, meshReals, sizeof mesh.mesh.scale);
    std::memcpy(mesh.mesh.ambient, meshReals + 3, sizeof mesh.mesh.ambient);
    std::memcpy(mesh.mesh.diffuse, meshReals + 7, sizeof mesh.mesh.diffuse);
    const OwnedMap map = BlockMap({quad, mesh});
    EditorState state(map);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.DoubleClick(BlockId::ObjectList, 0); });
    // Taking the quad and updating it without an edit must keep the stored title and reals bit for
    // bit.
    state.bench.Then([&] { state.bench.Dialog().Click(BlockId::Update); });
    state.bench.Then([&] { state.bench.Dialog().DoubleClick(BlockId::ObjectList, 1); });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        // Only the edited scale box is read back; the mesh's other reals must stay as stored.
        Retype(d, BlockId::Scale[0], "2");
        d.Click(BlockId::Update);
    });
    state.bench.Then([&] { state.bench.Dialog().Click(BlockId::Confirm); });
    state.Run(kDialog, EditBlockDlgProc);

    ASSERT_EQ(CursorBlock().count, 2);
    const TslBlockObject& q = CursorBlock().objects[0];
    EXPECT_EQ(std::memcmp(q.title, quad.title, sizeof q.title), 0);
    EXPECT_EQ(q.shines, quad.shines);
    EXPECT_EQ(std::memcmp(q.texture.scale, quadReals, sizeof q.texture.scale), 0);
    EXPECT_EQ(std::memcmp(q.texture.diffuse, quadReals + 3, sizeof q.texture.diffuse), 0);
    const TslMeshBody& m = CursorBlock().objects[1].mesh;
    EXPECT_EQ(m.scale[0], 2.0);
    // scale[1] and scale[2] are compared byte by byte, so even a rounding change would fail.
    EXPECT_EQ(std::memcmp(m.scale + 1, meshReals + 1, 2 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(m.ambient, meshReals + 3, sizeof m.ambient), 0);
    EXPECT_EQ(std::memcmp(m.diffuse, meshReals + 7, sizeof m.diffuse), 0);
}

TEST(BlockDialog, DeleteKeepsASelectionInsideTheListAndMovesNeedOne)
{
    const struct {
        int objects, deleted;
        Strings left;
        int selected;
    } cases[] = {
        {3, 2, {"m0", "m1"}, 1}, // the last: the new last is selected
        {3, 0, {"m1", "m2"}, 0}, // the first: the first stays selected
        {1, 0, {}, -1},          // the only one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        const OwnedMap map = BlockMap(Messages(c.objects));
        EditorState state(map);
        state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
            // The double click takes the object so that Delete removes it and resets the controls.
            d.DoubleClick(BlockId::ObjectList, c.deleted);
            d.Click(BlockId::Delete);
        });
        state.bench.Then([&] {
            DialogDriver d = state.bench.Dialog();
            EXPECT_EQ(d.Items(BlockId::ObjectList).size(), c.left.size());
            EXPECT_EQ(d.Selection(BlockId::ObjectList), c.selected);
            EXPECT_EQ(d.Text(BlockId::Number), "");
            EXPECT_FALSE(d.Enabled(BlockId::Update));
            // Delete is enabled only while the list still holds something to select.
            EXPECT_EQ(d.Enabled(BlockId::Delete), !c.left.empty());
            EXPECT_EQ(d.Selection(BlockId::KindList), TslKind::TEXTURE); // a new quad again
            EXPECT_EQ(d.Text(BlockId::Title), "");
            d.Click(BlockId::Confirm);
        });
        state.Run(kDialog, EditBlockDlgProc);
        EXPECT_EQ(Titles(CursorBlock()), c.left);
    }

    // ▼ on an empty block's list: the warning, and the dialog stays as it was.
    const OwnedMap map = BlockMap({});
    EditorState state(map);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(BlockId::Delete));
        EXPECT_FALSE(d.Enabled(BlockId::MoveDown));
        EXPECT_TRUE(d.Enabled(BlockId::Register));
        d.Click(BlockId::Cancel);
    });
    state.Run(kDialog, EditBlockDlgProc);
}

TEST(BlockDialog, ListButtonsWithoutASelectedObjectAskForOne)
{
    const OwnedMap map = BlockMap(Messages(2));
    EditorState state(map);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        // The list's selection is cleared directly, so MoveDown runs with no object selected.
        SendDlgItemMessageA(d.Handle(), BlockId::ObjectList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        d.Click(BlockId::MoveDown);
    });
    state.bench.Then([&] {
        const auto boxes = state.bench.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "一覧からアイテムを指定してください。");
        EXPECT_EQ(boxes[0].caption, "編集：ブロック");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        // The warning is owned by the dialog window, so it is modal to it.
        EXPECT_EQ(boxes[0].owner, state.bench.Dialog().Handle());
        // The box is answered with IDOK so that the dialog can go on to the next step.
        state.bench.AnswerMessageBox(IDOK);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Items(BlockId::ObjectList).size(), 2u);
        d.Click(BlockId::Confirm);
    });
    state.Run(kDialog, EditBlockDlgProc);
    // The refused move changed nothing, so the original order reaches the map.
    EXPECT_EQ(Titles(CursorBlock()), (Strings{"m0", "m1"}));
}

TEST(BlockDialog, ACharacterIsStoredOnlyWithAMotionOfItsCharacter)
{
    const OwnedMap map = BlockMap({});
    // Only one motion list is given, so only character 0 has an instance; the map's table still
    // lists two characters.
    EditorState state(map, {{"stand", "walk"}}); // character 1 failed to load: it has no motions
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.Select(BlockId::KindList, TslKind::CHARA); });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Selection(BlockId::MotionList), 0);
        d.Select(BlockId::MotionList, 1);
        // 65536 does not fit 16 bits and is stored as 0, as checked after confirm.
        Retype(d, BlockId::Slow, "65536");
        d.Click(BlockId::Register);
        // After Register the controls return to a new textured quad, so the character kind is
        // chosen again.
        d.Select(BlockId::KindList, TslKind::CHARA);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        ASSERT_EQ(d.Items(BlockId::ObjectList).size(), 1u);
        EXPECT_TRUE(state.bench.MessageBoxes().empty());
        d.Select(BlockId::CharaList, 1);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        // Character 1 has no instance, so its motion list is empty.
        EXPECT_TRUE(d.Items(BlockId::MotionList).empty());
        // Registering with no motion of the chosen character brings up the warning, and no object
        // is added.
        d.Click(BlockId::Register);
    });
    state.bench.Then([&] {
        const auto boxes = state.bench.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "指定されたキャラクタに存在しないモーション名です。確認してください。");
        EXPECT_EQ(boxes[0].caption, "編集：ブロック");
        state.bench.AnswerMessageBox(IDOK);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Items(BlockId::ObjectList).size(), 1u); // nothing added
        // The refused Register leaves every control as it was, unlike a successful one that resets
        // them.
        EXPECT_EQ(d.Selection(BlockId::CharaList), 1);      // and the controls as they were
        EXPECT_EQ(d.Selection(BlockId::KindList), TslKind::CHARA);
        d.Click(BlockId::Confirm);
    });
    state.Run(kDialog, EditBlockDlgProc);
    ASSERT_EQ(CursorBlock().count, 1);
    const TslBlockObject& o = CursorBlock().objects[0];
    EXPECT_EQ(o.kind, TslKind::CHARA);
    // The stored object is the first Register's: character 0 with motion 1, "walk".
    EXPECT_EQ(o.chara.charaNo, 0);
    EXPECT_STREQ(o.chara.motionName, "walk");
    EXPECT_EQ(o.chara.slow, 0);
}

TEST(BlockDialog, TakingACharacterWithoutAMotionNameGivesItTheFirstOne)
{
    // Character 1 with an empty motion name: taking it must choose character 1's first motion.
    const OwnedMap map = BlockMap({fixture::CharaObject(1, "")});
    EditorState state(map, kMotions);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.DoubleClick(BlockId::ObjectList, 0); });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        EXPECT_EQ(d.Selection(BlockId::MotionList), 0);
        EXPECT_EQ(d.Items(BlockId::MotionList), (Strings{"  0｜sit"}));
        d.Click(BlockId::Confirm); // without Update
    });
    state.Run(kDialog, EditBlockDlgProc);
    // Only taking the object, then confirming, stores the first motion's name "sit" on the map.
    EXPECT_STREQ(CursorBlock().objects[0].chara.motionName, "sit");
}

TEST(BlockDialog, CancelAfterEditsLeavesTheMapAndTheUndoRingAsTheyWere)
{
    const OwnedMap map = BlockMap(Messages(3));
    EditorState state(map, kMotions);
    const std::vector<uint8_t> before = state.MapBytes();
    const UndoRingState ring = UndoRingNow();
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        // Register, Update, Delete and MoveDown all change only the working copy, so Cancel must
        // discard every one of them.
        d.Click(BlockId::Register);
        d.DoubleClick(BlockId::ObjectList, 1);
        d.Click(BlockId::Update);
        d.Click(BlockId::Delete);
        d.Click(BlockId::MoveDown);
    });
    state.bench.Then([&] { state.bench.Dialog().Click(BlockId::Cancel); });
    EXPECT_EQ(state.Run(kDialog, EditBlockDlgProc), 0);
    EXPECT_EQ(state.MapBytes(), before);
    EXPECT_TRUE(UndoRingNow() == ring);
    // The unnamed map is not marked as edited by a cancelled dialog.
    EXPECT_EQ(g_FilePath[0], '\0');
    EXPECT_EQ(g_WorkMap.grid, nullptr);
}

TEST(BlockDialog, EnterAndEscDoNothingAndTheCloseBoxCancels)
{
    const OwnedMap map = BlockMap(Messages(1));
    EditorState state(map);
    const std::vector<uint8_t> before = state.MapBytes();
    const UndoRingState ring = UndoRingNow();
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        d.Click(BlockId::Delete);
        // Neither Enter nor Esc closes the dialog: the next step still finds it open with the
        // emptied list.
        d.Press(VK_RETURN);
        d.Press(VK_ESCAPE);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        ASSERT_NE(d.Handle(), nullptr);
        EXPECT_TRUE(d.Items(BlockId::ObjectList).empty());
        // The close box ends the dialog the way Cancel does: result 0, the Delete discarded and
        // the ring unchanged.
        d.ClickClose();
    });
    EXPECT_EQ(state.Run(kDialog, EditBlockDlgProc), 0);
    EXPECT_EQ(state.MapBytes(), before);
    EXPECT_TRUE(UndoRingNow() == ring);
    EXPECT_EQ(g_WorkMap.grid, nullptr);
}

TEST(BlockDialog, ConfirmWithoutChangesStillPushesAndMarksANewMap)
{
    const OwnedMap map = BlockMap({});
    EditorState state(map);
    const std::vector<uint8_t> before = state.MapBytes();
    const UndoRingState ring = UndoRingNow();
    // Confirm straight away, with no edits.
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) { d.Click(BlockId::Confirm); });
    state.Run(kDialog, EditBlockDlgProc);
    EXPECT_EQ(state.MapBytes(), before);
    // Even with no change, the confirm writes a new snapshot into the undo ring.
    ExpectOnePush(ring);
    EXPECT_EQ(g_FilePath[0], 1);
}

TEST(BlockDialog, F1OpensTheTopicOfTheControlUnderThePointer)
{
    const OwnedMap map = BlockMap({});
    EditorState state(map);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        for (int id :
             {BlockId::Offset[0], BlockId::Offset[2], BlockId::Label1, BlockId::Cancel, BlockId::BlockCoords}) {
            d.PointAt(id);
            d.Press(VK_F1);
        }
    });
    state.bench.Then([&] { state.bench.Dialog().Click(BlockId::Cancel); });
    state.Run(kDialog, EditBlockDlgProc);
    // HelpOpened keeps only the file name and fragment of each address given to the opener.
    EXPECT_EQ(state.HelpOpened(), (Strings{"tsl.html#64012", "tsl.html#64012", "tsl.html#64039", "tsl.html#64043"}));
}

// カラー参照 starts the chooser, owned by the dialog, from the Diffuse boxes; the colour chosen fills R, G and B and
// leaves alpha; a cancel changes no box.
TEST(BlockDialog, TheColourChooserStartsFromTheDiffuseBoxesAndFillsThem)
{
    const OwnedMap map = BlockMap({});
    EditorState state(map, kMotions);
    HWND dialog = nullptr;
    const Strings chosen = {"0.001961", "-0.249020", "-0.374510", "0.25"}; // 0x80 / 255 - 0.5, ...; alpha as typed
    // Answers are used in order: the first chooser returns this COLORREF (0x00BBGGRR), so red 0x80
    // = 128 gives 128 / 255 - 0.5 = 0.001961, green 0x40 gives -0.249020 and blue 0x20 gives
    // -0.374510.
    state.bench.ReplyToColourChooser(0x00204080);
    // The second chooser is cancelled, so the boxes must keep the colour chosen the first time.
    state.bench.ReplyToColourChooser(std::nullopt);
    state.bench.ReplyToDialog(kDialog, [&](DialogDriver& d) {
        dialog = d.Handle();
        Retype(d, BlockId::Diffuse[0], "0.5");
        Retype(d, BlockId::Diffuse[1], "-0.5");
        Retype(d, BlockId::Diffuse[2], "-0.5");
        Retype(d, BlockId::Diffuse[3], "0.25");
        d.Click(BlockId::ColorRef);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d.Text(BlockId::Diffuse[k]), chosen[k]) << k;
        d.Click(BlockId::ColorRef);
    });
    state.bench.Then([&] {
        DialogDriver d = state.bench.Dialog();
        // The cancelled chooser left all four boxes unchanged, alpha included.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d.Text(BlockId::Diffuse[k]), chosen[k]) << k;
        d.Click(BlockId::Cancel);
    });
    EXPECT_EQ(state.Run(kDialog, EditBlockDlgProc), 0);
    const auto choosers = state.bench.ColourChoosers();
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].owner, dialog);
    // It starts from the typed boxes 0.5, -0.5, -0.5: red (0.5 + 0.5) * 255 = 255 and green and
    // blue 0, which gives 0x000000FF.
    EXPECT_EQ(choosers[0].start, COLORREF(0x000000FF));
    // The second chooser starts from the boxes as the first one filled them, so it shows the
    // colour chosen before.
    EXPECT_EQ(choosers[1].start, COLORREF(0x00204080));
}
