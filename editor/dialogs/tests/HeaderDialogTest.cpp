// The header dialog as its user works it through the headless bench: what it shows, the header it stores from
// typed values, the grid resize, the refused values, confirm and cancel, the BILLBOARD pair and help.

#include "DialogIds.h"
#include "Dialogs.h"
#include "Globals.h"
#include "HeaderControls.h"
#include "MainTimers.h"
#include "UndoRing.h"

#include "FakeControls.h"

#include "MapFixture.h"
#include "TempFolder.h"
#include "win32/Headless.h"
#include "win32/Shell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::MapContent;
using w32::headless::Bench;
using w32::headless::DialogDriver;

namespace {

// The template name that opens the dialog through DialogBoxParamA and that bench replies are keyed
// on; both must use the same name, or the queued reply never runs in the dialog that opens.
constexpr const char* kTemplate = "IDD_EDIT_HEAD";

// Builds a floor quad titled "col,row" so that after a resize a test can read from each object's
// title the cell it was put in and compare it with the cell where it now sits.
TslBlockObject Titled(int col, int row)
{
    TslBlockObject object = fixture::FloorQuad(0);
    // snprintf is bounded by the title field's size, so a long pair would be cut short rather than
    // written past the field.
    std::snprintf(object.title, sizeof object.title, "%d,%d", col, row);
    return object;
}

// Clears the edit and types text; false when a character was refused.
bool Retype(DialogDriver& d, int id, const std::string& text)
{
    // Empties the box first so the typed text replaces what the dialog showed; typing without this
    // appends, which the "-50" plus "5" case uses on purpose.
    d.ClearText(id);
    // Type reports false when any character was refused; the accepted ones stay, so typing "-4"
    // into a digits-only box leaves "4".
    return d.Type(id, text);
}

// The offset of the first byte in which two headers differ; sizeof(TslMapHeader) when none does.
size_t FirstDifference(const TslMapHeader& a, const TslMapHeader& b)
{
    // Headers are compared as raw bytes rather than field by field: NaN fields then match
    // themselves, -0.0 differs from 0.0, and padding or reserved bytes count.
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    // mismatch stops at the first unequal byte: if only byte 5 differs the result is 5, and equal
    // headers run to the end and give sizeof a.
    return static_cast<size_t>(std::mismatch(x, x + sizeof a, y).first - x);
}

// Each test gets a main window, freshly initialised map records and undo slots, and a headless
// bench; the globals the dialog works on persist between tests, so SetUp and TearDown reset them.
class HeaderDialog : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WNDCLASSA cls{}; // each bench starts without classes
        cls.lpfnWndProc = DefWindowProcA;
        cls.hInstance = w32::ProgramInstance();
        cls.lpszClassName = "HeaderTestMain";
        // An ASSERT in SetUp stops the test, so no test runs against a missing window class.
        ASSERT_NE(RegisterClassA(&cls), 0);
        // The dialog opens against g_hInstance and g_hWndMain, so both must be set before any Run.
        g_hInstance = w32::ProgramInstance();
        g_hWndMain = CreateWindowExA(0, "HeaderTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                     g_hInstance, nullptr);
        ASSERT_NE(g_hWndMain, nullptr);
        // Every record the dialog or the undo ring can touch is initialised, so the DeleteRecord
        // calls in TearDown always work on a valid record.
        g_App.TslDx8_Map_Init(&g_Map);
        g_App.TslDx8_Map_Init(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
        // An empty path stands for a map without a file; a confirm turns its first byte into 1,
        // and the tests check that a cancel or a refusal leaves it at 0.
        g_FilePath[0] = 0;
    }
    void TearDown() override
    {
        DestroyWindow(g_hWndMain);
        g_hWndMain = nullptr;
        // Frees what the test or the dialog allocated in the shared globals: the maps, the undo
        // slots, the sort buffer and the copied block.
        g_App.TslDx8_Map_DeleteRecord(&g_Map);
        g_App.TslDx8_Map_DeleteRecord(&g_WorkMap);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
        g_App.TslDx8_SortBuf_Release();
        Tsl_Func_BlockDelete(&g_CopyBlock);
    }

    // g_Map := the map built, with a fresh undo history.
    static void Load(const MapBuilder& map)
    {
        // The built map is owned by the fixture and freed at the end of this scope; Tsl_Func_Copy
        // gives g_Map its own copy.
        const fixture::OwnedMap built = map.Build();
        ASSERT_TRUE(Tsl_Func_Copy(&g_Map, built.get()));
        g_Map.loaded = 1;
        // Starts the undo history from this map, so that undo position and depth before and after
        // a dialog reflect only what the dialog recorded.
        ResetUndoHistory();
    }

    // Opens the dialog as the header command does; reply works it once it is open.
    int Run(std::function<void(DialogDriver&)> reply)
    {
        // The reply must be queued before the modal call, which returns only when the dialog ends;
        // the bench runs it once the kTemplate dialog is open.
        bench.ReplyToDialog(kTemplate, std::move(reply));
        // The value passed to EndDialog; the tests expect 0 for confirm, cancel and the close box
        // alike.
        return static_cast<int>(DialogBoxParamA(g_hInstance, kTemplate, g_hWndMain, EditHeadDlgProc, 0));
    }

    // Opens the dialog, lets edit work it and confirms.
    void Confirm(const std::function<void(DialogDriver&)>& edit)
    {
        // A zero result with no message box means every typed value was accepted; a refusal would
        // show a box and leave the dialog open.
        EXPECT_EQ(Run([&](DialogDriver& d) {
                      edit(d);
                      d.Click(HeadId::Confirm);
                  }),
                  0);
        EXPECT_EQ(bench.MessageBoxes().size(), 0u);
    }

    // Holds the queued replies and steps, the message boxes and colour choosers seen, and the
    // simulated clock for the test's lifetime.
    Bench bench;
};

TEST_F(HeaderDialog, OpeningShowsTheHeaderOfTheMap)
{
    MapBuilder map;
    map.Size(3, 2).UserCode("ab表").Texture("a.bmp").Texture("b.bmp").Mesh("m.x").Header([](TslMapHeader& h) {
        h.cullMode = 1;
        h.axisFlags = 5;
        h.rightHanded = 1;
        h.dispBlocks[0] = 4, h.dispBlocks[1] = 5, h.dispBlocks[2] = 6;
        h.blockSize = 120;
        h.timerMs = 50;
        h.meshScale[0] = 1.5;
        h.charaScale[2] = -0.25;
        h.mapPos[0] = 2, h.mapPos[2] = 1;
        h.mapOffset[0] = 10, h.mapOffset[1] = -20, h.mapOffset[2] = 30;
        h.focusAngleV = 30.9f, h.focusAngleH = 359.5f, h.focusDistance = -12.7f;
        h.waterLevel = -5;
        h.waterDelay = 3;
        h.sortBufSize = 600;
        h.bgTexNo[1] = 1, h.bgTexNo[7] = -1;
        h.bgTexEnable = 0x82;
        h.bgFlags = 0x1004;
        h.bgDiffuse[3] = 0.75;
        h.bgSizeCoef = -70000;
        h.bgPosY = -3;
        h.effectStart = -2;
        h.effectCoef[1] = 0.125;
        h.initObjFlags =
            TslFlag::ENABLE | TslFlag::WATER | TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM | TslFlag::IMAGE_FLIP;
    });
    Load(map);
    // A sort buffer with count 7 lets the SortCount box show the renderer's live count, while
    // SortBufSize shows the header's 600.
    g_App.TslDx8_SortBuf_Create(10);
    g_App.sortBuf.count = 7;

    // Among the expected texts: reals show six decimals, and the focus floats are shown cut toward
    // zero (30.9 as "30", -12.7 as "-12"). waterLevel -5 shows as unsigned 16-bit, 65536 - 5 =
    // 65531. The second MapSize and MapPos boxes show the third array element (mapPos[2] = 1 gives
    // "1"). MeshScale[1] is not set here, so it shows the builder's value.
    Run([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "編集：ヘッダ");
        const std::pair<int, const char*> texts[] = {
            {HeadId::UserCode, "ab表"},
            {HeadId::TextureCount, "2"},
            {HeadId::MeshCount, "1"},
            {HeadId::CharaCount, "0"},
            {HeadId::MapSize[0], "3"},
            {HeadId::MapSize[1], "2"},
            {HeadId::DispBlocks[2], "6"},
            {HeadId::BlockSize, "120"},
            {HeadId::TimerMs, "50"},
            {HeadId::MeshScale[0], "1.500000"},
            {HeadId::MeshScale[1], "100.000000"},
            {HeadId::CharaScale[2], "-0.250000"},
            {HeadId::MapPos[0], "2"},
            {HeadId::MapPos[1], "1"},
            {HeadId::MapOffset[1], "-20"},
            {HeadId::FocusAngleV, "30"},
            {HeadId::FocusAngleH, "359"},
            {HeadId::FocusDistance, "-12"},
            {HeadId::WaterLevel, "65531"},
            {HeadId::WaterDelay, "3"},
            {HeadId::SortBufSize, "600"},
            {HeadId::SortCount, "7"},
            {HeadId::BgTexNo[1], "1"},
            {HeadId::BgTexNo[7], "-1"},
            {HeadId::BgSizeCoef, "-70000"},
            {HeadId::BgPosY, "-3"},
            {HeadId::BgDiffuse[3], "0.750000"},
            {HeadId::EffectStart, "-2"}, // its own type; read back unsigned only once edited
            {HeadId::EffectCoef[1], "0.125000"},
        };
        // Streaming the id names the failing control in the message.
        for (const auto& [id, text] : texts) EXPECT_EQ(d.Text(id), text) << id;
        // cullMode 1 ticks only Cull[1]; axisFlags 5 (bits 0 and 2) ticks Axis[0] and Axis[2];
        // bgTexEnable 0x82 ticks slots 1 and 7. With both billboard bits set, only the Bottom box
        // is ticked.
        const std::pair<int, bool> checks[] = {
            {HeadId::Cull[0], false},        {HeadId::Cull[1], true},
            {HeadId::Cull[2], false},        {HeadId::Axis[0], true},
            {HeadId::Axis[1], false},        {HeadId::Axis[2], true},
            {HeadId::RightHanded, true},     {HeadId::BgTexEnable[0], false},
            {HeadId::BgTexEnable[1], true},  {HeadId::BgTexEnable[7], true},
            {HeadId::BgFilterLinear, true},  {HeadId::Enable, true},
            {HeadId::Water, true},           {HeadId::Display, false},
            {HeadId::Endless, false},        {HeadId::BillboardCentre, false},
            {HeadId::BillboardBottom, true},
        };
        for (const auto& [id, checked] : checks) EXPECT_EQ(d.Checked(id), checked) << id;
        // Cancelled so the first opening leaves the map as loaded before the second opening
        // starts.
        d.Click(HeadId::Cancel);
    });

