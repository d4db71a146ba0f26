// The texture, mesh and character dialogs worked as a user works them on the headless bench: the list and its
// buttons, records assembled from typed values, update, delete with its question, moves, dropped files, confirm
// (assets loaded again on the software device, one undo step) and cancel, help topics.

#include "AssetTableDlg.h"
#include "DialogIds.h"
#include "Dialogs.h"
#include "EditingDialog.h"
#include "Globals.h"
#include "UndoRing.h"

#include "D3d8Fixture.h"

#include "BmpFile.h"
#include "MapFixture.h"
#include "TempFolder.h"
#include "win32/Headless.h"
#include "win32/Shell.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::MapContent;
using fixture::Xyz;
using w32::headless::DialogDriver;
using Strings = std::vector<std::string>;

namespace {

using Step = std::function<void(DialogDriver&)>;

// What a test needs of each dialog of the family.
struct Kind {
    // name is the dialog template passed to DialogBoxParamA in Run. proc is its dialog procedure.
    const char* name;
    DLGPROC proc;
    // The caption expected on the dialog, which is also the caption of its message boxes.
    const char* caption;
    int list, number, fileName, comment;
    // Three ids, indexed by axis 0..2.
    const int* scale;
    int registerButton, update, remove, moveUp, moveDown, confirm, cancel;
};

// Each Kind is filled in member order, so two ids swapped here would silently drive the wrong
// control.
const Kind kTexture{"IDD_EDIT_TEXTURE",  EditTextureDlgProc,  "編集：テクスチャー", TextureId::List,
                    TextureId::Number,   TextureId::FileName, TextureId::Comment,   TextureId::Scale,
                    TextureId::Register, TextureId::Update,   TextureId::Delete,    TextureId::MoveUp,
                    TextureId::MoveDown, TextureId::Confirm,  TextureId::Cancel};
const Kind kMesh{"IDD_EDIT_MESH",  EditMeshDlgProc, "編集：メッシュ", MeshId::List,     MeshId::Number,
                 MeshId::FileName, MeshId::Comment, MeshId::Scale,    MeshId::Register, MeshId::Update,
                 MeshId::Delete,   MeshId::MoveUp,  MeshId::MoveDown, MeshId::Confirm,  MeshId::Cancel};
const Kind kChara{"IDD_EDIT_CHARA",  EditCharaDlgProc, "編集：キャラクタ", CharaId::List,     CharaId::Number,
                  CharaId::FileName, CharaId::Comment, CharaId::Scale,     CharaId::Register, CharaId::Update,
                  CharaId::Delete,   CharaId::MoveUp,  CharaId::MoveDown,  CharaId::Confirm,  CharaId::Cancel};

// Stops at the first zero byte or after size bytes, whichever comes first, so a record field
// filled without a terminator is read without running past it.
std::string Field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Only the first count records are read, count being the header's table count; slots beyond it are
// never looked at.
template <typename Entry> Strings FileNames(const Entry* records, int16_t count)
{
    Strings names;
    for (int i = 0; i < count; ++i) names.push_back(Field(records[i].fileName, sizeof records[i].fileName));
    return names;
}
Strings TextureNames(const TslMap& map)
{
    return FileNames(map.textures, map.header.textureCount);
}
Strings MeshNames(const TslMap& map)
{
    return FileNames(map.meshes, map.header.meshCount);
}
Strings CharaNames(const TslMap& map)
{
    return FileNames(map.charas, map.header.charaCount);
}

// The table numbers of the objects of kind, cell by cell in grid order.
std::vector<int> ObjectNumbers(const TslMap& map, int16_t kind)
{
    std::vector<int> numbers;
    // The grid is walked as one running index. cell / mapSize[0] picks the row and cell %
    // mapSize[0] the column, so on a 2 by 1 grid cells 0 and 1 are grid[0][0] and grid[0][1].
    for (int cell = 0; cell < map.header.mapSize[0] * map.header.mapSize[2]; ++cell) {
        const TslBlock& block = map.grid[cell / map.header.mapSize[0]][cell % map.header.mapSize[0]];
        for (int k = 0; k < block.count; ++k) {
            const TslBlockObject& o = block.objects[k];
            if (o.kind != kind) continue;
            // The table number comes from the field matching kind; every kind other than mesh and
            // character is read as a texture number.
            numbers.push_back(kind == TslKind::MESH    ? o.mesh.meshNo
                              : kind == TslKind::CHARA ? o.chara.charaNo
                                                       : o.texture.textureNo);
        }
    }
    return numbers;
}

// The undo ring: its counters and every slot's content.
struct UndoRingState {
    // Copies of g_UndoPos, g_UndoDepth and g_RedoCount.
    int32_t pos, depth, redo;
    std::vector<std::vector<uint8_t>> slots;
    // The defaulted comparison checks the three counters and every slot's bytes, so a test can
    // prove the ring did not change at all.
    bool operator==(const UndoRingState&) const = default;
};
UndoRingState UndoRingNow()
{
    // Slots are recorded through MapContent, so equal states mean equal map contents, not equal
    // pointers.
    UndoRingState state{g_UndoPos, g_UndoDepth, g_RedoCount, {}};
    for (const TslDx8MapRecord& slot : g_UndoMaps) state.slots.push_back(MapContent(slot));
    return state;
}

// The editor's state around a dialog: g_Map holds the test's map and the undo ring starts from it, g_FilePath is
// empty, help pages are recorded instead of opened. Dialogs run owned by no window, one step per wait.
class AssetDialogs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The current map, the working copy and every undo slot are initialised before each test,
        // so TearDown can delete them whatever the test left behind.
        g_App.TslDx8_Map_Init(&g_Map);
        g_App.TslDx8_Map_Init(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
        // An empty path marks a map without a file; the confirm test expects its first byte to
        // become 1 once the map is edited.
        g_FilePath[0] = '\0';
        folder_.Write("tsl.html", std::string("<html></html>"));
        std::snprintf(g_HelpPath, sizeof g_HelpPath, "%s", folder_.File("tsl.hlp").c_str());
        // Only the part after the last slash is recorded, so a topic shows up as "tsl.html#61000",
        // the form the help test compares against.
        w32::SetUriOpener([this](const std::string& uri, const std::string&) {
            help_.push_back(uri.substr(uri.rfind('/') + 1));
            return true;
        });
        // A stall fails the test and quits the message loop with -1, so a test with too few steps
        // ends instead of hanging.
        bench.OnStall(
            [] {
                ADD_FAILURE() << "the dialog waits for a step the test did not give";
                PostQuitMessage(-1);
            },
            2000);
    }
    void TearDown() override
    {
        // The opener is cleared first, since its lambda captures this fixture and help_ dies with
        // it; the maps and undo records are freed afterwards.
        w32::SetUriOpener({});
        g_App.TslDx8_Map_Delete(&g_Map);
        g_App.TslDx8_Map_Delete(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
    }

    void SetMap(const fixture::OwnedMap& map)
    {
        // The undo history is reset from the copied map, so every test's ring starts from the map
        // it set. A failed copy ends the test.
        ASSERT_TRUE(Tsl_Func_Copy(&g_Map, map.get()));
        ResetUndoHistory();
    }

    // Runs the dialog; each step works it once it waits (steps that answer a message box run inside the box).
    void Run(const Kind& kind, std::vector<Step> steps)
    {
        // All steps are queued before the dialog opens. Each runs when the dialog next waits, with
        // a driver for the dialog current at that moment.
        for (Step& step : steps)
            bench.Then([this, step = std::move(step)] {
                DialogDriver d = bench.Dialog();
                step(d);
            });
        // This blocks until a step ends the dialog. The dialog must end with 0, and every queued
        // step must have been used.
        EXPECT_EQ(DialogBoxParamA(w32::ProgramInstance(), kind.name, nullptr, kind.proc, 0), 0);
        EXPECT_EQ(bench.StepsLeft(), 0u);
    }

    // The last message box seen, answered with button.
    w32::headless::SeenMessageBox Answer(int button)
    {
        // The boxes are read before answering, so the record returned is the box just answered.
        // With no box seen the test fails and gets an empty record.
        const auto boxes = bench.MessageBoxes();
        EXPECT_FALSE(boxes.empty());
        EXPECT_TRUE(bench.AnswerMessageBox(button));
        return boxes.empty() ? w32::headless::SeenMessageBox{} : boxes.back();
    }

    w32::headless::Bench bench;
    fixture::TempFolder folder_;
    // Members are built in declaration order, so the temporary folder exists before it becomes the
    // current folder. Relative names the dialogs store, such as ".\gone.file", are therefore
    // looked up inside it.
    fixture::CurrentFolder current_{folder_.Path()};
    // The help entries opened, in order; the help test clears it before each press.
    Strings help_;
};

// The three tables, with objects using their records.
fixture::OwnedMap ThreeOfEach()
{
    // Three records in each table on a 2 by 1 grid. Cell (0,0) holds quads on textures 0 and 2,
    // mesh 0 and a character on record 2. Cell (1,0) holds quads on textures 1 and 2 and meshes 1
    // and 2. Read in grid order, the texture numbers are {0, 2, 1, 2} and the mesh numbers {0, 1,
    // 2}.
    return MapBuilder()
        .Size(2, 1)
        .Header([](TslMapHeader& h) {
            h.meshScale[0] = 100, h.meshScale[1] = 50, h.meshScale[2] = 25;
            h.charaScale[0] = 2, h.charaScale[1] = 3, h.charaScale[2] = 4;
        })
        .Texture("a.bmp")
        .Texture("b.bmp", 2.0)
        .Texture("c.bmp")
        .Mesh("a.x", {1, 2, 3}, {40, 50, 60})
        .Mesh("b.x")
        .Mesh("c.x")
        .Chara("a.mrl", "code")
        .Chara("b.mrl")
        .Chara("c.mrl")
        .Add(0, 0, fixture::FloorQuad(0))
        .Add(0, 0, fixture::FloorQuad(2))
        .Add(1, 0, fixture::FloorQuad(1))
        .Add(1, 0, fixture::FloorQuad(2))
        .Add(0, 0, fixture::MeshObject(0))
        .Add(1, 0, fixture::MeshObject(1))
        .Add(1, 0, fixture::MeshObject(2))
        .Add(0, 0, fixture::CharaObject(2, "walk"))
        .Build();
}

TEST_F(AssetDialogs, OpeningListsTheTableInIndexOrderWithTheFirstSelectedAndTheFieldsCleared)
{
    MapBuilder builder;
    // Eleven records, so that index 10 has two digits. Each list line is the number right-aligned
    // in six places, a full-width bar, the name and the comment in brackets.
    for (int i = 0; i < 11; ++i) builder.Texture(("t" + std::to_string(i) + ".bmp").c_str());
    fixture::OwnedMap map = builder.Build();
    // Only record 10 gets a comment, which shows the brackets are filled from the comment field.
    std::strcpy(map->textures[10].comment, "壁");
    SetMap(map);
    Run(kTexture, {[&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), "編集：テクスチャー");
            const Strings items = d.Items(TextureId::List);
            ASSERT_EQ(items.size(), 11u); // sorted by bytes: "     9" before "    10"
            EXPECT_EQ(items[0], "     0｜t0.bmp ()");
            EXPECT_EQ(items[9], "     9｜t9.bmp ()");
            EXPECT_EQ(items[10], "    10｜t10.bmp (壁)");
            EXPECT_EQ(d.Selection(TextureId::List), 0);
            EXPECT_FALSE(d.Enabled(TextureId::MoveUp));
            EXPECT_TRUE(d.Enabled(TextureId::MoveDown));
            EXPECT_TRUE(d.Enabled(TextureId::Delete));
            EXPECT_FALSE(d.Enabled(TextureId::Update));
            EXPECT_EQ(d.Text(TextureId::Number), "");
            EXPECT_EQ(d.Text(TextureId::FileName), "");
            // Texture scale fields open at 1 on every axis, shown with six decimals.
            for (int id : TextureId::Scale) EXPECT_EQ(d.Text(id), "1.000000");
            d.Click(TextureId::Cancel);
        }});

    // Mesh and character scales come from the header; an empty table selects nothing and offers no button.
    SetMap(MapBuilder()
               .Header([](TslMapHeader& h) {
                   // 0.5 and -3 check that fractions and signs come through the six-decimal
                   // display.
                   h.meshScale[0] = 100, h.meshScale[1] = 0.5, h.meshScale[2] = -3;
                   h.charaScale[0] = 2, h.charaScale[1] = 3, h.charaScale[2] = 4;
               })
               .Build());
    // The mesh and character dialogs also have blocking centre and size fields, so each case
    // carries their id arrays.
    const struct {
        const Kind& kind;
        Strings scales;
        const int* centre;
        const int* size;
    } cases[] = {{kMesh, {"100.000000", "0.500000", "-3.000000"}, MeshId::BlockingCentre, MeshId::BlockingSize},
                 {kChara, {"2.000000", "3.000000", "4.000000"}, CharaId::BlockingCentre, CharaId::BlockingSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        // The step holds the case by reference. Run does not return until the dialog has ended,
        // all within this iteration.
        Run(c.kind, {[&](DialogDriver& d) {
                EXPECT_EQ(d.Caption(), c.kind.caption);
                EXPECT_TRUE(d.Items(c.kind.list).empty());
                EXPECT_EQ(d.Selection(c.kind.list), -1);
                for (int id : {c.kind.moveUp, c.kind.moveDown, c.kind.remove, c.kind.update})
                    EXPECT_FALSE(d.Enabled(id)) << id;
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_EQ(d.Text(c.kind.scale[axis]), c.scales[axis]);
                    EXPECT_EQ(d.Text(c.centre[axis]), "0");
                    EXPECT_EQ(d.Text(c.size[axis]), "0");
                }
                d.Click(c.kind.cancel);
            }});
    }
}

