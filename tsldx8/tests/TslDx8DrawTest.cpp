// Primitives, world transforms, meshes and the view set-up drawn offscreen and read back as pixels.

#include "RendererFixture.h"

#include "MeshFile.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace tsldx8test;

namespace {

// A bar from (0, -0.2) to (1, 0.2) in the z = 0 plane, pointing along +x; corners in the quad order.
const D3DXVECTOR3 kBar0(0, 0.2f, 0), kBar1(1, 0.2f, 0), kBar2(0, -0.2f, 0), kBar3(1, -0.2f, 0);

// Each case has 18 values: scale, turn in degrees about x, y, z, and move, twice over, with the
// second triple applied after the first.
TEST_F(RendererTest, WorldTransformsScaleThenTurnXYZInDegreesThenMove)
{
    const struct {
        const char* what;
        std::array<float, 18> world;   // S1, R1, T1, S2, R2, T2
        float insideX, insideY;        // a world point the bar covers afterwards
        float outsideX, outsideY;      // and one it does not
    } cases[] = {
        {"identity", {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 0.8f, 0, -0.8f, 0},
        {"scaled by 3 and moved left", {3, 3, 3, 0, 0, 0, -3, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, -0.5f, 0, 0.5f, 0},
        {"turned 90 degrees about z, then moved", {2, 2, 2, 0, 0, 90, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 1.6f,
         2.5f, 0},
        {"turned about x before z: points up", {2, 2, 2, 180, 0, 90, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 0, 1.6f,
         0, -1.6f},
        {"turned about y before z: points down", {2, 2, 2, 0, 180, 90, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 0, -1.6f,
         0, 1.6f},
        {"second triple after the first", {2, 2, 2, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 180, 0, -1, 0}, -2.5f, -1,
         2.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.TslDx8_View_Set(0, -1, -1);   // no culling: some cases show the bar from behind
        Frame([&] {
            r.device->SetRenderState(D3DRS_LIGHTING, FALSE);
            const auto& w = c.world;
            r.TslDx8_World_Set(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
                               w[13], w[14], w[15], w[16], w[17]);
            EXPECT_TRUE(r.TslDx8_Quad_Draw(kBar0, kBar1, kBar2, kBar3, kRed));
        });
        // Worked example for "turned 90 degrees about z, then moved". Scaling by 2 makes the bar
        // span x 0..2 and y ±0.4. Turning it gives x ±0.4 and y 0..2, and moving it gives x
        // 0.6..1.4. So (1, 1.6) is covered and (2.5, 0) is not.
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(c.insideX), ScreenY(c.insideY)), kRed));
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(c.outsideX), ScreenY(c.outsideY)), kClear));
    }
}

TEST_F(RendererTest, QuadTriangleAndLineDrawInTheirColourInTheCurrentWorld)
{
    r.TslDx8_View_Set(0, -1, -1);   // their triangles run counter-clockwise on screen from this side
    Frame([&] {
        r.device->SetRenderState(D3DRS_LIGHTING, FALSE);   // as every caller does: lit coloured vertices are dark
        // The square is moved left by 2, to x -3..-1. World_Reset below puts the triangle and line
        // back in plain world coordinates.
        r.TslDx8_World_Set(1, 1, 1, 0, 0, 0, -2, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        // C0 top-left, C1 top-right, C2 bottom-left, C3 bottom-right: both triangles cover the square
        EXPECT_TRUE(r.TslDx8_Quad_Draw({-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, kGreen));
        r.TslDx8_World_Reset();
        EXPECT_TRUE(r.TslDx8_Triangle_Draw({1, 1, 0}, {3, 1, 0}, {1, -1, 0}, kBlue));
        EXPECT_TRUE(r.TslDx8_Line_Draw(-3, -3, 0, 3, -3, 0, kWhite));
    });
    // One point is checked in each of the quad's two triangles, so a missing triangle would show
    // here.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-2.5f), ScreenY(0.5f)), kGreen));   // triangle C1 C0 C2
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-1.5f), ScreenY(-0.5f)), kGreen));  // triangle C2 C3 C1
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(1.5f), ScreenY(0.5f)), kBlue));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2.5f), ScreenY(-0.5f)), kClear));   // the triangle's other half
    // The line at y = -3 is checked on its own row, and the row at y = -2.5 just above it must
    // stay clear.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(0), ScreenY(-3)), kWhite));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(0), ScreenY(-2.5f)), kClear));
}