    g_Map.header.cullMode = 3; // no button stands for it
    // BILLBOARD alone shows as Centre ticked and Bottom clear.
    g_Map.header.initObjFlags = TslFlag::BILLBOARD;
    Run([&](DialogDriver& d) {
        EXPECT_FALSE(d.Checked(HeadId::Cull[0]) || d.Checked(HeadId::Cull[1]) || d.Checked(HeadId::Cull[2]));
        EXPECT_TRUE(d.Checked(HeadId::BillboardCentre));
        EXPECT_FALSE(d.Checked(HeadId::BillboardBottom));
        d.Click(HeadId::Confirm);
    });
    EXPECT_EQ(g_Map.header.cullMode, 3); // none ticked keeps the value
    EXPECT_EQ(g_Map.header.initObjFlags, TslFlag::BILLBOARD);
}

TEST_F(HeaderDialog, TypedValuesBecomeTheHeader)
{
    MapBuilder map;
    map.Size(2, 2).Texture("a.bmp").Texture("b.bmp").Texture("c.bmp").Header([](TslMapHeader& h) {
        // All eight bits set: unticking Axis[1] later leaves 5, since the byte is rebuilt from the
        // three boxes alone.
        h.axisFlags = 0xFF;
        h.bgFlags = 0x1004;
        // IMAGE_FLIP and IMAGE_MIRROR have no box; clicking Blocking and Reverse below changes the
        // flag boxes, so the word is rebuilt and both bits are dropped.
        h.initObjFlags = TslFlag::DEFAULT_INIT | TslFlag::IMAGE_FLIP | TslFlag::IMAGE_MIRROR;
        // reserved128 has no box; the test checks that these four bytes survive the confirm.
        std::memcpy(h.reserved128, "keep", 4);
    });
    Load(map);

    Confirm([](DialogDriver& d) {
        d.ClearText(HeadId::UserCode);
        // The user-code box takes at most 15 bytes, so the two-byte character is refused while the
        // single "x" after it still fits.
        EXPECT_FALSE(d.Type(HeadId::UserCode, "abcdefghijklmn表x")); // 15 bytes: the double-byte one does not fit
        EXPECT_EQ(d.Text(HeadId::UserCode), "abcdefghijklmnx");
        EXPECT_FALSE(Retype(d, HeadId::MapSize[0], "-4")); // digits only
        EXPECT_EQ(d.Text(HeadId::MapSize[0]), "4");
        EXPECT_TRUE(Retype(d, HeadId::MapOffset[1], "-7"));
        EXPECT_TRUE(Retype(d, HeadId::MeshScale[1], "-1.25"));
        EXPECT_FALSE(Retype(d, HeadId::BgDiffuse[0], "0.1234567890123456789999")); // 19 bytes at most
        EXPECT_EQ(d.Text(HeadId::BgDiffuse[0]), "0.12345678901234567");
        Retype(d, HeadId::DispBlocks[1], "70000"); // low 16 bits: 4464
        Retype(d, HeadId::TimerMs, "4000000000");  // 32 bits
        Retype(d, HeadId::FocusDistance, "40000"); // a float: no 16-bit wrap
        Retype(d, HeadId::FocusAngleH, "");        // empty reads as 0
        Retype(d, HeadId::WaterLevel, "65535");
        Retype(d, HeadId::EffectStart, "-5"); // read unsigned: a minus sign reads as 0
        Retype(d, HeadId::BgSizeCoef, "-70000");
        Retype(d, HeadId::BgTexNo[0], "3"); // no such texture: slot 0 goes off
        Retype(d, HeadId::BgTexNo[1], "2");
        // Both slots are ticked, but slot 0's texture number 3 names no texture among the three (0
        // to 2), so only bit 1 is stored and the word becomes 0x2.
        d.Click(HeadId::BgTexEnable[0]);
        d.Click(HeadId::BgTexEnable[1]);
        d.Click(HeadId::Cull[2]);
        d.Click(HeadId::Axis[1]);
        d.Click(HeadId::RightHanded);
        // Blocking is unticked and Reverse ticked, starting from DEFAULT_INIT.
        d.Click(HeadId::Blocking);
        d.Click(HeadId::Reverse);
    });

    const TslMapHeader& h = g_Map.header;
    EXPECT_STREQ(h.userCode, "abcdefghijklmnx");
    EXPECT_EQ(h.mapSize[0], 4);
    EXPECT_EQ(h.mapOffset[1], -7);
    EXPECT_EQ(h.meshScale[1], -1.25);
    EXPECT_NEAR(h.bgDiffuse[0], 0.1234567, 1e-7); // fraction digits after the seventh are not read
    EXPECT_EQ(h.dispBlocks[1], 4464);
    EXPECT_EQ(h.timerMs, 4000000000u);
    EXPECT_EQ(h.focusDistance, 40000.0f);
    EXPECT_EQ(h.focusAngleH, 0.0f);
    EXPECT_EQ(h.focusAngleV, 45.0f);
    // "65535" is read as 16 bits and stored in a signed field: 0xFFFF becomes -1.
    EXPECT_EQ(h.waterLevel, -1);
    EXPECT_EQ(h.effectStart, 0);
    EXPECT_EQ(h.bgSizeCoef, -70000);
    EXPECT_EQ(h.bgTexEnable, 0x2u);
    EXPECT_EQ(h.cullMode, 2);
    EXPECT_EQ(h.axisFlags, 5); // the byte rebuilt from the three boxes
    EXPECT_EQ(h.rightHanded, 1);
    EXPECT_EQ(h.bgFlags, 0x1004u); // its box left as shown
    EXPECT_EQ(h.initObjFlags,
              (TslFlag::DEFAULT_INIT & ~TslFlag::BLOCKING) | TslFlag::REVERSE); // no box, no bit: flip and mirror go
    EXPECT_EQ(std::memcmp(h.reserved128, "keep", 4), 0);
    // The count of textures is shown but not read back; it stays 3.
    EXPECT_EQ(h.textureCount, 3);
}