TEST_F(AssetDialogs, RegisterBuildsTheRecordFromTheTypedValuesAndKeepsTheUserCode)
{
    SetMap(MapBuilder().Build());
    const TslCharaEntry* records = nullptr;
    Run(kChara, {[&](DialogDriver& d) {
                     EXPECT_TRUE(d.Type(CharaId::FileName, "hero.mrl"));
                     EXPECT_TRUE(d.Type(CharaId::UserCode, "abc"));
                     // Each field is cleared before typing, because the scale fields open with
                     // "1.000000" and the blocking fields with "0".
                     const char* scales[] = {"1.5", "-2", "0.25"};
                     const char* centre[] = {"-3", "4", "70000"}; // 70000 keeps its low 16 bits: 4464
                     const char* size[] = {"10", "x", ""};        // not numbers: 0
                     for (int axis = 0; axis < 3; ++axis) {
                         d.ClearText(CharaId::Scale[axis]);
                         d.ClearText(CharaId::BlockingCentre[axis]);
                         d.ClearText(CharaId::BlockingSize[axis]);
                         EXPECT_TRUE(d.Type(CharaId::Scale[axis], scales[axis]));
                         // Type's result is not checked for the blocking fields; only the stored
                         // values are compared.
                         d.Type(CharaId::BlockingCentre[axis], centre[axis]);
                         d.Type(CharaId::BlockingSize[axis], size[axis]);
                     }
                     EXPECT_TRUE(d.Type(CharaId::Comment, "主人公"));
                     d.Click(CharaId::Register);
                 },
                 [&](DialogDriver& d) {
                     // Register writes to the working copy g_WorkMap, the table the dialog edits.
                     // g_Map changes only on confirm.
                     ASSERT_EQ(g_WorkMap.header.charaCount, 1);
                     records = g_WorkMap.charas;
                     const TslCharaEntry& r = records[0];
                     EXPECT_STREQ(r.fileName, ".\\hero.mrl");
                     EXPECT_STREQ(r.userCode, "abc");
                     EXPECT_STREQ(r.comment, "主人公");
                     EXPECT_EQ(r.defaultScale[0], 1.5);
                     EXPECT_EQ(r.defaultScale[1], -2.0);
                     EXPECT_EQ(r.defaultScale[2], 0.25);
                     EXPECT_EQ(r.defaultBlockingCentre[0], -3);
                     EXPECT_EQ(r.defaultBlockingCentre[1], 4);
                     EXPECT_EQ(r.defaultBlockingCentre[2], 4464);
                     EXPECT_EQ(r.defaultBlockingSize[0], 10);
                     EXPECT_EQ(r.defaultBlockingSize[1], 0);
                     EXPECT_EQ(r.defaultBlockingSize[2], 0);
                     // The stored name, with its ".\" prefix, is what the list shows.
                     EXPECT_EQ(d.Items(CharaId::List), Strings{"     0｜.\\hero.mrl (主人公)"});
                     EXPECT_EQ(d.Selection(CharaId::List), 0);
                     EXPECT_FALSE(d.Enabled(CharaId::Update));
                     EXPECT_TRUE(d.Enabled(CharaId::Delete));
                     // Cleared, but the user code stays for the next file of the same owner.
                     EXPECT_EQ(d.Text(CharaId::FileName), "");
                     EXPECT_EQ(d.Text(CharaId::Comment), "");
                     EXPECT_EQ(d.Text(CharaId::Scale[0]), "1.000000");
                     EXPECT_EQ(d.Text(CharaId::BlockingCentre[2]), "0");
                     EXPECT_EQ(d.Text(CharaId::UserCode), "abc");
                     EXPECT_TRUE(d.Type(CharaId::FileName, "sub/two.mrl"));
                     d.Click(CharaId::Register);
                 },
                 [&](DialogDriver& d) {
                     // "sub/two.mrl" contains a slash, so it gets no ".\" prefix. The second
                     // record still takes the user code left in the field.
                     ASSERT_EQ(CharaNames(g_WorkMap), (Strings{".\\hero.mrl", "sub/two.mrl"}));
                     EXPECT_STREQ(g_WorkMap.charas[1].userCode, "abc");
                     EXPECT_EQ(d.Selection(CharaId::List), 1); // the new last record
                     EXPECT_TRUE(d.Enabled(CharaId::MoveUp));
                     EXPECT_FALSE(d.Enabled(CharaId::MoveDown));
                     d.Click(CharaId::Cancel);
                 }});
}

