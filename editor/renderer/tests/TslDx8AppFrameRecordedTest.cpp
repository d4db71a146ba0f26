// The editor's frame as a recording device sees it: the order of its steps, the edit cursor with its letters, the
// grid squares of the visible window inside the grid, and where the icon cursor of the link and transform edits
// sits. The map is not marked loaded, so the field itself draws nothing.

#include "TslDx8App.h"

#include "MapFixture.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using fixture::MapBuilder;
using recording::Log;
using recording::RecordingDirect3D;
using recording::StubTexture;

namespace {

// One draw of the frame: an overlay line, a picture (letter or icon), or the screen rectangle.
struct Shape {
    // Capture sets this: each two-vertex segment of a LINELIST draw is its own "line", a draw made
    // while the last FVF set was 0x142 is a "picture", and any other draw, or one with no FVF set
    // yet, is a "rect".
    std::string kind;     // "line", "picture", "rect"
    // Each vertex takes four floats, x, y, z and then the colour. A line therefore holds eight
    // floats, with its two ends at v[0..2] and v[4..6].
    std::vector<float> v; // the vertices' floats, colours as bits
    // This is the log's world matrix at the moment of the draw, so each picture keeps its own
    // placement.
    D3DMATRIX world;
    // True only when the most recent "Texture ..." call before the draw was "Texture set".
    bool textured;
    D3DCOLOR Colour() const
    {
        // The first vertex's colour. memcpy takes the stored bits as they are instead of
        // converting the float's value.
        D3DCOLOR c;
        std::memcpy(&c, &v[3], 4);
        return c;
    }
    // D3D matrices multiply row vectors, so the translation sits in the fourth row.
    std::vector<float> Translation() const { return {world._41, world._42, world._43}; }
    // The colour float at v[3] is skipped.
    std::vector<float> Ends() const { return {v[0], v[1], v[2], v[4], v[5], v[6]}; }
};

// The world matrix of a picture: scale s, rotation about X then Y (degrees), translation t.
D3DXMATRIX Placement(float s, float rx, float ry, const std::vector<float>& t)
{
    // Degrees to radians (π / 180).
    const float k = 0.017453292f;
    D3DXMATRIX m, f;
    // With row vectors, m * f applies m first. A vertex is therefore scaled, then tilted about X,
    // then turned about Y, then moved to t.
    D3DXMatrixScaling(&m, s, s, s);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationX(&f, rx * k));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationY(&f, ry * k));
    return *D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&f, t[0], t[1], t[2]));
}

::testing::AssertionResult SameMatrix(const D3DMATRIX& actual, const D3DXMATRIX& expected)
{
    // The comparison allows 1e-4 per element, because the app's trigonometry and D3DX's need not
    // round alike.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (std::fabs(actual.m[row][col] - expected.m[row][col]) > 1e-4f)
                return ::testing::AssertionFailure() << "element " << row << "," << col << ": " << actual.m[row][col]
                                                     << " is not " << expected.m[row][col];
    return ::testing::AssertionSuccess();
}