// Every field at the edges of its type, fractions the boxes cannot show and flag bits without a box: a confirm
// without an edit stores the header as it was, byte for byte.
TEST_F(HeaderDialog, AConfirmWithoutAnEditKeepsEveryByteOfTheHeader)
{
    // The largest finite float and double give the boxes values whose text no read could give back
    // exactly.
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    constexpr double kDoubleMax = std::numeric_limits<double>::max();
    const struct {
        const char* what;
        std::function<void(TslMapHeader&)> edges;
    } cases[] = {
        {"low ends and fractions",
         [](TslMapHeader& h) {
             std::memcpy(h.userCode, "abcdefghijklmnopqr", 18); // no terminator: longer than a typed code
             // rightHanded 2 and the high axisFlags bits have no box that can show them; an
             // unedited confirm must keep them.
             h.cullMode = 0, h.rightHanded = 2, h.axisFlags = 0xF8;
             // 30.5 shows as "30" and -kFloatMax as a very long text; storing the read-back text
             // would change both.
             h.focusAngleV = 30.5f, h.focusAngleH = -50.0f, h.focusDistance = -kFloatMax;
             h.dispBlocks[0] = -32768, h.dispBlocks[1] = -1, h.dispBlocks[2] = 0;
             h.mapOffset[0] = -32768, h.mapOffset[1] = -1, h.mapOffset[2] = -7;
             h.meshScale[0] = 1.0 / 3, h.meshScale[1] = -0.1, h.meshScale[2] = -kDoubleMax;
             h.charaScale[0] = 1e-9, h.charaScale[1] = -2.0 / 3, h.charaScale[2] = 0.0000005;
             h.blockSize = 1, h.timerMs = 0, h.sortBufSize = 0;
             h.waterLevel = -32768, h.waterDelay = -1;
             // Low bits are set for slots whose texture number, -32768, names no texture; without
             // an edit they stay set.
             h.bgTexEnable = 0xFFFFFF0F;
             for (int16_t& n : h.bgTexNo) n = -32768;
             h.bgFlags = 0xFFFFEFFF;
             // -0.5000004 and 1e-7 show as "-0.500000" and "0.000000", so a rewrite from the shown
             // text would lose them.
             h.bgDiffuse[0] = 0.1, h.bgDiffuse[1] = -1.0 / 7, h.bgDiffuse[2] = -0.5000004, h.bgDiffuse[3] = 1e-7;
             h.bgSizeCoef = INT32_MIN, h.bgPosY = -32768;
             h.effectStart = -2;
             // -0.0 differs from 0.0 only in its sign bit, which the byte comparison catches.
             h.effectCoef[0] = 0.12345678, h.effectCoef[1] = -1e-12, h.effectCoef[2] = 2e20, h.effectCoef[3] = -0.0;
             // 0x10 is a bit with no name and no box.
             h.initObjFlags = TslFlag::BILLBOARD_BOTTOM | TslFlag::IMAGE_FLIP | 0x10;
             h.mapPos[0] = 2, h.mapPos[2] = 1;
         }},
        {"high ends",
         [](TslMapHeader& h) {
             h.cullMode = 7, h.rightHanded = 255, h.axisFlags = 0xFF;
             h.focusAngleV = 359.99f, h.focusAngleH = 40000.0f, h.focusDistance = kFloatMax;
             for (int16_t& n : h.dispBlocks) n = 32767;
             for (int16_t& n : h.mapOffset) n = 32767;
             for (double& v : h.meshScale) v = kDoubleMax;
             h.charaScale[0] = 16777217.0, h.charaScale[1] = 1e300, h.charaScale[2] = 0.9999999;
             h.blockSize = 32767, h.timerMs = 0xFFFFFFFF, h.sortBufSize = 32767;
             h.waterLevel = 32767, h.waterDelay = 32767;
             h.bgTexEnable = 0xFFFFFFFF;
             for (int16_t& n : h.bgTexNo) n = 2;
             h.bgFlags = 0xFFFFFFFF;
             for (double& v : h.bgDiffuse) v = 0.4999996;
             h.bgSizeCoef = INT32_MAX, h.bgPosY = 32767;
             h.effectStart = 32767;
             for (double& v : h.effectCoef) v = 1e-7 / 3;
             h.initObjFlags = 0xFFFFFFFF;
             h.mapPos[0] = 0, h.mapPos[2] = 0;
         }},
        {"values without a number",
         [](TslMapHeader& h) {
             // NaN never equals itself, so only a byte comparison can show that it was kept.
             h.focusAngleV = std::numeric_limits<float>::quiet_NaN();
             h.focusAngleH = std::numeric_limits<float>::infinity();
             h.meshScale[0] = std::numeric_limits<double>::quiet_NaN();
             h.bgDiffuse[2] = -std::numeric_limits<double>::infinity();
             h.initObjFlags = TslFlag::BILLBOARD | TslFlag::IMAGE_MIRROR;
         }},
    };
    // Each case loads a fresh map, so a failed case cannot carry over into the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(MapBuilder().Size(3, 2).Texture("a.bmp").Texture("b.bmp").Texture("c.bmp").Header(c.edges));
        const TslMapHeader before = g_Map.header;
        Confirm([](DialogDriver&) {});
        // A result equal to the size means no byte of the header changed.
        EXPECT_EQ(FirstDifference(g_Map.header, before), sizeof before);
    }
}