TEST_F(AssetDialogs, ATypedNameGetsDotBackslashOnlyWithoutAFolderAndIsNeverCut)
{
    // n61 plus the two bytes of ".\" makes 63 bytes, the most the field holds; n62 would need 64.
    // folder63 is "d", a backslash and 61 bytes, 63 in all, and needs no prefix because it has a
    // folder.
    const std::string n61(61, 'n'), n62(62, 'n'), folder63 = "d\\" + std::string(61, 'f');
    const struct {
        const char* what;
        std::string typed;
        std::string stored; // "": refused with the message
        std::string message;
    } cases[] = {
        {"a bare name", "tex01.bmp", ".\\tex01.bmp", ""},
        {"a backslash", "maps\\tex.bmp", "maps\\tex.bmp", ""},
        {"a slash", "maps/tex.bmp", "maps/tex.bmp", ""},
        {"an absolute name", "/data/tex.bmp", "/data/tex.bmp", ""},
        {"a trail byte 0x5C is no separator", "表.bmp", ".\\表.bmp", ""},
        {"61 bytes fit behind .\\", n61, ".\\" + n61, ""},
        {"62 bytes do not", n62, "", "ファイル名が長すぎます。(" + n62 + ")"},
        {"63 bytes with a folder", folder63, folder63, ""},
        {"empty", "", "", "ファイル名が指定されていません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetMap(MapBuilder().Build());
        const size_t boxes = bench.MessageBoxes().size();
        std::vector<Step> steps = {[&](DialogDriver& d) {
            EXPECT_TRUE(d.Type(TextureId::FileName, c.typed));
            // Typing 64 - size more bytes would make 64 in all, one past the edit's limit, so Type
            // reports a refusal. The field is then cleared and the case's text typed again.
            EXPECT_FALSE(d.Type(TextureId::FileName, std::string(64 - c.typed.size(), 'x'))); // 63 bytes at most
            d.ClearText(TextureId::FileName);
            d.Type(TextureId::FileName, c.typed);
            d.Click(TextureId::Register);
        }};
        // Only refused names get a step for the message box. The box is answered while the dialog
        // waits inside it, before the next step looks at the table.
        if (!c.message.empty())
            steps.push_back([&](DialogDriver&) {
                const auto box = Answer(IDOK);
                EXPECT_EQ(box.text, c.message);
                EXPECT_EQ(box.caption, "編集：テクスチャー");
                // An empty name is shown as an error (MB_ICONERROR), a name that is too long as a
                // warning.
                EXPECT_EQ(box.type, c.typed.empty() ? UINT(MB_OK | MB_ICONERROR) : UINT(MB_OK | MB_ICONWARNING));
            });
        steps.push_back([&](DialogDriver& d) {
            EXPECT_EQ(TextureNames(g_WorkMap), c.stored.empty() ? Strings{} : Strings{c.stored});
            EXPECT_EQ(d.Text(TextureId::FileName), c.stored.empty() ? c.typed : ""); // a refusal keeps the text
            d.Click(TextureId::Cancel);
        });
        Run(kTexture, std::move(steps));
        // Each refused case adds exactly one box, counted from before the case.
        EXPECT_EQ(bench.MessageBoxes().size(), boxes + (c.message.empty() ? 0 : 1));
    }
}

TEST_F(AssetDialogs, ADoubleClickShowsTheRecordAndUpdateReplacesItKeepingTheFields)
{
    SetMap(ThreeOfEach());
    // The double click is its own step, so its effect on the fields is seen once the dialog has
    // handled it.
    Run(kMesh, {[&](DialogDriver& d) { d.DoubleClick(MeshId::List, 0); },
                [&](DialogDriver& d) {
                    EXPECT_TRUE(d.Enabled(MeshId::Update));
                    EXPECT_EQ(d.Text(MeshId::Number), "0");
                    EXPECT_EQ(d.Text(MeshId::FileName), "a.x");
                    EXPECT_EQ(d.Text(MeshId::Scale[1]), "50.000000");
                    EXPECT_EQ(d.Text(MeshId::BlockingCentre[2]), "3");
                    EXPECT_EQ(d.Text(MeshId::BlockingSize[0]), "40");
                    d.Select(MeshId::List, 2); // a selection change leaves the fields and update alone
                },
                [&](DialogDriver& d) {
                    EXPECT_TRUE(d.Enabled(MeshId::Update));
                    EXPECT_FALSE(d.Enabled(MeshId::MoveDown));
                    EXPECT_EQ(d.Text(MeshId::FileName), "a.x");
                    d.ClearText(MeshId::BlockingSize[1]);
                    d.Type(MeshId::BlockingSize[1], "-7");
                    d.Type(MeshId::Comment, "箱");
                    d.Click(MeshId::Update); // goes to the selected record, 2
                },
                [&](DialogDriver& d) {
                    // The name shown had no folder: it comes back with ".\".
                    EXPECT_EQ(MeshNames(g_WorkMap), (Strings{"a.x", "b.x", ".\\a.x"}));
                    const TslMeshEntry& r = g_WorkMap.meshes[2];
                    EXPECT_STREQ(r.comment, "箱");
                    // Fields left alone keep what the double click showed: scale 100 and blocking
                    // centre 2 on axis 1, both from record 0.
                    EXPECT_EQ(r.defaultScale[0], 100.0);
                    EXPECT_EQ(r.defaultBlockingCentre[1], 2);
                    EXPECT_EQ(r.defaultBlockingSize[1], -7);
                    EXPECT_EQ(d.Items(MeshId::List)[2], "     2｜.\\a.x (箱)");
                    EXPECT_EQ(d.Selection(MeshId::List), 2);
                    // After update the fields still show what was typed, and update stays enabled
                    // for another change.
                    EXPECT_EQ(d.Text(MeshId::FileName), "a.x");
                    EXPECT_EQ(d.Text(MeshId::Comment), "箱");
                    EXPECT_TRUE(d.Enabled(MeshId::Update));
                    d.Click(MeshId::Cancel);
                }});
}

// Update over the record shown: what the fields still show of it keeps its exact value (scales the six decimals
// cannot carry, a name without folder, texts without a terminator); an edited field is read.
TEST_F(AssetDialogs, UpdateKeepsWhatTheUserLeftAsShown)
{
    SetMap(ThreeOfEach());
    TslCharaEntry& shown = g_Map.charas[1];
    std::memcpy(shown.userCode, "0123456789abcdef", 16); // no terminator: longer than a typed code
    std::memcpy(shown.comment, "comment of 16 b.", 16);
    // 1/3, -0.1 and 2e-7 cannot be written exactly with six decimals; 2e-7 even shows as
    // "0.000000".
    shown.defaultScale[0] = 1.0 / 3, shown.defaultScale[1] = -0.1, shown.defaultScale[2] = 2e-7;
    const TslCharaEntry before = shown;
    Run(kChara,
        {[&](DialogDriver& d) { d.DoubleClick(CharaId::List, 1); }, [&](DialogDriver& d) { d.Click(CharaId::Update); },
         [&](DialogDriver& d) {
             // The whole record is compared with memcmp, so every byte must match, including any
             // padding.
             EXPECT_EQ(std::memcmp(&g_WorkMap.charas[1], &before, sizeof before), 0);
             d.ClearText(CharaId::Scale[2]);
             d.Type(CharaId::Scale[2], "0.5");
             d.Click(CharaId::Update);
         },
         [&](DialogDriver& d) {
             // Only scale 2 was edited, so it is the one field that may differ from before.
             TslCharaEntry expected = before;
             expected.defaultScale[2] = 0.5;
             EXPECT_EQ(std::memcmp(&g_WorkMap.charas[1], &expected, sizeof expected), 0);
             d.Click(CharaId::Cancel);
         }});
}

TEST_F(AssetDialogs, DeleteAsksFirstAndYesRemovesTheRecordWithTheObjectsUsingIt)
{
    SetMap(ThreeOfEach());
    Run(kTexture, {[&](DialogDriver& d) {
                       // The double click on record 2 enables update, so the later checks can see
                       // a deletion turn it off again.
                       d.DoubleClick(TextureId::List, 2);
                       d.Click(TextureId::Delete);
                   },
                   [&](DialogDriver&) {
                       // No is answered first, to check that refusing the question changes
                       // nothing.
                       const auto box = Answer(IDNO);
                       EXPECT_EQ(box.text, "このオブジェクトを使っているブロックアイテムを削除しますか？");
                       EXPECT_EQ(box.caption, "編集：テクスチャー");
                       EXPECT_EQ(box.type, UINT(MB_YESNO | MB_ICONWARNING));
                   },
                   [&](DialogDriver& d) {
                       EXPECT_EQ(TextureNames(g_WorkMap), (Strings{"a.bmp", "b.bmp", "c.bmp"})); // No keeps everything
                       EXPECT_EQ(ObjectNumbers(g_WorkMap, TslKind::TEXTURE), (std::vector<int>{0, 2, 1, 2}));
                       EXPECT_TRUE(d.Enabled(TextureId::Update));
                       d.Click(TextureId::Delete);
                   },
                   [&](DialogDriver&) { Answer(IDYES); },
                   [&](DialogDriver& d) {
                       EXPECT_EQ(TextureNames(g_WorkMap), (Strings{"a.bmp", "b.bmp"}));
                       // Deleting texture 2 takes both quads that used it, leaving {0, 1} in grid
                       // order.
                       EXPECT_EQ(ObjectNumbers(g_WorkMap, TslKind::TEXTURE), (std::vector<int>{0, 1}));
                       EXPECT_EQ(d.Selection(TextureId::List), 1); // the last record went: the one before it
                       EXPECT_EQ(d.Text(TextureId::FileName), "");
                       EXPECT_FALSE(d.Enabled(TextureId::Update));
                       d.Select(TextureId::List, 0);
                       d.Click(TextureId::Delete);
                   },
                   [&](DialogDriver&) { Answer(IDYES); },
                   [&](DialogDriver& d) {
                       EXPECT_EQ(TextureNames(g_WorkMap), Strings{"b.bmp"});
                       // Deleting record 0 removes the quad that used it. The quad on old record 1
                       // is renumbered to 0.
                       EXPECT_EQ(ObjectNumbers(g_WorkMap, TslKind::TEXTURE), std::vector<int>{0}); // renumbered
                       EXPECT_EQ(d.Items(TextureId::List), Strings{"     0｜b.bmp ()"});
                       EXPECT_EQ(d.Selection(TextureId::List), 0);
                       d.Click(TextureId::Delete);
                   },
                   [&](DialogDriver&) { Answer(IDYES); },
                   [&](DialogDriver& d) {
                       // Deleting the only record leaves an empty list with no selection, and
                       // delete and the move buttons disabled.
                       EXPECT_TRUE(d.Items(TextureId::List).empty());
                       EXPECT_EQ(d.Selection(TextureId::List), -1);
                       EXPECT_FALSE(d.Enabled(TextureId::Delete));
                       EXPECT_FALSE(d.Enabled(TextureId::MoveDown));
                       EXPECT_TRUE(ObjectNumbers(g_WorkMap, TslKind::TEXTURE).empty());
                       EXPECT_EQ(MeshNames(g_WorkMap).size(), 3u); // other tables untouched
                       d.Click(TextureId::Cancel);
                   }});
}

TEST_F(AssetDialogs, MovesCarryTheSelectionAndRenumberTheObjects)
{
    SetMap(ThreeOfEach());
    // Opening selects record 0, so the first MoveDown swaps records 0 and 1.
    Run(kMesh, {[&](DialogDriver& d) { d.Click(MeshId::MoveDown); },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap), (Strings{"b.x", "a.x", "c.x"}));
                    // The objects follow their records: the mesh object on a.x now reads 1 and the
                    // one on b.x reads 0.
                    EXPECT_EQ(ObjectNumbers(g_WorkMap, TslKind::MESH), (std::vector<int>{1, 0, 2}));
                    EXPECT_EQ(d.Selection(MeshId::List), 1);
                    EXPECT_TRUE(d.Enabled(MeshId::MoveUp));
                    EXPECT_TRUE(d.Enabled(MeshId::MoveDown));
                    d.Click(MeshId::MoveDown);
                },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap), (Strings{"b.x", "c.x", "a.x"}));
                    EXPECT_EQ(d.Items(MeshId::List)[2], "     2｜a.x ()");
                    EXPECT_EQ(d.Selection(MeshId::List), 2);
                    EXPECT_FALSE(d.Enabled(MeshId::MoveDown));
                    d.Click(MeshId::MoveUp);
                },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap), (Strings{"b.x", "a.x", "c.x"}));
                    EXPECT_EQ(d.Selection(MeshId::List), 1);
                    // No selection (the program's own change): the moves and delete ask for one.
                    SendDlgItemMessageA(d.Handle(), MeshId::List, LB_SETCURSEL, WPARAM(-1), 0);
                    // The double-click notification is sent straight to the dialog, with the
                    // list's handle, while nothing is selected.
                    SendMessageA(d.Handle(), WM_COMMAND, MAKEWPARAM(MeshId::List, LBN_DBLCLK),
                                 reinterpret_cast<LPARAM>(d.Item(MeshId::List)));
                    EXPECT_EQ(d.Text(MeshId::Number), ""); // a double click on no item shows nothing
                    EXPECT_FALSE(d.Enabled(MeshId::Update));
                    d.Click(MeshId::MoveUp);
                },
                [&](DialogDriver&) {
                    const auto box = Answer(IDOK);
                    EXPECT_EQ(box.text, "一覧からアイテムを指定してください。");
                    EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
                },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap), (Strings{"b.x", "a.x", "c.x"}));
                    // Delete with no selection gives the same message as a move and removes
                    // nothing.
                    d.Click(MeshId::Delete);
                },
                [&](DialogDriver&) { EXPECT_EQ(Answer(IDOK).text, "一覧からアイテムを指定してください。"); },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap).size(), 3u);
                    d.Click(MeshId::Cancel);
                }});
}

