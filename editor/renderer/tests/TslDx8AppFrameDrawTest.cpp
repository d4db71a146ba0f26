// The editor's frame on the software device, read back as pixels: the overlay bitmaps embedded in the program,
// the grid and the edit cursor in their colours over the clear colour, and the link icon over its corner.

#include "TslDx8App.h"

#include "D3d8Fixture.h"
#include "MapFixture.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using d3d8test::ColorNear;
using d3d8test::Hex;
using fixture::MapBuilder;

namespace {

constexpr int kSize = 256;

// Texel (x, y) of a texture's first level, as 0xFFRRGGBB.
uint32_t Texel(IDirect3DTexture8* texture, int x, int y)
{
    D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return 0;
    const uint32_t texel = static_cast<const uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] | 0xFF000000;
    texture->UnlockRect(0);
    return texel;
}

std::string SizeOf(IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc;
    if (texture->GetLevelDesc(0, &desc) != D3D_OK) return "none";
    return std::to_string(desc.Width) + "x" + std::to_string(desc.Height);
}

// A 5 x 5 grid of 100-unit blocks.
MapBuilder Grid()
{
    return MapBuilder().Size(5, 5);
}

class FrameDrawTest : public ::testing::Test {
  protected:
    FrameDrawTest() : window_(kSize, kSize) {}
    void SetUp() override
    {
        ASSERT_GE(app.TslDx8_Device_Init(window_.Handle()), 0);
        app.TslDx8_ViewRect_Set(RECT{0, 0, kSize, kSize});
        app.TslDx8_View_Set(0, 0, 7); // no culling
        app.TslDx8_Map_Init(&doc);
    }
    void TearDown() override
    {
        app.TslDx8_Overlay_Release();
        Tsl_Func_Delete(&doc);
    }
    // The map (of Grid()) seen from above at an angle (V 50, H 20, distance 500) around block (2, 2),
    // cleared to dark blue, the grid in yellow and the edit cursor in cyan.
    void Use(MapBuilder map, uint32_t viewFlags)
    {
        map.Header([&](TslMapHeader& h) {
            h.mapPos[0] = h.mapPos[2] = 2;
            h.focusAngleV = 50, h.focusAngleH = 20, h.focusDistance = 500;
            std::memcpy(h.bgColor, "\x00\x00\x40\xff", 4);
            std::memcpy(h.gridColor, "\xff\xff\x00\xff", 4);
            std::memcpy(h.cursorColor, "\x00\xff\xff\xff", 4);
            h.viewFlags = viewFlags;
        });
        const fixture::OwnedMap built = map.Build();
        ASSERT_TRUE(Tsl_Func_Copy(&doc, built.get()));
        app.TslDx8_Map_SetCamera(&doc);
    }
    // The pixel the world point (x, y, z) shows at.
    uint32_t PixelAt(float x, float y, float z) const
    {
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &app.view, &app.projection);
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41, cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
        const int px = static_cast<int>(std::lround((cx / w + 1) / 2 * kSize));
        const int py = static_cast<int>(std::lround((1 - cy / w) / 2 * kSize));
        return window_.Pixel(px, py);
    }
    // Whether a line of colour passes within a pixel of where (x, y, z) shows.
    bool LineNear(float x, float y, float z, uint32_t colour) const
    {
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &app.view, &app.projection);
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41, cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
        const int px = static_cast<int>(std::lround((cx / w + 1) / 2 * kSize));
        const int py = static_cast<int>(std::lround((1 - cy / w) / 2 * kSize));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ColorNear(window_.Pixel(px + dx, py + dy), colour, 8)) return true;
        return false;
    }

    d3d8test::FakeWindow window_;
    TslDx8App app;
    TslDx8MapRecord doc{};
};