// An edited box stores the value typed, in the field's own type; the boxes around it keep theirs.
TEST_F(HeaderDialog, AnEditedBoxStoresTheValueTypedAndNoOther)
{
    const struct {
        const char* what;
        std::function<void(DialogDriver&)> edit;
        // Each function applies only the changes the case expects, so every field it does not
        // touch must keep its loaded byte value.
        std::function<void(TslMapHeader&)> expected; // the changes from the header loaded
    } cases[] = {
        {"distance above 32767", [](DialogDriver& d) { Retype(d, HeadId::FocusDistance, "40000"); },
         [](TslMapHeader& h) { h.focusDistance = 40000.0f; }},
        {"a negative angle edited", [](DialogDriver& d) { d.Type(HeadId::FocusAngleH, "5"); }, // "-50" + "5"
         [](TslMapHeader& h) { h.focusAngleH = -505.0f; }},
        {"an angle beyond a float's whole numbers", [](DialogDriver& d) { Retype(d, HeadId::FocusAngleV, "16777217"); },
         [](TslMapHeader& h) { h.focusAngleV = 16777216.0f; }},
        {"16-bit above 32767", [](DialogDriver& d) { Retype(d, HeadId::DispBlocks[0], "32768"); },
         [](TslMapHeader& h) { h.dispBlocks[0] = -32768; }},
        {"unsigned 16-bit", [](DialogDriver& d) { Retype(d, HeadId::EffectStart, "65535"); },
         [](TslMapHeader& h) { h.effectStart = -1; }},
        {"unsigned 32-bit", [](DialogDriver& d) { Retype(d, HeadId::TimerMs, "4294967295"); },
         [](TslMapHeader& h) { h.timerMs = 0xFFFFFFFF; }},
        {"signed 32-bit", [](DialogDriver& d) { Retype(d, HeadId::BgSizeCoef, "-2147483648"); },
         [](TslMapHeader& h) { h.bgSizeCoef = INT32_MIN; }},
        {"a real", [](DialogDriver& d) { Retype(d, HeadId::MeshScale[2], "0.1"); },
         [](TslMapHeader& h) { h.meshScale[2] = double(0.1f); }}, // the parser's single precision
        {"a real typed as shown", [](DialogDriver& d) { Retype(d, HeadId::CharaScale[0], "0.333333"); },
         [](TslMapHeader&) {}}, // the text it shows: the stored value stays
        {"FILTER_LINEAR", [](DialogDriver& d) { d.Click(HeadId::BgFilterLinear); },
         [](TslMapHeader& h) { h.bgFlags = 0x1000; }}, // the word rebuilt from its box
        {"one axis", [](DialogDriver& d) { d.Click(HeadId::Axis[0]); },
         [](TslMapHeader& h) { h.axisFlags = 2; }}, // X unticked: Y alone, the bits without a box gone
        {"a box ticked and unticked",
         [](DialogDriver& d) {
             d.Click(HeadId::Display);
             d.Click(HeadId::Display);
         },
         [](TslMapHeader&) {}},
    };
    // One start header for every case: 0xF3 ticks X and Y only, and IMAGE_FLIP has no box, so a
    // case that rebuilds the flags would drop it.
    const auto edges = [](TslMapHeader& h) {
        h.focusAngleV = 30.5f, h.focusAngleH = -50.0f, h.focusDistance = 600.25f;
        h.meshScale[2] = 1.0 / 3, h.charaScale[0] = 1.0 / 3;
        h.axisFlags = 0xF3;
        h.bgFlags = 0x0004;
        h.initObjFlags = TslFlag::DEFAULT_INIT | TslFlag::IMAGE_FLIP;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(MapBuilder().Size(2, 2).Header(edges));
        TslMapHeader expected = g_Map.header;
        c.expected(expected);
        Confirm(c.edit);
        // After the whole-header byte check, the three focus floats are compared by value so a
        // failure prints readable numbers.
        EXPECT_EQ(FirstDifference(g_Map.header, expected), sizeof expected);
        EXPECT_EQ(g_Map.header.focusAngleV, expected.focusAngleV);
        EXPECT_EQ(g_Map.header.focusAngleH, expected.focusAngleH);
        EXPECT_EQ(g_Map.header.focusDistance, expected.focusDistance);
    }
}