TEST_F(AssetDialogs, DroppedFilesAreAppendedInDropOrderWithTheValuesInTheFields)
{
    SetMap(ThreeOfEach());
    const Strings dropped = {"/maps/z.mrl", "/maps/y.mrl", "rel\\x.mrl"};
    Run(kChara, {[&](DialogDriver& d) {
                     d.DoubleClick(CharaId::List, 0); // shows "a.mrl" with user code "code"
                 },
                 [&](DialogDriver& d) {
                     d.ClearText(CharaId::Scale[1]);
                     d.Type(CharaId::Scale[1], "9.5");
                     d.ClearText(CharaId::BlockingSize[2]);
                     d.Type(CharaId::BlockingSize[2], "-8");
                     // Each dropped file takes the values now in the fields, whether edited or as
                     // shown, including the user code the double click filled in.
                     d.DropFiles(CharaId::List, dropped);
                 },
                 [&](DialogDriver& d) {
                     ASSERT_EQ(CharaNames(g_WorkMap),
                               (Strings{"a.mrl", "b.mrl", "c.mrl", "/maps/z.mrl", "/maps/y.mrl", "rel\\x.mrl"}));
                     for (int i = 3; i < 6; ++i) {
                         const TslCharaEntry& r = g_WorkMap.charas[i];
                         EXPECT_STREQ(r.userCode, "code");
                         EXPECT_EQ(r.defaultScale[1], 9.5);
                         EXPECT_EQ(r.defaultBlockingSize[2], -8);
                     }
                     // The selection moves to the last record added, index 5.
                     EXPECT_EQ(d.Selection(CharaId::List), 5);
                     EXPECT_EQ(d.Items(CharaId::List)[3], "     3｜/maps/z.mrl ()");
                     EXPECT_EQ(d.Text(CharaId::FileName), "a.mrl"); // fields and update stay
                     EXPECT_TRUE(d.Enabled(CharaId::Update));
                     // The second name is 1 + 63 + 4 = 68 bytes, too long for the field. The whole
                     // drop is refused, /ok.mrl included.
                     d.DropFiles(CharaId::List, {"/ok.mrl", "/" + std::string(63, 'l') + ".mrl"});
                 },
                 [&](DialogDriver&) {
                     const auto box = Answer(IDOK);
                     EXPECT_EQ(box.text, "ファイル名が長すぎます。(/" + std::string(63, 'l') + ".mrl)");
                     EXPECT_EQ(box.caption, "編集：キャラクタ");
                 },
                 [&](DialogDriver& d) {
                     EXPECT_EQ(CharaNames(g_WorkMap).size(), 6u); // nothing of that drop was added
                     d.Click(CharaId::Cancel);
                 }});
}