// Member order matters: log must exist before d3d_ is built on it. Members are destroyed in
// reverse, so app goes before stub_, d3d_ and log, and anything its destructor sends to the device
// is still recorded.
class FrameRecordedTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // This is set before TslDx8_Device_Init, the call that makes the device, so the app draws
        // into this fixture's log.
        RecordingDirect3D::next = &d3d_;
        ASSERT_EQ(app.TslDx8_Device_Init(&window_), 0);
        app.TslDx8_Map_Init(&doc);
        // Every draw adds its shapes here, so shapes_ stays in draw order.
        log.afterDraw = [this] { Capture(); };
    }
    void TearDown() override
    {
        // Tests point slots at the member stub_, which the app must not release.
        for (TslDx8Texture& slot : app.overlayTextures) slot.texture = nullptr; // stubs: not released
        Tsl_Func_Delete(&doc);
        // Reset last, so that no later device creation picks up a recorder that is destroyed with
        // this fixture.
        RecordingDirect3D::next = nullptr;
    }
    // The map with D 600 (letter and icon scale 1, axes 200 long), V 30 and H 40.
    void Use(MapBuilder map, uint32_t viewFlags)
    {
        // Use sets no camera. Only the first test calls TslDx8_Map_SetCamera.
        map.Header([&](TslMapHeader& h) {
            h.focusDistance = 600;
            h.focusAngleV = 30;
            h.focusAngleH = 40;
            h.viewFlags = viewFlags;
        });
        const fixture::OwnedMap built = map.Build();
        ASSERT_TRUE(Tsl_Func_Copy(&doc, built.get()));
    }
    std::vector<Shape> Frame()
    {
        // Both are cleared, so each call sees one frame only. EXPECT rather than ASSERT still
        // returns whatever was captured when rendering fails.
        log.Clear();
        shapes_.clear();
        EXPECT_TRUE(app.TslDx8_Frame_Render(&doc));
        return shapes_;
    }
    std::vector<Shape> Of(const std::string& kind) const
    {
        std::vector<Shape> found;
        // Filtering keeps the draw order that tests index into.
        for (const Shape& s : shapes_)
            if (s.kind == kind) found.push_back(s);
        return found;
    }
    void Capture()
    {
        std::string fvf, texture;
        // The scan runs back from the newest call and stops once both the latest FVF and the
        // latest Texture call are found. Either may stay empty.
        for (auto call = log.calls.rbegin(); call != log.calls.rend() && (fvf.empty() || texture.empty()); ++call) {
            if (fvf.empty() && call->rfind("FVF ", 0) == 0) fvf = *call;
            if (texture.empty() && call->rfind("Texture ", 0) == 0) texture = *call;
        }
        // The vertices of the draw just made.
        const std::vector<float>& v = log.draws.back();
        if (log.calls.back().rfind("Draw LINELIST ", 0) == 0) { // a line list: each line on its own
            // Eight floats per segment. A trailing part shorter than a whole segment is dropped by
            // the at + 8 bound.
            for (size_t at = 0; at + 8 <= v.size(); at += 8)
                shapes_.push_back({"line", {v.begin() + at, v.begin() + at + 8}, log.world, texture == "Texture set"});
            return;
        }
        shapes_.push_back({fvf == "FVF 0x142" ? "picture" : "rect", v, log.world, texture == "Texture set"});
    }

    // A zero-filled HWND__ whose address serves as the window handle, so no real window is made.
    HWND__ window_{};
    Log log;
    RecordingDirect3D d3d_{log};
    StubTexture stub_;
    TslDx8App app;
    TslDx8MapRecord doc{};
    std::vector<Shape> shapes_;
};

TEST_F(FrameRecordedTest, StepsInOrderWithTheClearColoursAlphaAt200)
{
    // bgColor bytes 11 22 33 44.
    Use(MapBuilder().Header([](TslMapHeader& h) { std::memcpy(h.bgColor, "\x11\x22\x33\x44", 4); }), 0);
    app.TslDx8_Map_SetCamera(&doc);
    Frame();
    // RGB comes from the first three bytes. The fourth byte, 0x44, is replaced by an alpha of 200
    // (0xC8), giving 0xC8112233.
    EXPECT_EQ(log.clearColour, 0xC8112233u);
    // At least ten calls, so that both the first-eight and the last-two slices are in range.
    ASSERT_GE(log.calls.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + 8),
              (std::vector<std::string>{"Clear", "BeginScene", "Transform WORLD", "Light 0", "LightEnable 0",
                                        "Texture none", "RS LIGHTING 0", "RS ALPHABLENDENABLE 0"}));
    EXPECT_EQ(std::vector<std::string>(log.calls.end() - 2, log.calls.end()),
              (std::vector<std::string>{"EndScene", "Present"}));
    ASSERT_EQ(shapes_.size(), 1u); // no overlay: the field (nothing loaded) and the empty screen rectangle
    EXPECT_EQ(shapes_[0].kind, "rect");
    EXPECT_EQ(app.light.Direction.x, -app.eye[0]); // the head light looks from the eye to the focus point
    EXPECT_EQ(app.light.Direction.z, -app.eye[2]);

    // A failing BeginScene must end the frame with false and no Present.
    log.failing = {"BeginScene"};
    // Clearing means the Present count covers only this second frame.
    log.Clear();
    EXPECT_FALSE(app.TslDx8_Frame_Render(&doc));
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Present"), 0);
}