TEST_F(HeaderDialog, TheGridTakesTheNewSizeKeepingTheBlocksInBoth)
{
    MapBuilder map;
    // The position starts at the last cell, 9,9, so a shrink has to pull it in.
    map.Size(10, 10).Header([](TslMapHeader& h) { h.mapPos[0] = 9, h.mapPos[2] = 9; });
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) map.Add(c, r, Titled(c, r));
    // A second object in cell 3,2 checks that a moved cell keeps every object, not just the first.
    map.Add(3, 2, fixture::MeshObject(0));
    Load(map);
    const auto resize = [&](const char* columns, const char* rows) {
        Confirm([&](DialogDriver& d) {
            Retype(d, HeadId::MapSize[0], columns);
            Retype(d, HeadId::MapSize[1], rows);
        });
    };
    // Walks the whole new grid, indexed [row][col] with rows counted by mapSize[2]: cells at or
    // past the kept bounds must be empty, and each kept cell holds its original titled object.
    const auto expectKept = [](int columns, int rows) {
        for (int r = 0; r < g_Map.header.mapSize[2]; ++r)
            for (int c = 0; c < g_Map.header.mapSize[0]; ++c) {
                const TslBlock& cell = g_Map.grid[r][c];
                if (c >= columns || r >= rows) {
                    EXPECT_EQ(cell.count, 0) << c << "," << r;
                    continue;
                }
                // ASSERT stops before objects[0] is read from a cell with the wrong count.
                ASSERT_EQ(cell.count, c == 3 && r == 2 ? 2 : 1) << c << "," << r;
                EXPECT_EQ(std::to_string(c) + "," + std::to_string(r), cell.objects[0].title);
            }
    };

    resize("5", "8");
    EXPECT_EQ(g_Map.header.mapSize[0], 5);
    EXPECT_EQ(g_Map.header.mapSize[2], 8);
    expectKept(5, 8);
    // The mesh object stays second in its cell.
    EXPECT_EQ(g_Map.grid[2][3].objects[1].kind, TslKind::MESH);
    EXPECT_EQ(g_Map.header.mapPos[0], 4); // pulled to the last column and row
    EXPECT_EQ(g_Map.header.mapPos[2], 7);

    // The grid grows to 7 by 12, but only the 5 by 8 area survives from the shrink, since the cut
    // cells were freed.
    resize("7", "12"); // the new blocks are empty
    EXPECT_EQ(g_Map.header.mapSize[0], 7);
    EXPECT_EQ(g_Map.header.mapSize[2], 12);
    expectKept(5, 8);

    g_Map.header.mapPos[0] = -1; // an empty map's moves leave -1
    g_Map.header.mapPos[2] = -3;
    Confirm([](DialogDriver&) {});
    EXPECT_EQ(g_Map.header.mapPos[0], 0);
    EXPECT_EQ(g_Map.header.mapPos[2], 0);

    // Zero columns are accepted, since Confirm expects no message box, while a block size of 0 is
    // refused; the position then falls to 0,0.
    resize("0", "3");
    EXPECT_EQ(g_Map.header.mapSize[0], 0);
    EXPECT_EQ(g_Map.header.mapPos[0], 0);
    EXPECT_EQ(g_Map.header.mapPos[2], 0);
}

TEST_F(HeaderDialog, RefusedValuesChangeNothingAndSayWhichField)
{
    const struct {
        int id;
        const char* typed;
        const char* text;
    } cases[] = {
        {HeadId::BlockSize, "0", "「ブロックサイズ」の値が正しくありません。"},
        {HeadId::BlockSize, "65537", "「ブロックサイズ」の値が正しくありません。"}, // its low 16 bits would be 1
        {HeadId::MapSize[0], "32768", "「マップサイズ(X,Z)」の値が正しくありません。"},
        {HeadId::MapSize[1], "99999999999", "「マップサイズ(X,Z)」の値が正しくありません。"},
        {HeadId::SortBufSize, "32768", "「ソートバッファ」の値が正しくありません。"},
    };
    MapBuilder map;
    map.Size(3, 3).Add(1, 1, Titled(1, 1));
    Load(map);
    // The copied block is filled so the test can show a refusal leaves it alone, while a confirm
    // empties it.
    Tsl_Func_BlockCopy(&g_CopyBlock, &g_Map.grid[1][1]);
    const std::vector<uint8_t> before = MapContent(g_Map);
    const int undoPos = g_UndoPos, undoDepth = g_UndoDepth;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Counting the boxes before each case lets it check for exactly one new warning.
        const size_t boxes = bench.MessageBoxes().size();
        bench.ReplyToDialog(kTemplate, [&](DialogDriver& d) {
            // A valid block size is typed first so the refusal comes from the field under test;
            // the block-size cases then type over it.
            Retype(d, HeadId::BlockSize, "50");
            Retype(d, c.id, c.typed);
            d.Click(HeadId::Confirm);
        });
        // Queued steps run in order after the reply, each while the dialog or its message box
        // waits for input.
        bench.Then([&] {
            const std::vector<w32::headless::SeenMessageBox> seen = bench.MessageBoxes();
            ASSERT_EQ(seen.size(), boxes + 1);
            EXPECT_EQ(seen.back().text, c.text);
            EXPECT_EQ(seen.back().caption, "編集：ヘッダ");
            EXPECT_EQ(seen.back().type, UINT(MB_OK | MB_ICONWARNING));
            // The warning is owned by the dialog, not by the main window.
            EXPECT_EQ(seen.back().owner, bench.Dialog().Handle());
            bench.AnswerMessageBox(IDOK);
        });
        bench.Then([&] {
            // After OK the dialog stays open, with the refused text still in its box.
            DialogDriver d = bench.Dialog(); // still open, with what was typed
            ASSERT_NE(d.Handle(), nullptr);
            EXPECT_EQ(d.Text(c.id), c.typed);
            EXPECT_EQ(MapContent(g_Map), before);
            d.Click(HeadId::Cancel);
        });
        EXPECT_EQ(DialogBoxParamA(g_hInstance, kTemplate, g_hWndMain, EditHeadDlgProc, 0), 0);
        // No queued step was left unrun, so every check above really happened.
        EXPECT_EQ(bench.StepsLeft(), 0u);
        EXPECT_EQ(MapContent(g_Map), before);
        EXPECT_EQ(g_UndoPos, undoPos);
        EXPECT_EQ(g_UndoDepth, undoDepth);
        EXPECT_EQ(g_FilePath[0], 0);
        EXPECT_EQ(g_CopyBlock.count, 1);
    }
}

TEST_F(HeaderDialog, AGridThatCannotBeHadIsRefused)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The address space limit below would stop a sanitizer run, so the test is skipped there.
    GTEST_SKIP() << "a sanitizer cannot run under an address space limit";