TEST_F(AssetDialogs, BrowsePutsTheChosenPathInTheFieldAndRegisterStoresItAsChosen)
{
    const std::string mesh = folder_.Write("models/box.x", std::string("xof "));
    // A 70-character folder makes the chosen path too long for the name field.
    const std::string deep = folder_.Write(std::string(70, 'd') + "/box.x", std::string("xof "));
    SetMap(MapBuilder().Build());
    Run(kMesh, {[&](DialogDriver& d) { d.Click(MeshId::Browse); },
                [&](DialogDriver&) { EXPECT_TRUE(bench.AnswerFileChooser(mesh)); },
                [&](DialogDriver& d) {
                    // The chooser just answered is the last one recorded.
                    const auto chooser = bench.FileChoosers().back();
                    EXPECT_FALSE(chooser.save);
                    EXPECT_EQ(chooser.owner, d.Handle());
                    EXPECT_EQ(chooser.title, "Xファイル読込");
                    ASSERT_EQ(chooser.filters.size(), 1u);
                    EXPECT_EQ(chooser.filters[0].description, "*.x");
                    EXPECT_EQ(chooser.filters[0].patterns, Strings{"*.x"});
                    EXPECT_EQ(d.Text(MeshId::FileName), mesh);
                    d.Click(MeshId::Register);
                },
                [&](DialogDriver& d) {
                    EXPECT_EQ(MeshNames(g_WorkMap), Strings{mesh}); // absolute: no ".\"
                    // Text already in the field is what a refused or cancelled choice must leave.
                    d.Type(MeshId::FileName, "typed.x");
                    d.Click(MeshId::Browse);
                },
                [&](DialogDriver&) { EXPECT_TRUE(bench.AnswerFileChooser(deep)); },
                [&](DialogDriver&) {
                    const auto box = Answer(IDOK);
                    EXPECT_EQ(box.text, "ファイル名が長すぎます。(" + deep + ")");
                    EXPECT_EQ(box.caption, "編集：メッシュ");
                },
                [&](DialogDriver& d) {
                    EXPECT_EQ(d.Text(MeshId::FileName), "typed.x"); // refused: the field keeps its text
                    d.Click(MeshId::Browse);
                },
                [&](DialogDriver&) { EXPECT_TRUE(bench.CancelChooser()); },
                [&](DialogDriver& d) {
                    EXPECT_EQ(d.Text(MeshId::FileName), "typed.x");
                    EXPECT_EQ(MeshNames(g_WorkMap).size(), 1u);
                    d.Click(MeshId::Cancel);
                }});

    // The other two dialogs' choosers.
    const struct {
        const Kind& kind;
        int browse;
        const char* title;
        const char* description;
        const char* pattern;
    } cases[] = {{kTexture, TextureId::Browse, "画像ファイル読込", "*.bmp;*.dds", "*.bmp"},
                 {kChara, CharaId::Browse, "Mrlファイル読込", "Mrlファイル(*.mrl)", "*.mrl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        Run(c.kind, {[&](DialogDriver& d) { d.Click(c.browse); },
                     [&](DialogDriver&) {
                         const auto chooser = bench.FileChoosers().back();
                         EXPECT_EQ(chooser.title, c.title);
                         ASSERT_EQ(chooser.filters.size(), 1u);
                         EXPECT_EQ(chooser.filters[0].description, c.description);
                         EXPECT_EQ(chooser.filters[0].patterns.at(0), c.pattern);
                         bench.CancelChooser();
                     },
                     [&](DialogDriver& d) { d.Click(c.kind.cancel); }});
    }
}