TEST_F(FrameRecordedTest, OverlayPicturesSetLinearModulatedUnlitStatesAndDrawABillboard)
{
    // Only Overlay_Draw's own calls are compared. Slot 0 has no texture here, hence "Texture
    // none".
    log.Clear();
    EXPECT_TRUE(app.TslDx8_Overlay_Draw(1, 2, 3, 10, 20, 30, 2, 2, 2, 10, 10, 0xFF00FF00, &app.overlayTextures[0]));
    // This is an exact list, so any call added, dropped or reordered fails. Two triangles make one
    // billboard quad.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"TSS MIPFILTER 2", "TSS MAGFILTER 2", "TSS MINFILTER 2", "TSS COLOROP 4",
                                        "TSS COLORARG1 2", "TSS COLORARG2 0", "RS LIGHTING 0", "Texture none",
                                        "FVF 0x142", "Transform WORLD", "Draw TRIANGLELIST 2"}));
}

TEST_F(FrameRecordedTest, EditCursorAxesAndLettersSeenFromBothSides)
{
    // viewFlags 1 alone draws just the edit cursor.
    Use(MapBuilder(), 1);
    app.overlayTextures[0].texture = &stub_; // only X has a bitmap: Y and Z are drawn untextured
    Frame();
    const D3DCOLOR cursor = 0xC800C8C8; // the default cursorColor 0, 200, 200, 200
    const std::vector<Shape> lines = Of("line"), pictures = Of("picture");
    ASSERT_EQ(lines.size(), 3u);
    // Each axis runs ±200 at distance 600. Axis length is distance / 3, which is why the draw test
    // expects 166 at 500.
    EXPECT_EQ(lines[0].Ends(), (std::vector<float>{-200, 0, 0, 200, 0, 0}));
    EXPECT_EQ(lines[1].Ends(), (std::vector<float>{0, -200, 0, 0, 200, 0}));
    EXPECT_EQ(lines[2].Ends(), (std::vector<float>{0, 0, -200, 0, 0, 200}));
    for (const Shape& line : lines) EXPECT_EQ(line.Colour(), cursor);

    // Three letters facing at -30 degrees, then the same three turned to 150 (180 - 30) for the
    // far side. All share the turn of 40 about Y and sit at the axis ends, i % 3 giving X, Y, Z.
    ASSERT_EQ(pictures.size(), 6u);
    const std::vector<std::vector<float>> ends = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameMatrix(pictures[i].world, Placement(1, i < 3 ? -30.0f : 150.0f, 40, ends[i % 3])));
        EXPECT_EQ(pictures[i].textured, i % 3 == 0);
        // Letters are opaque white, unlike the cursor's colour.
        EXPECT_EQ(pictures[i].Colour(), 0xFFFFFFFFu);
        EXPECT_EQ(pictures[i].v[0], 10.0f); // half size 10
    }
    EXPECT_EQ(shapes_.back().kind, "rect");
    // The field after them is minified as on a fresh device: point, no mipmaps.
    const auto last = [&](const std::string& call) { return std::find(log.calls.rbegin(), log.calls.rend(), call); };
    EXPECT_LT(last("TSS MINFILTER 1"), last("TSS MINFILTER 2"));
    EXPECT_LT(last("TSS MIPFILTER 0"), last("TSS MIPFILTER 2"));
}

TEST_F(FrameRecordedTest, AZeroDistanceGivesZeroAxesAndZeroPictures)
{
    Use(MapBuilder(), 1);
    // Axis length and picture scale both follow the distance (600 gives 200 and 1), so distance 0
    // collapses both to zero.
    doc.header.focusDistance = 0;
    Frame();
    EXPECT_EQ(Of("line")[0].Ends(), (std::vector<float>(6, 0.0f)));
    EXPECT_TRUE(SameMatrix(Of("picture")[0].world, Placement(0, -30, 40, {0, 0, 0})));
}

