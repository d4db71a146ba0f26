// Field drawing on the software device, read back as pixels: a map loaded from its files drawn with quads, meshes and
// characters where the camera puts them; translucent objects over opaque ones, farthest first; billboards facing the
// camera from the side.

#include "D3d8Fixture.h"
#include "TslDx8MapFixture.h"

#include "BmpFile.h"
#include "MeshFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using d3d8test::ColorNear;
using d3d8test::Hex;
using fixture::MapBuilder;
using maptest::Document;

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr D3DCOLOR kClear = 0xFF000000;
constexpr uint32_t kOn = TslFlag::DEFAULT_INIT;

class MapDrawTest : public ::testing::Test {
protected:
    MapDrawTest() : window_(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_GE(r.TslDx8_Device_Init(window_.Handle()), 0);
        r.TslDx8_ViewRect_Set(RECT{0, 0, kWidth, kHeight});
        r.TslDx8_View_Set(0, 0, 7);   // no culling
        r.TslDx8_SortBuf_Create(500);
    }
    void TearDown() override { r.TslDx8_SortBuf_Release(); }

    // Loads the map written to "map.tsl" in the test's folder and points the camera at its focus point.
    void Load(const MapBuilder& map)
    {
        const std::string path = map.Write(folder_, "map.tsl");
        const fixture::CurrentFolder back(folder_.Path());
        ASSERT_EQ(r.TslDx8_Map_Load(doc.get(), path.c_str(), ""), 0) << r.errorText;
        ASSERT_TRUE(r.TslDx8_Map_SetCamera(doc.get()));
    }
    void Frame()
    {
        ASSERT_TRUE(r.TslDx8_Scene_Begin(kClear));
        r.light.Direction = {-r.eye[0], -r.eye[1], -r.eye[2]};
        r.device->SetLight(0, &r.light);
        r.device->LightEnable(0, TRUE);
        EXPECT_TRUE(r.TslDx8_Map_Draw(doc.get()));
        ASSERT_TRUE(r.TslDx8_Scene_End());
    }
    // The pixel the world point (x, y, z) (relative to the focus point) shows at.
    uint32_t PixelAt(float x, float y, float z) const
    {
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &r.view, &r.projection);
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41, cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
        const int px = static_cast<int>(std::lround((cx / w + 1) / 2 * kWidth));
        const int py = static_cast<int>(std::lround((1 - cy / w) / 2 * kHeight));
        return window_.Pixel(px, py);
    }
    void Image(const std::string& name, fixture::Rgba colour)
    {
        fixture::WriteBmp(folder_, name, fixture::BmpImage(2, 2, colour));
    }

    d3d8test::FakeWindow window_;
    fixture::TempFolder folder_;
    TslDx8Map r;
    Document doc{r};
};

// Seen from straight ahead: the camera at (0, 0, -distance) looks along +z, world x to the right, y up.
void FrontCamera(TslMapHeader& h, float distance)
{
    h.focusAngleV = 0;
    h.focusAngleH = 180;
    h.focusDistance = distance;
}