TEST_F(AssetDialogs, AFullTableTakesNoMore)
{
    MapBuilder builder;
    // The table is filled to TslDx8Edit::MaxCount records before the dialog opens.
    for (int i = 0; i < TslDx8Edit::MaxCount; ++i) builder.Mesh("m.x");
    SetMap(builder.Build());
    const std::string full = "これ以上追加できません。(上限 32767 件)";
    Run(kMesh, {[&](DialogDriver& d) {
                    d.Type(MeshId::FileName, "one.x");
                    d.Click(MeshId::Register);
                },
                [&](DialogDriver&) { EXPECT_EQ(Answer(IDOK).text, full); },
                [&](DialogDriver& d) {
                    EXPECT_EQ(g_WorkMap.header.meshCount, TslDx8Edit::MaxCount);
                    // A refused register keeps the typed name in the field.
                    EXPECT_EQ(d.Text(MeshId::FileName), "one.x");
                    // A drop into the full table gets the same message and adds nothing.
                    d.DropFiles(MeshId::List, {"/a.x"});
                },
                [&](DialogDriver&) { EXPECT_EQ(Answer(IDOK).text, full); },
                [&](DialogDriver& d) {
                    EXPECT_EQ(g_WorkMap.header.meshCount, TslDx8Edit::MaxCount);
                    d.Click(MeshId::Cancel);
                }});
}

TEST_F(AssetDialogs, CancelAndTheCloseBoxLeaveTheMapAndTheUndoRingAsTheyWereAndEnterAndEscDoNothing)
{
    // Run once ending with Cancel and once with the close box; both must leave g_Map, the undo
    // ring and the file path untouched.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "cancel");
        SetMap(ThreeOfEach());
        // Snapshots taken before the dialog, to compare with after it ends.
        const std::vector<uint8_t> before = MapContent(g_Map);
        const UndoRingState ring = UndoRingNow();
        Run(kTexture, {[&](DialogDriver& d) {
                           d.Type(TextureId::FileName, "new.bmp");
                           d.Click(TextureId::Register);
                       },
                       [&](DialogDriver& d) {
                           d.Click(TextureId::MoveUp);
                           // MoveUp left new.bmp at index 2 and c.bmp at 3, so this deletion
                           // removes c.bmp.
                           d.Select(TextureId::List, 3);
                           d.Click(TextureId::Delete);
                       },
                       [&](DialogDriver&) { Answer(IDYES); },
                       [&](DialogDriver& d) {
                           EXPECT_EQ(TextureNames(g_WorkMap), (Strings{"a.bmp", "b.bmp", ".\\new.bmp"}));
                           d.ClearText(TextureId::Comment); // the focus in an edit: Enter is IDOK
                           // Enter and Esc send IDOK and IDCANCEL, which the dialog ignores; the
                           // next step checks it is still open.
                           d.Press(VK_RETURN);
                           d.Press(VK_ESCAPE);
                       },
                       [&](DialogDriver& d) {
                           ASSERT_NE(d.Handle(), nullptr); // still open
                           if (closeBox)
                               d.ClickClose();
                           else
                               d.Click(TextureId::Cancel);
                       }});
        EXPECT_EQ(MapContent(g_Map), before);
        EXPECT_TRUE(UndoRingNow() == ring);
        EXPECT_EQ(g_FilePath[0], 0);
        EXPECT_EQ(g_WorkMap.header.textureCount, 0); // freed
    }
}