TEST_F(RendererTest, TexturedQuadPutsTheTextureCornersOnTheQuadCornersAndMirrors)
{
    TslDx8Texture texture{};
    LoadImage("four.bmp", FourColours(), &texture);
    r.TslDx8_View_Set(0, -1, -1);
    // Both mirror settings draw the same quad and texture; only the expected corner colours swap.
    for (const uint8_t mirror : {0, 1}) {
        SCOPED_TRACE(int(mirror));
        Frame([&] {
            r.device->SetRenderState(D3DRS_LIGHTING, FALSE);
            PointFilter();
            r.TslDx8_World_Reset();
            EXPECT_TRUE(r.TslDx8_TexQuad_Draw({-2, 2, 0}, {2, 2, 0}, {-2, -2, 0}, {2, -2, 0}, kWhite, mirror,
                                              &texture));
        });
        // u is 1 at C0 and C2, v 0 at C0 and C1: the image shows mirrored left to right, unless mirror flips it back.
        const uint32_t topLeft = mirror ? kRed : kGreen, topRight = mirror ? kGreen : kRed;
        const uint32_t bottomLeft = mirror ? kBlue : kWhite, bottomRight = mirror ? kWhite : kBlue;
        // The quad spans ±2, so world points at ±1 fall in the middle of each texel's quarter of
        // the quad.
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(-1), ScreenY(1)), topLeft));
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(1), ScreenY(1)), topRight));
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(-1), ScreenY(-1)), bottomLeft));
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(1), ScreenY(-1)), bottomRight));
    }
    r.TslDx8_Texture_Release(&texture);
}