#else
    MapBuilder map;
    map.Size(2, 2).Add(0, 0, Titled(0, 0));
    Load(map);
    const std::vector<uint8_t> before = MapContent(g_Map);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    long pages = 0;
    // The first field of statm is the process's total size in pages.
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    // The limit is the current size plus 256 MiB (256 << 20 bytes); the hard limit is kept as it
    // was so the soft one can be raised back.
    const rlimit limited{static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(256) << 20), saved.rlim_max};

    bench.ReplyToDialog(kTemplate, [&](DialogDriver& d) {
        Retype(d, HeadId::MapSize[0], "32767"); // 32767 x 32767 cells: far more than the limit leaves
        Retype(d, HeadId::MapSize[1], "32767");
        // The limit is set inside the reply, after the dialog and bench are up, so only the grid
        // allocation made by the confirm meets it.
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
        d.Click(HeadId::Confirm);
    });
    bench.Then([&] {
        // The limit is lifted first so the checks and the rest of the test run without it; it is
        // lifted again after the dialog in case this step never ran.
        setrlimit(RLIMIT_AS, &saved);
        ASSERT_EQ(bench.MessageBoxes().size(), 1u);
        EXPECT_EQ(bench.MessageBoxes()[0].text, "「マップサイズ(X,Z)」の値が正しくありません。");
        bench.AnswerMessageBox(IDOK);
    });
    bench.Then([&] { bench.Dialog().Click(HeadId::Cancel); });
    DialogBoxParamA(g_hInstance, kTemplate, g_hWndMain, EditHeadDlgProc, 0);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(MapContent(g_Map), before);
    // Load reset the history, and the refused confirm recorded nothing.
    EXPECT_EQ(g_UndoDepth, 0);
#endif
}

TEST_F(HeaderDialog, ConfirmSetsUpTheRendererTheTimerAndTheEditor)
{
    MapBuilder map;
    map.Size(2, 2).Add(1, 0, Titled(1, 0));
    Load(map);
    Tsl_Func_BlockCopy(&g_CopyBlock, &g_Map.grid[0][1]);
    // The sort buffer starts at 500 so the confirm can be seen to remake it at the 40 typed.
    g_App.TslDx8_SortBuf_Create(500);
    // The timer runs every 33 ms before the confirm; the checks below show it rearmed at the 120
    // typed.
    SetTimer(g_hWndMain, MainTimer::kAnimation, 33, MainTimerProc);
    const int undoDepth = g_UndoDepth;

    Confirm([](DialogDriver& d) {
        Retype(d, HeadId::TimerMs, "120");
        Retype(d, HeadId::SortBufSize, "40");
        d.Click(HeadId::Cull[0]);
        d.Click(HeadId::RightHanded);
        d.Click(HeadId::Axis[2]);
    });

    // The renderer's copies follow the header's new cull, handedness and axis values.
    EXPECT_EQ(g_App.viewCullMode, 0);
    EXPECT_EQ(g_App.viewRightHanded, 1);
    EXPECT_EQ(g_App.viewAxisFlags, 3);
    EXPECT_EQ(g_App.sortBuf.capacity, 40);
    EXPECT_EQ(g_CopyBlock.count, 0);
    // A confirm records one undo step, whose slot holds the map just stored.
    EXPECT_EQ(g_UndoDepth, undoDepth + 1);
    EXPECT_EQ(MapContent(g_UndoMaps[g_UndoPos]), MapContent(g_Map));
    EXPECT_EQ(g_FilePath[0], 1); // a new map is marked as edited
    EXPECT_EQ(g_WorkMap.grid, nullptr);
    EXPECT_EQ(g_Map.grid[0][1].count, 1);

    g_App.animPlaying = 1; // each tick of timer 11 turns the flash phase over
    const int flash = g_App.flashPhase;
    // At 119 ms the timer has not fired; one more millisecond reaches 120 and fires it once,
    // turning the phase over.
    bench.AdvanceTime(119); // timer 11 now runs every 120 ms
    bench.DispatchPending();
    EXPECT_EQ(g_App.flashPhase, flash);
    bench.AdvanceTime(1);
    bench.DispatchPending();
    EXPECT_EQ(g_App.flashPhase, flash ^ 1);
    g_App.animPlaying = 0;

    std::strcpy(g_FilePath, "/maps/a.tsl"); // a map with a file keeps its path
    // A confirm with no edit still records an undo step, so depth rises to two.
    Confirm([](DialogDriver&) {});
    EXPECT_STREQ(g_FilePath, "/maps/a.tsl");
    EXPECT_EQ(g_UndoDepth, undoDepth + 2);
}

// The four commands that end a range are grayed by a confirm, in the main window's real menu; the rest stay.
TEST_F(HeaderDialog, ConfirmGraysTheRangeCommandsOfTheMenu)
{
    // Loads the main menu resource so the grayed states are checked in the real menu.
    g_hMenu = LoadMenuA(g_hInstance, MAKEINTRESOURCEA(101));
    ASSERT_NE(g_hMenu, nullptr);
    const HWND withMenu = CreateWindowExA(0, "HeaderTestMain", "menu", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                          g_hMenu, g_hInstance, nullptr);
    ASSERT_NE(withMenu, nullptr);
    const std::vector<UINT> ranges = {40054, 40062, 40063, 40067};
    const std::vector<UINT> others = {40053, 40061, 40066, 40052, 40065, 40006};
    // Enabled first, so any graying afterwards comes from the confirm.
    for (const UINT id : ranges) EnableMenuItem(g_hMenu, id, MF_BYCOMMAND | MF_ENABLED);
    // The grayed state of every item with one of ids, in the order given.
    const auto grayed = [&](const std::vector<UINT>& ids) {
        std::vector<bool> states(ids.size(), false);
        // A std::function lets the lambda call itself for submenus; only string items are matched,
        // so separators and the like never set a state.
        std::function<void(const std::vector<w32::MenuItemView>&)> walk = [&](const auto& items) {
            for (const w32::MenuItemView& item : items) {
                for (size_t i = 0; i < ids.size(); ++i)
                    if (item.type == w32::MenuItemView::Type::String && item.id == ids[i]) states[i] = item.grayed;
                walk(item.items);
            }
        };
        walk(w32::GetWindowView(withMenu).menuBar);
        return states;
    };
    // Before the confirm none of the four is grayed.
    ASSERT_EQ(grayed(ranges), std::vector<bool>(4, false));
    Load(MapBuilder().Size(2, 2));

    Confirm([](DialogDriver&) {});
    EXPECT_EQ(grayed(ranges), std::vector<bool>(4, true));
    EXPECT_EQ(grayed(others), std::vector<bool>(others.size(), false));

    // Enabled again so the cancel below can be seen to leave them alone.
    for (const UINT id : ranges) EnableMenuItem(g_hMenu, id, MF_BYCOMMAND | MF_ENABLED);
    Run([](DialogDriver& d) { d.Click(HeadId::Cancel); }); // a cancel leaves the marks usable
    EXPECT_EQ(grayed(ranges), std::vector<bool>(4, false));

    DestroyWindow(withMenu);
    g_hMenu = nullptr;
}

