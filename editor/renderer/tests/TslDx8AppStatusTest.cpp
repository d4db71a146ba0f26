// The status bar texts by edit mode, and how they reach the status bar's four parts.

#include "TslDx8App.h"

#include "MapFixture.h"
#include "win32/Headless.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using fixture::MapBuilder;

namespace {

using Texts = std::vector<std::string>;

// A 3 x 2 grid with the cursor on column 2, row 1, holding objects.
MapBuilder Block(const std::vector<TslBlockObject>& objects, uint16_t mode,
                 const std::function<void(TslMapHeader&)>& edit = {})
{
    MapBuilder map;
    // edit runs after the defaults, so a case can override them, such as moving the cursor off the
    // grid.
    map.Size(3, 2).Header([&](TslMapHeader& h) {
        h.mapPos[0] = 2;
        h.mapPos[2] = 1;
        h.editMode = mode;
        if (edit) edit(h);
    });
    // Objects go into the cursor's cell in order, so their index is what selObject picks.
    for (const TslBlockObject& object : objects) map.Add(2, 1, object);
    return map;
}

// One app serves every case, so selObject and selCorner are set on each call.
Texts StatusOf(TslDx8App& app, const MapBuilder& map, int selected = 0, int corner = 0)
{
    const fixture::OwnedMap built = map.Build();
    TslDx8MapRecord doc{};
    app.TslDx8_Map_Init(&doc);
    EXPECT_TRUE(Tsl_Func_Copy(&doc, built.get()));
    app.selObject = selected;
    app.selCorner = corner;
    char texts[4][TslDx8App::kStatusTextSize];
    // The buffers are filled with 'x', so an expected "" proves the app wrote an empty text rather
    // than leaving the part as it was.
    std::fill_n(&texts[0][0], sizeof texts, 'x');
    app.TslDx8_Status_GetText(&doc, texts[0], texts[1], texts[2], texts[3]);
    // The texts are copied into strings after the document is deleted, because they live in the
    // local buffers.
    Tsl_Func_Delete(&doc);
    return {texts[0], texts[1], texts[2], texts[3]};
}

TslBlockObject Chara(fixture::Xyz position, fixture::Xyz angle)
{
    TslBlockObject chara = fixture::CharaObject(0, "walk", position);
    // angle is set after the fixture builds the character, overriding whatever it put there.
    chara.chara.angle[0] = angle.x, chara.chara.angle[1] = angle.y, chara.chara.angle[2] = angle.z;
    return chara;
}

TEST(TslDx8AppStatus, TextsByEditMode)
{
    const TslBlockObject quad = fixture::FloorQuad(0), mesh = fixture::MeshObject(0, {7, 8, 9}); // scale 100
    const TslBlockObject message = fixture::MessageObject("hi");
    const struct {
        const char* what;
        MapBuilder map;
        int selected, corner;
        Texts texts;
    } cases[] = {
        {"focus move, the default camera",
         Block({quad, mesh, message}, 0),
         0,
         0,
         {"Block[z:1, x:2][3]", "View-X[45] [↑,↓]", "View-Y[45] [←,→]", "View-Scale[500] [Home, End]"}},
        {"focus move, values truncated and taken as 16 bits",
         Block({}, 0,
               [](TslMapHeader& h) {
                   // 44.9 truncates to 44. 40000.5 truncates to 40000, which as a signed 16-bit
                   // value is 40000 - 65536 = -25536. NaN shows as 0.
                   h.focusAngleV = 44.9f;
                   h.focusAngleH = NAN;
                   h.focusDistance = 40000.5f;
               }),
         0,
         0,
         {"Block[z:1, x:2][0]", "View-X[44] [↑,↓]", "View-Y[0] [←,→]", "View-Scale[-25536] [Home, End]"}},
        {"map move",
         Block({mesh}, 1, [](TslMapHeader& h) { h.mapOffset[0] = 10, h.mapOffset[1] = -3, h.mapOffset[2] = 80; }),
         0,
         0,
         {"Block[z:1, x:2][1]", "Offset-X[10] [←,→]", "Offset-Y[-3] [Home, End]", "Offset-Z[80] [↑,↓]"}},
        {"link edit: the first quad's corner",
         Block({mesh, quad}, 2),
         0,
         1,
         {"Block[z:1, x:2] [1]", "link-X[50] [←,→]", "link-Y[0] [Home, End]", "link-Z[-50] [↑,↓]"}},
        {"link edit without a quad", Block({mesh}, 2), 0, 2, {"Block[z:1, x:2] [2]", "", "", ""}},
        {"offset edit of an empty block", Block({}, 3), 0, 0, {"Block[z:1, x:2] [0]", "", "", ""}},
        {"offset edit of a character",
         Block({mesh, Chara({-4, 5, 6}, {})}, 3),
         1,
         0,
         {"Block[z:1, x:2] [1]", "Offset-X[-4] [←,→]", "Offset-Y[5] [Home, End]", "Offset-Z[6] [↑,↓]"}},
        {"offset edit of a message", Block({message}, 3), 0, 0, {"Block[z:1, x:2] [0]", "", "", ""}},
        {"transform edit of a mesh",
         Block({mesh}, 4),
         0,
         3,
         {"Block[z:1, x:2] [0] [3]", "Scale-X[100.000000] [←,→]", "Scale-Y[100.000000] [Home, End]",
          "Scale-Z[100.000000] [↑,↓]"}},
        {"transform edit of a quad",
         Block({quad}, 4),
         0,
         3,
         {"Block[z:1, x:2] [0] [3]", "Trans-X[50] [←,→]", "Trans-Y[0] [Home, End]", "Trans-Z[50] [↑,↓]"}},
        {"transform edit past the count", Block({quad}, 4), 1, 0, {"", "", "", ""}},
        {"angle edit of a character",
         Block({Chara({}, {10, 20, 350})}, 5),
         0,
         2,
         {"Block[z:1, x:2] [0] [2]", "Rad-X[10] [←,→]", "Rad-Y[20] [Home, End]", "Rad-Z[350] [↑,↓]"}},
        {"angle edit of a message", Block({message}, 5), 0, 0, {"Block[z:1, x:2] [0] [0]", "", "", ""}},
        {"angle edit with no selection", Block({quad}, 5), -1, 0, {"", "", "", ""}},
        {"an unknown mode", Block({quad}, 6), 0, 0, {"", "", "", ""}},
        {"the cursor outside the grid", Block({}, 1, [](TslMapHeader& h) { h.mapPos[0] = 3; }), 0, 0, {"", "", "", ""}},
        {"a new map has no grid", MapBuilder(), 0, 0, {"", "", "", ""}},
    };
    // Reusing one app checks that no case's state leaks into the next.
    TslDx8App app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StatusOf(app, c.map, c.selected, c.corner), c.texts);
    }
}