TEST_F(RendererTest, BillboardTurnedByTheCameraAnglesFacesItUprightAndLeavesItsWorldSet)
{
    TslDx8Texture texture{};
    LoadImage("four.bmp", FourColours(), &texture);
    const struct {
        int v, h;
    } cameras[] = {{0, 0}, {30, 45}, {-20, 200}};
    // The billboard gets the negated vertical and the horizontal camera angle as its turn. For
    // every camera it should face the eye upright at distance 10 and cover the same pixels.
    for (const auto& camera : cameras) {
        SCOPED_TRACE(std::to_string(camera.v) + ", " + std::to_string(camera.h));
        ASSERT_TRUE(r.TslDx8_Eye_Set(camera.v, camera.h, 10));
        Frame([&] {
            r.device->SetRenderState(D3DRS_LIGHTING, FALSE);
            PointFilter();
            EXPECT_TRUE(r.TslDx8_Billboard_Draw(0, 0, 0, static_cast<float>(-camera.v), static_cast<float>(camera.h),
                                                0, 1, 1, 1, 2, 2, kWhite, &texture));
        });
        // The same four pixels are checked for every camera, because the billboard turned to face
        // the eye appears at the same place and size.
        EXPECT_TRUE(ColorNear(Pixel(24, 24), kRed));   // upright and not mirrored
        EXPECT_TRUE(ColorNear(Pixel(40, 24), kGreen));
        EXPECT_TRUE(ColorNear(Pixel(24, 40), kBlue));
        EXPECT_TRUE(ColorNear(Pixel(40, 40), kWhite));
        EXPECT_TRUE(ColorNear(Pixel(4, 4), kClear));
    }
    D3DMATRIX world;
    ASSERT_EQ(r.device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    EXPECT_NE(world._11, 1.0f);   // the last billboard's turn stays set
    r.TslDx8_Texture_Release(&texture);
}

TEST_F(RendererTest, ScreenRectangleIsWhiteUntexturedPixels)
{
    Frame([&] { EXPECT_TRUE(r.TslDx8_Rect_Draw(8, 8, 16, 16)); });   // lighting on: screen vertices are not lit
    // The four values give corner and size: 8, 8, 16, 16 covers pixels 8..23 on both axes. So (22,
    // 22) is inside and (25, 16) lies to its right.
    EXPECT_TRUE(ColorNear(Pixel(9, 9), kWhite));
    EXPECT_TRUE(ColorNear(Pixel(22, 22), kWhite));
    EXPECT_TRUE(ColorNear(Pixel(25, 16), kClear));
    // A zero-sized rectangle still answers true but leaves every pixel clear.
    Frame([&] { EXPECT_TRUE(r.TslDx8_Rect_Draw(0, 0, 0, 0)); });
    EXPECT_TRUE(ColorNear(Pixel(0, 0), kClear));
}

TEST_F(RendererTest, SpritesShowTheTextureAndBlendByMode)
{
    TslDx8Texture four{}, grey{};
    LoadImage("four.bmp", FourColours(), &four);
    LoadImage("grey.bmp", fixture::BmpImage(2, 2, {0x40, 0x40, 0x40}), &grey);

    Frame([&] {
        PointFilter();
        // The sprite covers 16..47 on both axes, 16 pixels per texel of the 2 x 2 image, so each
        // read lands inside one quadrant.
        EXPECT_TRUE(r.TslDx8_Sprite_Draw(16, 16, 32, 32, 0, kWhite, &four));
    });
    EXPECT_TRUE(ColorNear(Pixel(20, 20), kRed));
    EXPECT_TRUE(ColorNear(Pixel(44, 20), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(20, 44), kBlue));
    EXPECT_TRUE(ColorNear(Pixel(44, 44), kWhite));
    EXPECT_TRUE(ColorNear(Pixel(8, 8), kClear));
    DWORD lighting = TRUE;
    r.device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // The sprite draw turns lighting off and leaves it off for whatever is drawn next.
    EXPECT_EQ(lighting, static_cast<DWORD>(FALSE));   // left off

    const struct {
        const char* what;
        std::vector<int> modes;   // drawn in this order, each over the last
        D3DCOLOR colour;
        uint32_t expected;
    } cases[] = {
        {"alpha blended at half", {0}, 0x80FFFFFF, 0xFF303030},      // (0x40 + 0x20) / 2
        {"added", {1}, 0xFFFFFFFF, 0xFF606060},                       // 0x40 + 0x20
        {"mode 2 keeps the added blend", {1, 2}, 0xFFFFFFFF, 0xFFA0A0A0},
        {"mode 2 keeps the alpha blend", {0, 2}, 0x80FFFFFF, 0xFF383838},   // (0x40 + 0x30) / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame([&] {
            // Each mode is drawn over the result of the one before it in the same frame.
            for (const int mode : c.modes) EXPECT_TRUE(r.TslDx8_Sprite_Draw(16, 16, 32, 32, mode, c.colour, &grey));
        });
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
    r.TslDx8_Texture_Release(&four);
    r.TslDx8_Texture_Release(&grey);
}

TEST_F(RendererTest, MeshesAreLitByTheHeadLightWithTheirMaterialsPlusTheOffsets)
{
    const std::string grey = fixture::WriteX(folder_, "quad.x", QuadFile(4, fixture::XColour(0.5f, 0.5f, 0.5f)));
    TslDx8Mesh mesh{};
    ASSERT_TRUE(r.TslDx8_Mesh_Load(grey.c_str(), &mesh));

    // colour = ambient x (0x40 / 255 + 0.2) + diffuse x 0.8 for a face turned to the light; alpha = diffuse alpha.
    // The loaded material's ambient is its diffuse, 0.5.
    const float lit = kLitGrey, ambientLight = kViewAmbientLight;
    const struct {
        const char* what;
        std::array<double, 4> ambient, diffuse;
        D3DCOLOR clear;
        uint32_t expected;
    } cases[] = {
        {"no offsets", {0, 0, 0, 0}, {0, 0, 0, 0}, kClear, Rgb(lit, lit, lit)},
        {"diffuse raised", {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0}, kClear, Rgb(lit + 0.2f, lit + 0.2f, lit + 0.2f)},
        {"ambient raised", {0.5, 0.5, 0.5, 0}, {0, 0, 0, 0}, kClear,
         Rgb(lit + 0.5f * ambientLight, lit + 0.5f * ambientLight, lit + 0.5f * ambientLight)},
        {"red diffuse taken away", {0, 0, 0, 0}, {-0.5, 0, 0, 0}, kClear, Rgb(lit - 0.4f, lit, lit)},
        {"ambient below zero is not clamped", {-1, 0, 0, 0}, {0, 0, 0, 0}, kClear,
         Rgb(lit - ambientLight, lit, lit)},
        {"half the diffuse alpha blends over black", {0, 0, 0, 0}, {0, 0, 0, -0.5}, 0xFF000000,
         Rgb(lit / 2, lit / 2, lit / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame(
            [&] {
                LightFromEye();
                const auto& a = c.ambient;
                const auto& d = c.diffuse;
                EXPECT_TRUE(r.TslDx8_Mesh_Draw(&mesh, a[0], a[1], a[2], a[3], d[0], d[1], d[2], d[3], 1, 1, 1, 1, 0, 0,
                                               0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0));
            },
            c.clear);
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(1), 32), c.expected));
        // Unmoved, the 4-wide quad would cover x = -1.6. After the move right by 1 that point
        // shows the clear colour while x = 1 is covered.
        EXPECT_TRUE(ColorNear(Pixel(ScreenX(-1.6f), 32), c.clear));   // moved right by 1
    }
    r.TslDx8_Mesh_Release(&mesh);
}