// カラー参照 opens the chooser at the colour the Diffuse boxes show; the colour chosen fills R, G and B and reaches
// the header on confirm, alpha untouched. A cancel changes no box.
TEST_F(HeaderDialog, TheColourChooserStartsFromTheDiffuseBoxesAndFillsThem)
{
    Load(MapBuilder().Size(1, 1).Header([](TslMapHeader& h) {
        // The offsets run from -0.5 to 0.5 for 0 to 255, so 0.5, -0.5, -0.5 is red 255 with green
        // and blue 0.
        h.bgDiffuse[0] = 0.5, h.bgDiffuse[1] = -0.5, h.bgDiffuse[2] = -0.5; // pure red
        h.bgDiffuse[3] = 0.25;
    }));
    // 0x00204080 is a COLORREF, bytes blue, green, red, so R = 0x80, G = 0x40, B = 0x20. Green: 64
    // / 255 - 0.5 = -0.249020. Blue: 32 / 255 - 0.5 = -0.374510.
    const std::pair<int, const char*> chosen[] = {
        {HeadId::BgDiffuse[0], "0.001961"}, // 0x80 / 255 - 0.5
        {HeadId::BgDiffuse[1], "-0.249020"},
        {HeadId::BgDiffuse[2], "-0.374510"},
        {HeadId::BgDiffuse[3], "0.250000"},
    };
    HWND dialog = nullptr;
    // Answers are used in order: the first chooser returns this colour, the second is cancelled.
    bench.ReplyToColourChooser(0x00204080);
    bench.ReplyToColourChooser(std::nullopt);
    // The reply opens the first chooser; this step finds its colour in the boxes and opens the
    // second.
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        for (const auto& [id, text] : chosen) EXPECT_EQ(d.Text(id), text) << id;
        d.Click(HeadId::ColorRef);
    });
    // The cancelled chooser changed no box.
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        for (const auto& [id, text] : chosen) EXPECT_EQ(d.Text(id), text) << id;
        d.Click(HeadId::Confirm);
    });
    Run([&](DialogDriver& d) {
        dialog = d.Handle();
        d.Click(HeadId::ColorRef);
    });

    const std::vector<w32::headless::SeenColourChooser> choosers = bench.ColourChoosers();
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].owner, dialog);
    // The start colour is red, read from the boxes as loaded.
    EXPECT_EQ(choosers[0].start, COLORREF(0x000000FF));
    EXPECT_EQ(choosers[1].start, COLORREF(0x00204080)); // the boxes' texts give the chosen colour back
    EXPECT_EQ(bench.StepsLeft(), 0u);
    const TslMapHeader& h = g_Map.header;
    EXPECT_NEAR(h.bgDiffuse[0], 0.001961, 1e-6);
    EXPECT_NEAR(h.bgDiffuse[1], -0.249020, 1e-6);
    EXPECT_NEAR(h.bgDiffuse[2], -0.374510, 1e-6);
    EXPECT_EQ(h.bgDiffuse[3], 0.25);
}

TEST_F(HeaderDialog, TheRenderThreadRunsAgainAfterTheConfirmAndAfterARefusal)
{
    MapBuilder map;
    map.Size(4, 4).Add(3, 3, Titled(3, 3)).Add(0, 0, Titled(0, 0));
    Load(map);
    // The render thread draws g_Map, the record the dialog replaces on confirm.
    g_App.threadMap = &g_Map;
    const HANDLE thread = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Waits until the thread runs, so the paused checks below test the dialog and not the thread's
    // start.
    g_App.TslDx8_Thread_WaitStarted();

    // Runs after the refused first confirm, while its warning is open.
    bench.Then([&] {
        EXPECT_EQ(bench.MessageBoxes().size(), 1u);
        EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused()); // refused before anything changed
        bench.AnswerMessageBox(IDOK);
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        // The block size is made valid and a redraw requested while the dialog is still open,
        // before the second confirm.
        Retype(d, HeadId::BlockSize, "100");
        g_App.TslDx8_Thread_Redraw();
        d.Click(HeadId::Confirm);
    });
    Run([](DialogDriver& d) {
        Retype(d, HeadId::MapSize[0], "2");
        Retype(d, HeadId::MapSize[1], "2");
        // A block size of 0 makes the first confirm fail after the map size was typed.
        Retype(d, HeadId::BlockSize, "0");
        d.Click(HeadId::Confirm);
    });
    EXPECT_FALSE(g_App.TslDx8_Thread_IsPaused());
    EXPECT_EQ(g_Map.header.mapSize[0], 2);
    // Shrinking to 2 by 2 keeps the object at 0,0 and drops the one at 3,3.
    ASSERT_EQ(g_Map.grid[0][0].count, 1);
    EXPECT_STREQ(g_Map.grid[0][0].objects[0].title, "0,0");

    // The thread is stopped and joined so none outlives the test's map.
    g_App.TslDx8_Thread_Quit();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    g_App.threadMap = nullptr;
}

TEST_F(HeaderDialog, CancelEnterEscAndTheCloseBoxChangeNothing)
{
    MapBuilder map;
    map.Size(3, 2).Add(2, 1, Titled(2, 1));
    Load(map);
    Tsl_Func_BlockCopy(&g_CopyBlock, &g_Map.grid[1][2]);
    g_App.TslDx8_SortBuf_Create(500);
    const std::vector<uint8_t> before = MapContent(g_Map);
    const int undoPos = g_UndoPos, undoDepth = g_UndoDepth;
    const auto expectUnchanged = [&] {
        EXPECT_EQ(MapContent(g_Map), before);
        EXPECT_EQ(g_UndoPos, undoPos);
        EXPECT_EQ(g_UndoDepth, undoDepth);
        EXPECT_EQ(g_FilePath[0], 0);
        EXPECT_EQ(g_CopyBlock.count, 1);
        EXPECT_EQ(g_App.sortBuf.capacity, 500);
    };

    bench.ReplyToDialog(kTemplate, [](DialogDriver& d) {
        Retype(d, HeadId::MapSize[0], "1");
        Retype(d, HeadId::SortBufSize, "9");
        // Enter and Escape are pressed with edits typed; the dialog must neither confirm nor
        // cancel.
        d.Press(VK_RETURN);
        d.Press(VK_ESCAPE);
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        ASSERT_NE(d.Handle(), nullptr); // Enter and Esc did nothing
        expectUnchanged();
        d.Click(HeadId::Cancel);
    });
    EXPECT_EQ(DialogBoxParamA(g_hInstance, kTemplate, g_hWndMain, EditHeadDlgProc, 0), 0);
    expectUnchanged();
    EXPECT_EQ(g_WorkMap.grid, nullptr); // the working copy is freed

    EXPECT_EQ(Run([](DialogDriver& d) {
                  Retype(d, HeadId::BlockSize, "7");
                  // The close box ends the dialog like Cancel: result 0, and the typed block size
                  // is dropped.
                  d.ClickClose();
              }),
              0);
    expectUnchanged();
    g_App.animPlaying = 1; // an armed timer 11 would turn the flash phase over
    const int flash = g_App.flashPhase;
    bench.AdvanceTime(1000);
    bench.DispatchPending();
    EXPECT_EQ(g_App.flashPhase, flash); // no timer was armed
    g_App.animPlaying = 0;
}