TEST_F(FrameRecordedTest, GridSquaresOnlyForTheCellsOfTheWindowInsideTheGrid)
{
    const struct {
        const char* what;
        int cols, rows, col, row;
        int16_t block, reach;
        int16_t offset[3];
        size_t cells;
        std::vector<float> firstCell; // P0 and P3 of the first square drawn
    } cases[] = {
        {"window past the left and top", 4, 3, 0, 1, 100, 1, {10, 5, 20}, 6, {-60, 5, -170, 40, 5, -70}},
        {"window inside", 9, 9, 4, 4, 100, 2, {0, 0, 0}, 25, {-250, 0, -250, -150, 0, -150}},
        {"window larger than the grid", 2, 1, 1, 0, 100, 5, {0, 0, 0}, 2, {-150, 0, -50, -50, 0, 50}},
        {"a map without a grid", 0, 0, 0, 0, 100, 2, {0, 0, 0}, 0, {}},
        // The third square's centre, 40000, wraps to -25536; its corners to 30000 and -15536.
        {"positions wrap at 16 bits", 3, 1, 0, 0, 20000, 2, {0, 0, 0}, 3, {-10000, 0, -10000, 10000, 0, 10000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Worked example, "window past the left and top": reach 1 around column 0, row 1 spans
        // columns -1..1 and rows 0..2. Clipped to the 4 x 3 grid, that leaves columns 0..1 by rows
        // 0..2, 6 cells. The first cell's P0 has x = 0 - 50 - 10 = -60, z = -100 - 50 - 20 = -170,
        // and the offset's y, 5, as height.
        Use(MapBuilder().Size(c.cols, c.rows).BlockSize(c.block).Header([&](TslMapHeader& h) {
            h.mapPos[0] = static_cast<int16_t>(c.col), h.mapPos[2] = static_cast<int16_t>(c.row);
            std::memcpy(h.mapOffset, c.offset, sizeof c.offset);
            h.dispBlocks[0] = h.dispBlocks[2] = c.reach;
        }),
            2);
        Frame();
        const std::vector<Shape> lines = Of("line");
        // Four lines per square.
        ASSERT_EQ(lines.size(), 4 * c.cells);
        for (const Shape& line : lines) EXPECT_EQ(line.Colour(), 0xC8C8C8C8u); // the default gridColor
        // A map without a grid gives no squares and has no firstCell to read.
        if (c.cells == 0) continue;
        const std::vector<float>& f = c.firstCell;
        const float p0[3] = {f[0], f[1], f[2]}, p3[3] = {f[3], f[4], f[5]};
        EXPECT_EQ(lines[0].Ends(), (std::vector<float>{p0[0], p0[1], p0[2], p3[0], p0[1], p0[2]})); // P0-P1
        EXPECT_EQ(lines[1].Ends(), (std::vector<float>{p3[0], p0[1], p0[2], p3[0], p0[1], p3[2]})); // P1-P3
        EXPECT_EQ(lines[2].Ends(), (std::vector<float>{p0[0], p0[1], p0[2], p0[0], p0[1], p3[2]})); // P0-P2
        EXPECT_EQ(lines[3].Ends(), (std::vector<float>{p0[0], p0[1], p3[2], p3[0], p0[1], p3[2]})); // P2-P3
        if (c.block == 20000) {
            EXPECT_EQ(lines[8].Ends()[0], 30000.0f);
            EXPECT_EQ(lines[8].Ends()[3], -15536.0f);
        }
    }
}

TEST_F(FrameRecordedTest, IconCursorSitsOnTheLinkCornerOrTheSelectedObject)
{
    TslBlockObject quad = fixture::FloorQuad(0);
    // The offset (1, 2, 3) is added to the corner the link and transform icons sit on.
    quad.texture.offset[0] = 1, quad.texture.offset[1] = 2, quad.texture.offset[2] = 3;
    const TslBlockObject mesh = fixture::MeshObject(0, {7, 8, 9}), chara = fixture::CharaObject(0, "walk", {-4, 5, 6});
    const TslBlockObject message = fixture::MessageObject("hi");
    const struct {
        const char* what;
        uint16_t mode;
        std::vector<TslBlockObject> objects;
        int selected, blink, col;
        // Worked example, the link case: corner 3 (50, 0, 50) plus offset (1, 2, 3) is (51, 2,
        // 53). Adding the start (-10, 10, -20) gives (41, 12, 33), and the height 7 gives (41, 19,
        // 33). The mesh: (7, 8, 9) + start + 7 = (-3, 25, -11).
        std::vector<float> at; // empty: no icon
    } cases[] = {
        // Start (-10, 10, -20): minus the focus point's offset, lifted by 10 x scale; the height 7 added last.
        {"link: the first quad's corner 3 (50, 0, 50) plus its offset", 2, {mesh, quad}, 0, 1, 1, {41, 19, 33}},
        {"transform of a quad: its selected corner", 4, {quad}, 0, 3, 1, {41, 19, 33}},
        {"transform of a mesh: its position", 4, {quad, mesh}, 1, 1, 1, {-3, 25, -11}},
        {"transform of a character: its position", 4, {chara}, 0, 1, 1, {-14, 22, -14}},
        {"transform of a message: the marked point", 4, {message}, 0, 1, 1, {-10, 17, -20}},
        {"link over a block without a quad", 2, {mesh}, 0, 1, 1, {}},
        {"transform past the count", 4, {quad}, 1, 1, 1, {}},
        {"transform of an empty block", 4, {}, 0, 1, 1, {}},
        {"blink off", 2, {quad}, 0, 0, 1, {}},
        {"offset edit has no icon", 3, {quad}, 0, 1, 1, {}},
        {"the cursor outside the grid", 2, {quad}, 0, 1, 3, {}},
    };
    // The link and transform icons need textures in slots 3 and 4. Without them no icon shows.
    app.overlayTextures[3].texture = &stub_; // IDB_LINK
    app.overlayTextures[4].texture = &stub_; // IDB_TRANSFORMATION
    app.selCorner = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder map;
        // The cursor sits on column c.col, row 1, the cell the objects go into. A column of 3 lies
        // outside the 3-wide grid.
        map.Size(3, 3).Header([&](TslMapHeader& h) {
            h.mapPos[0] = static_cast<int16_t>(c.col), h.mapPos[2] = 1;
            h.mapOffset[0] = 10, h.mapOffset[1] = 7, h.mapOffset[2] = 20;
            h.editMode = c.mode;
        });
        for (const TslBlockObject& object : c.objects) map.Add(1, 1, object);
        Use(map, 4);
        // Selection and blink are set after Use and before each frame. Blink counts 1 and 3 both
        // show the icon, and 0 hides it.
        app.selObject = c.selected;
        app.blinkCount = c.blink;
        Frame();
        const std::vector<Shape> pictures = Of("picture");
        if (c.at.empty()) {
            EXPECT_TRUE(pictures.empty());
            continue;
        }
        // The icon is drawn twice, facing front and back, like the letters.
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_TRUE(SameMatrix(pictures[0].world, Placement(1, -30, 40, c.at)));
        EXPECT_TRUE(SameMatrix(pictures[1].world, Placement(1, 150, 40, c.at)));
        for (const Shape& icon : pictures) {
            EXPECT_TRUE(icon.textured);
            // Icons keep an alpha of 200, unlike the opaque letters.
            EXPECT_EQ(icon.Colour(), 0xC8FFFFFFu); // the default iconColor 255, 255, 255, 200
        }
    }
}

TEST_F(FrameRecordedTest, WithoutAGridTheEditCursorIsStillDrawnButNoIcon)
{
    // MapBuilder() with no Size has no grid. Even with mode 2, blink on and all flags, only the
    // cursor's lines and letters are drawn, with no grid squares and no icon.
    Use(MapBuilder().Header([](TslMapHeader& h) { h.editMode = 2; }), 7);
    app.blinkCount = 1;
    Frame();
    EXPECT_EQ(Of("line").size(), 3u);
    EXPECT_EQ(Of("picture").size(), 6u);
}

TEST_F(FrameRecordedTest, OverlayLoadStopsAtTheFirstBitmapThatFails)
{
    // The recording device makes no textures: the first bitmap fails and nothing is loaded.
    EXPECT_FALSE(app.TslDx8_Overlay_Load(nullptr));
    // Slot 0 fails too, so every slot stays empty.
    for (const TslDx8Texture& slot : app.overlayTextures) EXPECT_EQ(slot.texture, nullptr);
}

} // namespace