TEST_F(RendererTest, ViewSetAfterAResetRestoresEveryStateWithTheStoredBytes)
{
    const std::string grey = fixture::WriteX(folder_, "quad.x", QuadFile(4, fixture::XColour(0.5f, 0.5f, 0.5f)));
    TslDx8Mesh mesh{};
    ASSERT_TRUE(r.TslDx8_Mesh_Load(grey.c_str(), &mesh));
    ASSERT_TRUE(r.TslDx8_View_Set(1, 0, 0));

    // The back buffer shrinks to 48 x 48 before the reset, so the restored view must be built for
    // the new size.
    r.presentParams.BackBufferWidth = r.presentParams.BackBufferHeight = 48;   // as a window resize does
    ASSERT_EQ(r.device->Reset(&r.presentParams), D3D_OK);
    DWORD value = 0;
    r.device->GetRenderState(D3DRS_CULLMODE, &value);
    ASSERT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));   // the reset dropped the states
    r.TslDx8_ViewRect_Set(RECT{0, 0, 48, 48});
    // All three values are -1, so the stored cull, handedness and flags from View_Set(1, 0, 0) are
    // kept and every state is applied again.
    EXPECT_TRUE(r.TslDx8_View_Set(-1, -1, -1));

    const struct {
        D3DRENDERSTATETYPE state;
        DWORD expected;
    } states[] = {{D3DRS_CULLMODE, D3DCULL_CW},
                  {D3DRS_LIGHTING, TRUE},
                  {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
                  {D3DRS_AMBIENT, 0xFF404040},
                  {D3DRS_ZENABLE, TRUE},
                  {D3DRS_ZWRITEENABLE, TRUE},
                  {D3DRS_NORMALIZENORMALS, TRUE},
                  {D3DRS_ALPHABLENDENABLE, TRUE},
                  {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}};
    for (const auto& s : states) {
        ASSERT_EQ(r.device->GetRenderState(s.state, &value), D3D_OK);
        EXPECT_EQ(value, s.expected) << "render state " << s.state;
    }
    const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD expected;
    } stage[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                 {D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                 {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}};
    for (const auto& s : stage) {
        ASSERT_EQ(r.device->GetTextureStageState(0, s.state, &value), D3D_OK);
        EXPECT_EQ(value, s.expected) << "stage state " << s.state;
    }
    D3DMATRIX view, projection;
    r.device->GetTransform(D3DTS_VIEW, &view);
    r.device->GetTransform(D3DTS_PROJECTION, &projection);
    // The matrices on the device must match the renderer's stored view and projection byte for
    // byte.
    EXPECT_EQ(std::memcmp(&view, &r.view, sizeof view), 0);
    EXPECT_EQ(std::memcmp(&projection, &r.projection, sizeof projection), 0);

    // The quad faces the camera clockwise, so the restored cull state (clockwise) removes it; without culling it
    // is lit as before the reset.
    for (const int8_t cull : {-1, 0}) {
        r.TslDx8_View_Set(cull, -1, -1);
        Frame([&] {
            LightFromEye();
            r.TslDx8_Mesh_Draw(&mesh, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        });
        // (24, 24) is the centre of the 48 x 48 back buffer, where the 4-wide quad sits.
        EXPECT_TRUE(ColorNear(Pixel(24, 24), cull == 0 ? Rgb(kLitGrey, kLitGrey, kLitGrey) : kClear)) << int(cull);
    }
    r.TslDx8_Mesh_Release(&mesh);
}

TEST(TslDx8WithoutDevice, DrawersAndLoadersFailViewAndEyeKeepTheirValues)
{
    // The renderer is never given a device here, so each call below runs its no-device path.
    TslDx8Chara r;
    fixture::TempFolder folder;
    const std::string image = fixture::WriteBmp(folder, "a.bmp", FourColours());
    TslDx8Texture texture{};
    TslDx8Mesh mesh{};
    EXPECT_FALSE(r.TslDx8_Rect_Draw(0, 0, 1, 1));
    EXPECT_FALSE(r.TslDx8_Quad_Draw({}, {}, {}, {}, 0));
    EXPECT_FALSE(r.TslDx8_Triangle_Draw({}, {}, {}, 0));
    EXPECT_FALSE(r.TslDx8_TexQuad_Draw({}, {}, {}, {}, 0, 0, &texture));
    EXPECT_FALSE(r.TslDx8_Billboard_Draw(0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, &texture));
    EXPECT_FALSE(r.TslDx8_Line_Draw(0, 0, 0, 1, 1, 1, 0));
    EXPECT_FALSE(r.TslDx8_Sprite_Draw(0, 0, 1, 1, 0, 0, &texture));
    EXPECT_FALSE(
        r.TslDx8_Mesh_Draw(&mesh, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0));
    r.TslDx8_World_Set(1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    r.TslDx8_World_Reset();
    EXPECT_FALSE(r.TslDx8_Texture_Load(image.c_str(), &texture));
    // A failed load leaves the texture and mesh handles null, so a later release has nothing to
    // free.
    EXPECT_EQ(texture.texture, nullptr);
    EXPECT_FALSE(r.TslDx8_Texture_LoadResource(nullptr, "X", &texture));
    EXPECT_FALSE(r.TslDx8_Mesh_Load("missing.x", &mesh));
    EXPECT_EQ(mesh.mesh, nullptr);
    EXPECT_FALSE(r.TslDx8_Scene_Begin(0));
    EXPECT_FALSE(r.TslDx8_Scene_End());

    // Eye_Set answers false without a device but still stores the eye: vertical 90 at distance 100
    // puts it straight up, at (0, 100, 0).
    EXPECT_FALSE(r.TslDx8_Eye_Set(90, 0, 100));
    EXPECT_NEAR(r.eye[0], 0, 1e-3);
    EXPECT_NEAR(r.eye[1], 100, 1e-3);
    EXPECT_NEAR(r.eye[2], 0, 1e-3);
    for (const float v : r.view.m[0]) EXPECT_TRUE(std::isfinite(v));   // up is along the view: no NaN

    r.TslDx8_ViewRect_Set(RECT{0, 41, 800, 560});
    // View_Set stores its three values and rebuilds the projection even without a device, and
    // answers true.
    EXPECT_TRUE(r.TslDx8_View_Set(1, 1, 3));
    EXPECT_EQ(r.viewCullMode, 1);
    EXPECT_EQ(r.viewRightHanded, 1);
    EXPECT_EQ(r.viewAxisFlags, 3);
    // _22 is cot(pi / 8), the same figure the header's ScreenX and ScreenY use.
    EXPECT_FLOAT_EQ(r.projection._22, 2.4142135f);
    EXPECT_FLOAT_EQ(r.projection._11, 2.4142135f / (800.0f / 560.0f));   // right / bottom, not the height 519
    // A right-handed projection has -1 here. The left-handed one set below has +1.
    EXPECT_EQ(r.projection._34, -1.0f);                                  // right-handed

    r.TslDx8_ViewRect_Set(RECT{0, 0, 0, 0});   // a minimised window
    // Passing 0 as the second value switches to left-handed while -1 keeps the cull mode and
    // flags. The empty rectangle gives an aspect of 1, so _11 equals _22.
    EXPECT_TRUE(r.TslDx8_View_Set(-1, 0, -1));
    EXPECT_FLOAT_EQ(r.projection._11, r.projection._22);
    EXPECT_EQ(r.projection._34, 1.0f);
}

}  // namespace