TEST_F(HeaderDialog, TheBillboardBoxesTickOneAtATime)
{
    Load(MapBuilder().Size(1, 1));
    // The reply runs first and ticks Centre; this step then ticks Bottom, which must clear Centre.
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_TRUE(d.Checked(HeadId::BillboardCentre));
        d.Click(HeadId::BillboardBottom);
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_FALSE(d.Checked(HeadId::BillboardCentre));
        EXPECT_TRUE(d.Checked(HeadId::BillboardBottom));
        d.Click(HeadId::Confirm);
    });
    // With Bottom ticked, both billboard bits are stored.
    Run([](DialogDriver& d) { d.Click(HeadId::BillboardCentre); });
    EXPECT_EQ(g_Map.header.initObjFlags & (TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM),
              TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM);

    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_FALSE(d.Checked(HeadId::BillboardCentre) || d.Checked(HeadId::BillboardBottom));
        d.Click(HeadId::Confirm);
    });
    // This reply unticks the ticked Bottom, so the queued step finds neither box ticked.
    Run([](DialogDriver& d) { d.Click(HeadId::BillboardBottom); }); // unticked: both clear
    EXPECT_EQ(g_Map.header.initObjFlags & (TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM), 0u);
}

TEST_F(HeaderDialog, F1OpensTheTopicOfTheControl)
{
    fixture::TempFolder folder;
    // A help page is written to a temporary folder, and the help path names a file beside it.
    folder.Write("tsl.html", std::string("<html></html>"));
    std::snprintf(g_HelpPath, sizeof g_HelpPath, "%s", folder.File("tsl.hlp").c_str());
    std::vector<std::string> opened;
    // The opener is replaced so topics are recorded instead of opened: it keeps the text after the
    // last '#', or the whole URI when there is none, as rfind's npos plus 1 wraps to 0.
    const w32::UriOpener saved = w32::SetUriOpener([&](const std::string& uri, const std::string&) {
        opened.push_back(uri.substr(uri.rfind('#') + 1));
        return true;
    });
    Load(MapBuilder().Size(1, 1));
    const std::pair<int, const char*> topics[] = {
        {HeadId::UserCode, "60000"},       {HeadId::TextureCount, "60001"},
        {HeadId::MeshCount, "60002"},      {HeadId::CharaCount, "60003"},
        {HeadId::Cull[2], "60004"},        {HeadId::Axis[1], "60005"},
        {HeadId::RightHanded, "60006"},    {HeadId::MapSize[1], "60007"},
        {HeadId::DispBlocks[2], "60008"},  {HeadId::BlockSize, "60009"},
        {HeadId::TimerMs, "60010"},        {HeadId::MeshScale[0], "60011"},
        {HeadId::CharaScale[2], "60012"},  {HeadId::MapOffset[1], "60013"},
        {HeadId::FocusDistance, "60014"},  {HeadId::WaterDelay, "60015"},
        {HeadId::SortCount, "60016"},      {HeadId::BillboardBottom, "60017"},
        {HeadId::BgPosY, "60018"},         {HeadId::ColorRef, "60018"},
        {HeadId::BgTexEnable[6], "60018"}, {HeadId::EffectCoef[3], "60019"},
        {HeadId::Confirm, "60020"},        {HeadId::Cancel, "60021"},
        {HeadId::Endless, nullptr},        {-1, nullptr}, // ENDLESS and the labels have no topic
    };
    std::vector<std::string> expected;
    // The step cancels the dialog after the reply has pressed F1 on every control.
    bench.Then([&] { bench.Dialog().Click(HeadId::Cancel); });
    Run([&](DialogDriver& d) {
        for (const auto& [id, topic] : topics) {
            // F1 opens the topic of the control pointed at; entries with no topic add nothing to
            // the expected list.
            d.PointAt(id);
            d.Press(VK_F1);
            if (topic) expected.push_back(topic);
        }
    });
    // The saved opener is put back before the checks, so a failed expectation cannot leave the
    // fake in place.
    w32::SetUriOpener(saved);
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(bench.MessageBoxes().size(), 0u);
}

} // namespace

TEST(HeaderColour, AChosenColourBecomesTheDiffuseOffsetsAndBack)
{
    // The in-memory controls check the text mapping without a dialog window.
    FakeControls controls;
    controls.SetText(HeadId::BgDiffuse[3], "0.250000");
    ShowHeaderChosenColour(controls, 0x000000FF); // pure red
    EXPECT_EQ(controls.Text(HeadId::BgDiffuse[0]), "0.500000");
    EXPECT_EQ(controls.Text(HeadId::BgDiffuse[1]), "-0.500000");
    EXPECT_EQ(controls.Text(HeadId::BgDiffuse[2]), "-0.500000");
    EXPECT_EQ(controls.Text(HeadId::BgDiffuse[3]), "0.250000"); // alpha stays
    // Reading the boxes back gives the colour shown.
    EXPECT_EQ(HeaderDiffuseColour(controls), 0x000000FFu);

    ShowHeaderChosenColour(controls, 0x00804020);
    EXPECT_EQ(HeaderDiffuseColour(controls), 0x00804020u);
    controls.SetText(HeadId::BgDiffuse[1], "3"); // beyond the chooser's range: the nearest end
    controls.SetText(HeadId::BgDiffuse[2], "x"); // no number: 0, the middle
    // Green clamps to 0xFF; blue's "x" reads as 0, the middle, which is expected as 0x80, the same
    // value blue had.
    EXPECT_EQ(HeaderDiffuseColour(controls), 0x0080FF20u);
}