TEST_F(AssetDialogs, ConfirmCopiesTheTableBackPushesOneUndoStepAndReportsAssetsThatFail)
{
    const struct {
        const Kind& kind;
        std::function<Strings()> names;
        // The message expected when the confirm cannot load the new record's file.
        std::string message;
    } cases[] = {
        {kTexture, [] { return TextureNames(g_Map); }, "テクスチャファイルの読み込みに失敗しました。(.\\gone.file)"},
        {kMesh, [] { return MeshNames(g_Map); }, "Xファイルの読み込みに失敗しました。(.\\gone.file)"},
        {kChara, [] { return CharaNames(g_Map); }, "-1:キャラファイルの読み込みに失敗しました。(.\\gone.file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        SetMap(MapBuilder().Build());
        g_FilePath[0] = '\0';
        Run(c.kind, {[&](DialogDriver& d) {
                         d.Type(c.kind.fileName, "gone.file");
                         d.Click(c.kind.registerButton);
                         // The confirm runs right after the register. No file named gone.file
                         // exists in the temporary folder, so the load fails and a message box
                         // follows.
                         d.Click(c.kind.confirm);
                     },
                     [&](DialogDriver&) {
                         const auto box = Answer(IDOK);
                         EXPECT_EQ(box.text, c.message);
                         EXPECT_EQ(box.caption, c.kind.caption);
                         EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
                     }});
        EXPECT_EQ(c.names(), Strings{".\\gone.file"}); // kept although it cannot be loaded
        // The confirm still pushes exactly one undo step, and the slot at the ring's position
        // matches the new g_Map.
        EXPECT_EQ(g_UndoDepth, 1);
        EXPECT_EQ(MapContent(g_UndoMaps[g_UndoPos]), MapContent(g_Map));
        EXPECT_EQ(g_FilePath[0], 1); // a new map is marked as edited
        // After the confirm the working copy's tables are empty.
        EXPECT_EQ(g_WorkMap.header.textureCount + g_WorkMap.header.meshCount + g_WorkMap.header.charaCount, 0);
    }
}

// The render thread draws g_Map while the dialog is open and is paused for the whole confirm, the failure message
// included; it runs again once the dialog has ended.
TEST_F(AssetDialogs, TheRenderThreadIsPausedOnlyForTheConfirm)
{
    SetMap(ThreeOfEach());
    // The thread's map is set before the thread starts and cleared only after the thread has
    // ended.
    g_App.threadMap = &g_Map;
    const HANDLE thread = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Waiting for the start makes the pause checks below meaningful.
    g_App.TslDx8_Thread_WaitStarted();
    Run(kMesh, {[&](DialogDriver& d) {
                    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
                    d.Type(MeshId::FileName, "gone.x");
                    d.Click(MeshId::Register);
                },
                [&](DialogDriver& d) {
                    d.Click(MeshId::MoveUp);
                    // A redraw between edits, while the thread is still running.
                    g_App.TslDx8_Thread_Redraw();
                    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused()); // edits of the working copy need no pause
                    d.Click(MeshId::Confirm);
                },
                [&](DialogDriver&) {
                    // The failed load's message box comes up while the thread is still paused.
                    EXPECT_TRUE(g_App.TslDx8_Thread_IsPaused());
                    EXPECT_TRUE(Answer(IDOK).text.starts_with("Xファイルの読み込みに失敗しました。"));
                }});
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
    // Register appended gone.x at 3 and MoveUp took it to 2. The confirm kept it although it
    // cannot be loaded.
    EXPECT_EQ(MeshNames(g_Map), (Strings{"a.x", "b.x", ".\\gone.x", "c.x"}));
    g_App.TslDx8_Thread_Redraw();
    // Quit, then wait on the handle, so the thread has ended before the handle is closed and
    // threadMap cleared.
    g_App.TslDx8_Thread_Quit();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    g_App.threadMap = nullptr;
}

// Help on every control of the three dialogs, as F1 over it asks; 0: no topic.
TEST_F(AssetDialogs, FOneOverAControlOpensItsHelpTopic)
{
    const struct {
        const Kind& kind;
        std::vector<std::pair<int, int>> topics;
    } cases[] = {
        {kTexture,
         {{1124, 61000},
          {1125, 61001},
          {1126, 61002},
          {1127, 61002},
          {1128, 61003},
          {1130, 61003},
          {1131, 61004},
          {1132, 61005},
          {1133, 61006},
          {1134, 61007},
          {1135, 61008},
          {1136, 61009},
          {1137, 61010},
          {1138, 61011}}},
        {kMesh,
         {{1139, 62000},
          {1140, 62001},
          {1141, 62002},
          {1142, 62002},
          {1143, 62003},
          {1158, 62003},
          {1145, 62004},
          {1146, 62005},
          {1159, 62005},
          {1151, 62006},
          {1152, 62007},
          {1153, 62008},
          {1154, 62009},
          {1155, 62010},
          {1156, 62011},
          {1157, 62012}}},
        {kChara,
         {{1160, 63000},
          {1161, 63001},
          {1004, 63002},
          {1006, 63002},
          {1007, 63003},
          {1162, 63004},
          {1164, 63004},
          {1011, 63005},
          {1165, 63006},
          {1170, 63006},
          {1171, 63007},
          {1175, 63008},
          {1172, 63009},
          {1173, 63010},
          {1176, 63011},
          {1174, 0},
          {1177, 63012}}},
    };
    SetMap(MapBuilder().Build());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        std::vector<Step> steps;
        // Each control gets two steps: point at it and press F1, then check what was opened once
        // the dialog waits again.
        for (const auto& [id, topic] : c.topics) {
            steps.push_back([&, id = id](DialogDriver& d) {
                help_.clear();
                d.PointAt(id);
                d.Press(VK_F1);
            });
            steps.push_back([&, id = id, topic = topic](DialogDriver&) {
                // A topic of 0 must open nothing.
                EXPECT_EQ(help_, topic ? Strings{"tsl.html#" + std::to_string(topic)} : Strings{}) << id;
            });
        }
        // The last check is replaced by one that also cancels the dialog. It still compares the
        // last control's topic, which is nonzero in every case.
        steps.back() = [&, last = c.topics.back()](DialogDriver& d) {
            EXPECT_EQ(help_, Strings{"tsl.html#" + std::to_string(last.second)});
            d.Click(c.kind.cancel);
        };
        Run(c.kind, std::move(steps));
    }
}