TEST_F(MapDrawTest, ALoadedMapShowsItsQuadsMeshesAndCharactersAroundTheFocusPoint)
{
    Image("tex/Red.bmp", {255, 0, 0});
    Image("Blue.bmp", {0, 0, 255});
    fixture::WriteX(folder_, "box.x", fixture::XCube(1), fixture::XColour(1, 1, 1, 1, "blue.BMP"));
    fixture::WriteX(folder_, "chars/body.x", fixture::XQuad(1), fixture::XColour(0, 1, 0));
    fixture::CharaDesc hero;
    hero.meshes = {fixture::CharaMesh("body.x")};
    hero.motions = {fixture::CharaMotion("stand", {fixture::CharaFrame("s", {fixture::CharaPart(0)})})};
    fixture::WriteChara(folder_, "chars/hero.mrl", hero);

    TslBlockObject box = fixture::MeshObject(0, {0, 50, 0});
    box.mesh.scale[0] = box.mesh.scale[1] = box.mesh.scale[2] = 40;
    TslBlockObject man = fixture::CharaObject(0, "stand", {0, 50, 0});
    man.chara.scale[0] = man.chara.scale[1] = man.chara.scale[2] = 40;
    MapBuilder map;
    map.Size(5, 1)
        .Texture("TEX\\RED.BMP")
        .Mesh("Box.x")
        .Chara("Chars\\Hero.mrl")
        .Header([](TslMapHeader& h) {
            FrontCamera(h, 600);
            h.mapPos[0] = 2;
            h.dispBlocks[0] = 1;
        })
        .Add(1, 0, fixture::StandingQuad(0))
        .Add(2, 0, box)
        .Add(3, 0, man)
        .Add(0, 0, fixture::StandingQuad(0))   // outside the window
        .Add(4, 0, box);
    Load(map);
    Frame();
    EXPECT_TRUE(ColorNear(PixelAt(-100, 50, 0), 0xFFFF0000, 4)) << Hex(PixelAt(-100, 50, 0));
    EXPECT_TRUE(ColorNear(PixelAt(0, 50, 0), 0xFF0000FF, 4)) << Hex(PixelAt(0, 50, 0));
    EXPECT_TRUE(ColorNear(PixelAt(100, 50, 0), 0xFF00FF00, 4)) << Hex(PixelAt(100, 50, 0));
    EXPECT_EQ(PixelAt(-200, 50, 0), kClear);
    EXPECT_EQ(PixelAt(200, 50, 0), kClear);

    // Moving the focus point one block to the right shifts the field one block to the left.
    r.TslDx8_Map_PositionMove(doc.get(), 0, 100, 0, 0);
    Frame();
    EXPECT_TRUE(ColorNear(PixelAt(-100, 50, 0), 0xFF0000FF, 4)) << Hex(PixelAt(-100, 50, 0));
    EXPECT_TRUE(ColorNear(PixelAt(100, 50, 0), 0xFF0000FF, 4)) << Hex(PixelAt(100, 50, 0));   // the far box
    EXPECT_EQ(PixelAt(-200, 50, 0), kClear);

    // An unloaded document draws nothing of its field.
    doc->loaded = 0;
    Frame();
    EXPECT_EQ(PixelAt(0, 50, 0), kClear);
}

TEST_F(MapDrawTest, TranslucentObjectsAreDrawnOverTheOpaqueOnesFarthestFirst)
{
    Image("red.bmp", {255, 0, 0});
    Image("green.bmp", {0, 255, 0});
    Image("blue.bmp", {0, 0, 255});
    TslBlockObject red = fixture::StandingQuad(0, 200), blue = fixture::StandingQuad(2);   // red: 200 wide
    red.texture.diffuse[3] = blue.texture.diffuse[3] = -0.5;   // alpha 128
    // Rows in grid order: the nearest first, so drawing them at once would hide what lies behind.
    Load(MapBuilder()
             .Size(1, 3)
             .Texture("red.bmp")
             .Texture("green.bmp")
             .Texture("blue.bmp")
             .Header([](TslMapHeader& h) { FrontCamera(h, 400); })
             .Add(0, 0, red)
             .Add(0, 1, blue)
             .Add(0, 2, fixture::StandingQuad(1)));
    Frame();
    // Green, then half blue over it, then half red over that.
    EXPECT_TRUE(ColorNear(PixelAt(0, 50, 200), 0xFF804040, 4)) << Hex(PixelAt(0, 50, 200));
    // Where only the nearest covers the background: half red over black.
    EXPECT_TRUE(ColorNear(PixelAt(75, 50, 0), 0xFF800000, 4)) << Hex(PixelAt(75, 50, 0));
}

TEST_F(MapDrawTest, BillboardsTurnToFaceACameraFromTheSide)
{
    Image("red.bmp", {255, 0, 0});
    TslBlockObject upright = fixture::StandingQuad(0);   // bottom-anchored, standing in the x-y plane
    TslBlockObject flat = fixture::FloorQuad(0, 60, kOn | TslFlag::BILLBOARD);   // centre-anchored, in x-z
    flat.texture.offset[1] = 50;
    Load(MapBuilder()
             .Size(1, 2)
             .Texture("red.bmp")
             .Header([](TslMapHeader& h) {
                 h.focusAngleV = 0, h.focusAngleH = 90, h.focusDistance = 600;   // from +x, looking along -x
                 h.dispBlocks[1] = 2;
             })
             .Add(0, 0, upright)
             .Add(0, 1, flat));
    Frame();
    EXPECT_TRUE(ColorNear(PixelAt(0, 75, -20), 0xFFFF0000, 4)) << Hex(PixelAt(0, 75, -20));
    EXPECT_TRUE(ColorNear(PixelAt(0, 30, 100), 0xFFFF0000, 4)) << Hex(PixelAt(0, 30, 100));

    // Without BILLBOARD the upright one is seen edge-on and the flat one from below, higher up.
    doc.At(0, 0).flags &= ~(TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM);
    doc.At(0, 1).flags &= ~TslFlag::BILLBOARD;
    Frame();
    EXPECT_EQ(PixelAt(0, 75, -20), kClear);
    EXPECT_EQ(PixelAt(0, 30, 100), kClear);
}

}  // namespace