TEST_F(FrameDrawTest, TheOverlayBitmapsLoadFromTheProgramsResources)
{
    ASSERT_TRUE(app.TslDx8_Overlay_Load(nullptr));
    const uint32_t grey = 0xFF808080, white = 0xFFFFFFFF, red = 0xFFFF0000;
    const struct {
        const char* what;
        int slot;
        const char* size;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> texels;
    } bitmaps[] = {
        {"X", 0, "11x10", {{{0, 0}, grey}, {{10, 9}, grey}, {{1, 1}, red}, {{5, 4}, red}, {{5, 1}, white}}},
        {"Y", 1, "11x10", {{{0, 5}, grey}, {{1, 1}, red}, {{5, 7}, red}, {{2, 7}, white}}},
        {"Z", 2, "11x10", {{{10, 0}, grey}, {{5, 1}, red}, {{6, 3}, red}, {{2, 3}, white}, {{5, 8}, red}}},
        {"link", 3, "11x11", {{{0, 0}, white}, {{5, 5}, 0xFFFFFF00}, {{3, 1}, 0xFF808000}, {{1, 5}, 0xFF808000}}},
        {"transformation", 4, "11x11", {{{0, 0}, white}, {{5, 5}, 0xFF008000}, {{5, 1}, 0xFF800080}, {{9, 5}, white}}},
    };
    for (const auto& b : bitmaps) {
        SCOPED_TRACE(b.what);
        IDirect3DTexture8* texture = app.overlayTextures[b.slot].texture;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(SizeOf(texture), b.size);
        for (const auto& [at, colour] : b.texels)
            EXPECT_EQ(Hex(Texel(texture, at.first, at.second)), Hex(colour)) << at.first << "," << at.second;
    }
}

TEST_F(FrameDrawTest, OverlayLoadStopsAtTheFirstBitmapThatFails)
{
    const plat::ResourceBytes link = plat::FindResourceBytes(RT_BITMAP, "IDB_LINK");
    ASSERT_NE(link.data, nullptr);
    static const uint8_t damaged[8] = {};
    plat::RegisterResource(RT_BITMAP, "IDB_LINK", damaged, sizeof damaged);
    const bool loaded = app.TslDx8_Overlay_Load(nullptr);
    plat::RegisterResource(RT_BITMAP, "IDB_LINK", link.data, link.size);
    EXPECT_FALSE(loaded);
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(app.overlayTextures[slot].texture != nullptr, slot < 3) << slot;
}

TEST_F(FrameDrawTest, GridAndEditCursorInTheirColoursOverTheClearColour)
{
    Use(Grid(), 3);
    ASSERT_TRUE(app.TslDx8_Frame_Render(&doc));
    const uint32_t clear = 0xFF000040, yellow = 0xFFFFFF00, cyan = 0xFF00FFFF;
    EXPECT_TRUE(ColorNear(PixelAt(25, 0, 25), clear)) << Hex(PixelAt(25, 0, 25));
    EXPECT_TRUE(LineNear(50, 0, 25, yellow));    // the right edge of the focus block
    EXPECT_TRUE(LineNear(-150, 0, -75, yellow)); // an edge of a neighbour
    EXPECT_TRUE(LineNear(120, 0, 0, cyan));      // the X axis (166 long at distance 500)
    EXPECT_TRUE(LineNear(0, 0, -120, cyan));     // the Z axis
    EXPECT_FALSE(LineNear(350, 0, 25, yellow));  // past the grid's edge: no square

    doc.header.viewFlags = 0;
    ASSERT_TRUE(app.TslDx8_Frame_Render(&doc));
    EXPECT_FALSE(LineNear(50, 0, 25, yellow));
    EXPECT_FALSE(LineNear(120, 0, 0, cyan));
}

TEST_F(FrameDrawTest, TheLinkIconShowsOverTheSelectedCornerWhileTheBlinkIsOn)
{
    ASSERT_TRUE(app.TslDx8_Overlay_Load(nullptr));
    Use(Grid().Add(2, 2, fixture::FloorQuad(0)).Header([](TslMapHeader& h) { h.editMode = 2; }), 4);
    app.selCorner = 0; // (-50, 0, -50)
    const float s = 500.0f / 600;
    app.blinkCount = 1;
    ASSERT_TRUE(app.TslDx8_Frame_Render(&doc));
    const uint32_t icon = PixelAt(-50, 10 * s, -50); // the icon's centre, its lower edge on the corner
    EXPECT_TRUE(ColorNear(icon, 0xFFFFFF00, 40)) << Hex(icon);

    app.blinkCount = 0;
    ASSERT_TRUE(app.TslDx8_Frame_Render(&doc));
    EXPECT_TRUE(ColorNear(PixelAt(-50, 10 * s, -50), 0xFF000040)) << Hex(PixelAt(-50, 10 * s, -50));
}

} // namespace