// Confirm on the software device: the current map's textures are loaded again from its folder.
class AssetDialogsOnDevice : public AssetDialogs {
  protected:
    void SetUp() override
    {
        AssetDialogs::SetUp();
        // The device is created on a 32 by 32 fake window after the base setup. TearDown releases
        // it only after the maps are deleted.
        ASSERT_GE(g_App.TslDx8_Device_Init(window_.Handle()), 0);
    }
    void TearDown() override
    {
        AssetDialogs::TearDown();
        g_App.TslDx8_Device_Release();
    }
    static int TextureWidth(int slot)
    {
        // Returns the top-level width of a slot's texture: 0 for a slot at or past
        // textureSlotCount, an empty slot or a failed query. The tests use it to tell the 2 by 2
        // image from the 4 by 4.
        if (slot >= g_Map.textureSlotCount) return 0;
        D3DSURFACE_DESC desc{};
        IDirect3DTexture8* texture = g_Map.textureSlots[slot].texture;
        return texture && texture->GetLevelDesc(0, &desc) == D3D_OK ? static_cast<int>(desc.Width) : 0;
    }
    d3d8test::FakeWindow window_{32, 32};
};

TEST_F(AssetDialogsOnDevice, ConfirmLoadsTheTexturesAgainFromTheMapsFolder)
{
    fixture::WriteBmp(folder_, "maps/a.bmp", fixture::BmpImage(2, 2, {255, 0, 0}));
    fixture::WriteBmp(folder_, "maps/b.bmp", fixture::BmpImage(4, 4, {0, 255, 0}));
    // The map file lies in maps/, next to both images, and names only a.bmp.
    const std::string map = MapBuilder().Size(1, 1).Texture("a.bmp").Write(folder_, "maps/field.tsl");
    ASSERT_EQ(g_App.TslDx8_Map_Load(&g_Map, map.c_str(), ""), 0);
    ResetUndoHistory();
    // g_FilePath names the loaded file, as opening a map leaves it.
    std::snprintf(g_FilePath, sizeof g_FilePath, "%s", map.c_str());
    Run(kTexture, {[&](DialogDriver& d) {
                       d.Type(TextureId::FileName, "b.bmp");
                       d.Click(TextureId::Register);
                   },
                   [&](DialogDriver& d) {
                       // After MoveUp b.bmp is record 0 and a.bmp record 1, so widths 4 and 2 show
                       // the slots follow the new order.
                       d.Click(TextureId::MoveUp);
                       d.Click(TextureId::Confirm);
                   }});
    EXPECT_TRUE(bench.MessageBoxes().empty());
    ASSERT_EQ(TextureNames(g_Map), (Strings{".\\b.bmp", "a.bmp"}));
    ASSERT_EQ(g_Map.textureSlotCount, 2);
    EXPECT_EQ(TextureWidth(0), 4);
    EXPECT_EQ(TextureWidth(1), 2);
    EXPECT_EQ(g_Map.loaded, 1);
    EXPECT_EQ(g_UndoDepth, 1);
    EXPECT_EQ(std::string(g_FilePath), map); // a saved map keeps its path
}

// A confirm whose copy-back runs out of memory leaves the current map as it was, its textures still loaded, says
// so and keeps the dialog open on the edits: a second confirm with memory to spare takes them.
TEST_F(AssetDialogsOnDevice, AConfirmThatCannotCopyKeepsTheMapAndTheEdits)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer cannot run under an address space limit";
#else
    fixture::WriteBmp(folder_, "maps/a.bmp", fixture::BmpImage(2, 2, {255, 0, 0}));
    fixture::WriteBmp(folder_, "maps/b.bmp", fixture::BmpImage(4, 4, {0, 255, 0}));
    const std::string map = MapBuilder().Size(1, 1).Texture("a.bmp").Write(folder_, "maps/field.tsl");
    ASSERT_EQ(g_App.TslDx8_Map_Load(&g_Map, map.c_str(), ""), 0);
    // A grid of 48 rows of 32767 cells: a copy needs some 37 MB, more than the limit below leaves.
    Tsl_Func_MapDelete(&g_Map);
    // 32767 columns by 48 rows.
    g_Map.header.mapSize[0] = 32767;
    g_Map.header.mapSize[2] = 48;
    ASSERT_TRUE(Tsl_Func_MapCreate(&g_Map));
    ResetUndoHistory();
    // Rows of the copy come from fresh mappings, never from heap space earlier tests freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The limit is saved before anything lowers it, so every later step can restore it.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        d.Type(TextureId::FileName, "b.bmp");
        d.Click(TextureId::Register);
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        ASSERT_EQ(d.Items(TextureId::List).size(), 2u);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        ASSERT_GT(pages, 0);
        // The new limit is the current size (pages times page size) plus 16 << 20 bytes, i.e. 16
        // MiB. That is less than the copy of the large grid needs, and the hard limit stays as it
        // was.
        const rlimit limited{static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(16) << 20), saved.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
        d.Click(TextureId::Confirm);
    });
    bench.Then([&] { // the message box, while the current map is still the old one
        // Restored first, so the checks and the answered box have memory again.
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_EQ(TextureNames(g_Map), Strings{"a.bmp"});
        EXPECT_EQ(TextureWidth(0), 2);
        // The failed confirm pushed no undo step.
        EXPECT_EQ(g_UndoDepth, 0);
        const w32::headless::SeenMessageBox box = Answer(IDOK);
        EXPECT_EQ(box.text, std::string(kCopyBackFailed));
        EXPECT_EQ(box.caption, "編集：テクスチャー");
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_EQ(d.Items(TextureId::List).size(), 2u); // the edits are still there
        d.Click(TextureId::Confirm);
    });
    // The dialog is run directly rather than through Run, so the limit can be set between steps.
    EXPECT_EQ(DialogBoxParamA(w32::ProgramInstance(), kTexture.name, nullptr, kTexture.proc, 0), 0);
    // Restored again after the dialog ends, whichever steps ran.
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(bench.StepsLeft(), 0u);
    // The second confirm, without the limit, takes the edits: b.bmp is appended at 1 and loads as
    // the 4-wide image.
    EXPECT_EQ(TextureNames(g_Map), (Strings{"a.bmp", ".\\b.bmp"}));
    EXPECT_EQ(TextureWidth(1), 4);
    EXPECT_EQ(g_UndoDepth, 1);
#endif
}

} // namespace