TEST(TslDx8AppStatus, TheArrowsAreFullWidthShiftJisCharacters)
{
    TslDx8App app;
    const Texts texts = StatusOf(app, Block({}, 0));
    // The Shift_JIS arrows are two bytes each: up and down for View-X, left and right for View-Y.
    EXPECT_EQ(texts[1], "View-X[45] [\x81\xaa,\x81\xab]");
    EXPECT_EQ(texts[2], "View-Y[45] [\x81\xa9,\x81\xa8]");
}

// The status bar's parts, as the window receives them.
std::vector<std::pair<WPARAM, std::string>> g_parts;

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam carries the part index, with drawing flags in its high byte, so an exact 0..3 shows
    // that no flags are sent.
    if (msg == WM_USER + 1) { // SB_SETTEXTA
        g_parts.emplace_back(wParam, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(TslDx8AppStatus, SendSetsTheFourPartsInOrderWithoutDrawingFlags)
{
    // bench must outlive the window, which is destroyed at the end of the test.
    w32::headless::Bench bench;
    WNDCLASSA cls{};
    cls.lpfnWndProc = StatusBarProc;
    cls.lpszClassName = "TestStatusBar";
    ASSERT_NE(RegisterClassA(&cls), 0);
    // Messages sent to this window reach StatusBarProc, which records each part as it is sent.
    const HWND bar =
        CreateWindowExA(0, "TestStatusBar", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);

    // Mode 1 shows the map offsets, with Z set to 40.
    const fixture::OwnedMap built = Block({}, 1, [](TslMapHeader& h) { h.mapOffset[2] = 40; }).Build();
    TslDx8App app;
    TslDx8MapRecord doc{};
    app.TslDx8_Map_Init(&doc);
    ASSERT_TRUE(Tsl_Func_Copy(&doc, built.get()));
    // g_parts is global, so it is cleared before this send.
    g_parts.clear();
    app.TslDx8_Status_Send(bar, &doc);
    EXPECT_EQ(g_parts, (std::vector<std::pair<WPARAM, std::string>>{{0, "Block[z:1, x:2][0]"},
                                                                    {1, "Offset-X[0] [←,→]"},
                                                                    {2, "Offset-Y[0] [Home, End]"},
                                                                    {3, "Offset-Z[40] [↑,↓]"}}));
    Tsl_Func_Delete(&doc);
    DestroyWindow(bar);
}

} // namespace
