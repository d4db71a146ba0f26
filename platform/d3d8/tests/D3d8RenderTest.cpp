// Offscreen pixels of the fixed-function rules: probes sit inside shapes, away from their edges, and colours may
// differ by a few levels.

#include "D3d8Fixture.h"
#include "d3dx8math.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace d3d8test;

namespace {

// Background for Frame; a probe that still reads this colour was not drawn over.
constexpr D3DCOLOR kClear = 0xFF203040;

struct ColoredVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kColoredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct LitColoredVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR color;
};
constexpr DWORD kLitColoredFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// Clamps to 0 to 1, scales to 255 and rounds: 0.5 gives 127.5 and rounds to 128.
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

D3DCOLOR Rgb(float r, float g, float b)
{
    // Always opaque; the lighting expectations compare colour channels only.
    return D3DCOLOR_ARGB(255, Byte(r), Byte(g), Byte(b));
}

// src * srcFactor + dst * dstFactor per colour channel, clamped; opaque.
D3DCOLOR Blend(D3DCOLOR src, D3DCOLOR dst, float srcFactor, float dstFactor)
{
    // Only the colour channels are blended; alpha is fixed at 0xFF because the frame stores opaque
    // pixels.
    D3DCOLOR out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        // Channel values are 0 to 255, so the result is clamped only at the top. For example,
        // Blend(0xFFF01020, kClear, 1, 1) gives red 0xF0 + 0x20 = 0x110, clamped to 0xFF, so
        // 0xFFFF4060.
        const float value = ((src >> shift) & 0xFF) * srcFactor + ((dst >> shift) & 0xFF) * dstFactor;
        out |= static_cast<D3DCOLOR>(std::lround(std::fmin(value, 255.0f))) << shift;
    }
    return out;
}

class RenderTest : public DeviceTest {
protected:
    // A 90-degree camera at (0, 0, -5) looking at the origin, with left- or right-handed matrices.
    void SetCamera(bool rightHanded)
    {
        // With a 90-degree field and aspect 1, the plane z = 0, 5 units ahead, spans -5 to 5 in x
        // and y. That is 6.4 pixels per world unit, with the origin at pixel (32, 32).
        const D3DXVECTOR3 eye(0, 0, -5.0f), at(0, 0, 0), up(0, 1, 0);
        D3DXMATRIX view, projection;
        if (rightHanded) {
            D3DXMatrixLookAtRH(&view, &eye, &at, &up);
            // Near plane 1 and far plane 100; anything closer than 1 to the eye is clipped.
            D3DXMatrixPerspectiveFovRH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        } else {
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        }
        ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
        ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    }

    // The square (x0, y0)-(x1, y1) in the plane z, as two triangles clockwise seen from -Z.
    void DrawWorldQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color)
    {
        const ColoredVertex v[6] = {{x0, y1, z, color}, {x1, y1, z, color}, {x1, y0, z, color},
                                    {x0, y1, z, color}, {x1, y0, z, color}, {x0, y0, z, color}};
        // The FVF is set on every call, so lit vertex layouts set elsewhere do not leak into this
        // draw.
        ASSERT_EQ(device_->SetVertexShader(kColoredFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ColoredVertex)), D3D_OK);
    }

    void SetStage(DWORD colorOp, DWORD alphaOp)
    {
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, colorOp), D3D_OK);
        // Arg1 is always the texture and arg2 always the diffuse, for colour and alpha alike. So
        // SELECTARG1 picks the texel and SELECTARG2 the vertex colour.
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), D3D_OK);
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp), D3D_OK);
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), D3D_OK);
        ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    }

    void SetBlend(bool on, DWORD src, DWORD dest)
    {
        // The bool passes as TRUE or FALSE. The factors are set even when blending is off, so the
        // next enabling call starts from them.
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, on), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, src), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, dest), D3D_OK);
    }
};

TEST_F(RenderTest, ScreenRectanglesCoverThePixelsWhoseIntegerCentresTheyContain)
{
    // Edges at .4 tell integer pixel centres from centres at .5: 10.4 .. 20.4 covers the centres 11 to 20.
    Frame(kClear, [&] { DrawScreenRect(device_.p, 10.4f, 10.4f, 20.4f, 20.4f, 0xFFFF0000); });
    // Pixel 11's centre at 11.0 lies past the edge at 10.4, while pixel 10's at 10.0 does not;
    // pixel 20's centre at 20.0 is before the edge at 20.4.
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 15), kClear);
    EXPECT_EQ(Pixel(21, 15), kClear);
    EXPECT_EQ(Pixel(15, 10), kClear);
    EXPECT_EQ(Pixel(15, 21), kClear);
}

TEST_F(RenderTest, ScreenVerticesAreNeitherLitNorTransformed)
{
    // The sprite layout: position, rhw, diffuse, specular (never added), texture coordinates.
    struct SpriteVertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
        float u, v;
    };
    const D3DCOLOR s = 0xFFFFFFFF;
    // A white specular would turn the sprite white if it were added.
    const SpriteVertex sprite[6] = {{32, 8, 0, 1, 0xFF11AA77, s, 0, 0},  {56, 8, 0, 1, 0xFF11AA77, s, 1, 0},
                                    {56, 24, 0, 1, 0xFF11AA77, s, 1, 1}, {32, 8, 0, 1, 0xFF11AA77, s, 0, 0},
                                    {56, 24, 0, 1, 0xFF11AA77, s, 1, 1}, {32, 24, 0, 1, 0xFF11AA77, s, 0, 1}};
    // Bare screen vertices: white.
    const float bare[6][4] = {{8, 40, 0, 1}, {24, 40, 0, 1}, {24, 56, 0, 1}, {8, 40, 0, 1}, {24, 56, 0, 1}, {8, 56, 0, 1}};
    auto halfGrey = MakeTexture(1, 1, {0xFF808080});
    D3DXMATRIX shifted;
    D3DXMatrixTranslation(&shifted, 100, 100, 0);
    Frame(kClear, [&] {
        // Lighting on with no light and the world shifted by 100 would both change these pixels if
        // pre-transformed vertices went through them.
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, TRUE), D3D_OK);   // no light, no material
        ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &shifted), D3D_OK);
        DrawScreenRect(device_.p, 8, 8, 24, 24, 0xFF11AA77);
        // A zero-size rectangle makes two degenerate triangles, which must be accepted and draw
        // nothing.
        DrawScreenRect(device_.p, 0, 0, 0, 0, 0xFFFFFFFF);   // two empty triangles are accepted
        ASSERT_EQ(device_->SetTexture(0, halfGrey.p), D3D_OK);
        ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, sprite, sizeof(SpriteVertex)), D3D_OK);
        ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
        ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZRHW), D3D_OK);
        // Position and rhw only, 16 bytes per vertex, with no diffuse and no texture.
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, bare, sizeof bare[0]), D3D_OK);
    });
    EXPECT_EQ(Pixel(16, 16), 0xFF11AA77u);
    EXPECT_EQ(Pixel(0, 0), kClear);
    // Each channel times 128/255: 0x11 gives 8.5, 0xAA gives 85.3 and 0x77 gives 59.7, hence the
    // tolerance.
    EXPECT_TRUE(ColorNear(Pixel(44, 16), 0xFF09553C));   // 0x11AA77 modulated by the grey texel
    // Screen vertices without a diffuse colour come out white.
    EXPECT_EQ(Pixel(16, 48), 0xFFFFFFFFu);
}

TEST_F(RenderTest, StageZeroCombinesTextureAndDiffuse)
{
    constexpr D3DCOLOR texel = 0xFFC06020, diffuse = 0xFF80FF40;
    const struct {
        const char* what;
        bool textured;
        DWORD colorOp;
        D3DCOLOR vertexColor;
        D3DCOLOR expected;
    } cases[] = {
        {"modulate", true, D3DTOP_MODULATE, diffuse, 0xFF606008},   // 192*128/255, 96*255/255, 32*64/255
        {"add signed", true, D3DTOP_ADDSIGNED, diffuse, 0xFFC1E000},   // t + d - 0.5, clamped at 0
        {"add signed with a neutral diffuse", true, D3DTOP_ADDSIGNED, 0xFF808080, texel},
        {"select texture", true, D3DTOP_SELECTARG1, diffuse, texel},
        {"select diffuse", true, D3DTOP_SELECTARG2, diffuse, diffuse},
        {"modulate without texture", false, D3DTOP_MODULATE, diffuse, diffuse},
        {"add signed without texture", false, D3DTOP_ADDSIGNED, diffuse, diffuse},
        {"add signed grey without texture", false, D3DTOP_ADDSIGNED, 0xFF808080, 0xFF808080},
        {"select texture without texture", false, D3DTOP_SELECTARG1, diffuse, diffuse},
    };
    auto texture = MakeTexture(1, 1, {texel});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame(kClear, [&] {
            SetStage(c.colorOp, D3DTOP_MODULATE);
            ASSERT_EQ(device_->SetTexture(0, c.textured ? texture.p : nullptr), D3D_OK);
            DrawScreenRect(device_.p, 8, 8, 56, 56, c.vertexColor);
        });
        // The stage ops persist across cases, but SetStage sets all six on every frame, so no case
        // inherits another's.
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
}

TEST_F(RenderTest, AlphaBlendsWithTheModulatedAlpha)
{
    auto halfWhite = MakeTexture(1, 1, {0x80FFFFFF});
    // The texel's alpha 0x80 times the diffuse alpha 0x80 gives (128/255)², about 0.252.
    const float quarter = (128.0f / 255) * (128.0f / 255);
    const struct {
        const char* what;
        bool textured;
        DWORD src, dest;
        D3DCOLOR vertexColor;
        D3DCOLOR expected;
    } cases[] = {
        {"texture alpha times diffuse alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000,
         Blend(0xFFFF0000, kClear, quarter, 1 - quarter)},
        {"diffuse alpha alone without texture", false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x40FF0000,
         Blend(0xFFFF0000, kClear, 64.0f / 255, 1 - 64.0f / 255)},
        {"additive", false, D3DBLEND_ONE, D3DBLEND_ONE, 0x10F01020, Blend(0xFFF01020, kClear, 1, 1)},
        {"default factors replace", false, D3DBLEND_ONE, D3DBLEND_ZERO, 0x10F01020, 0xFFF01020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame(kClear, [&] {
            SetStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
            SetBlend(true, c.src, c.dest);
            ASSERT_EQ(device_->SetTexture(0, c.textured ? halfWhite.p : nullptr), D3D_OK);
            DrawScreenRect(device_.p, 8, 8, 56, 56, c.vertexColor);
        });
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
    // Blending off: alpha does not matter.
    Frame(kClear, [&] {
        SetBlend(false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        // Alpha 0 would hide the rectangle completely if blending were still on.
        DrawScreenRect(device_.p, 8, 8, 56, 56, 0x00F01020);
    });
    EXPECT_EQ(Pixel(32, 32), 0xFFF01020u);
}

TEST_F(RenderTest, DepthPassesLessOrEqualAndFollowsTheDepthStates)
{
    Frame(kClear, [&] {
        DrawScreenRect(device_.p, 0, 0, 64, 64, 0xFFFF0000, 0.5f);   // red everywhere at depth 0.5
        DrawScreenRect(device_.p, 0, 0, 16, 16, 0xFF00FF00, 0.7f);   // behind: hidden
        DrawScreenRect(device_.p, 16, 0, 32, 16, 0xFF0000FF, 0.5f);  // equal depth: drawn
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), D3D_OK);
        // With depth writes off the stored 0.5 stays, so the yellow quad at 0.4 below still
        // passes. With writes on, 0.3 would be stored and the yellow quad would fail.
        DrawScreenRect(device_.p, 32, 0, 48, 16, 0xFFFFFFFF, 0.3f);  // drawn, depth stays 0.5
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), D3D_OK);
        DrawScreenRect(device_.p, 32, 0, 48, 16, 0xFFFFFF00, 0.4f);  // in front of 0.5: drawn
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
        // This area already holds red at 0.5, which a depth test would keep in front of 0.9.
        DrawScreenRect(device_.p, 0, 32, 16, 48, 0xFF00FFFF, 0.9f);  // no depth test: drawn
    });
    EXPECT_EQ(Pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(24, 8), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 8), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(8, 40), 0xFF00FFFFu);
}

TEST_F(RenderTest, ClipDepthRunsFromZeroToW)
{
    // The camera sits at z = -5 with the near plane 1 ahead: a quad at distance 0.7 lies in front of it and is
    // cut away (it would pass a -w..w depth range), while quads farther away hide what lies behind them.
    Frame(kClear, [&] {
        SetCamera(false);
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
        DrawWorldQuad(-2, -2, 2, 2, 0.0f, 0xFF00FF00);      // far
        DrawWorldQuad(-2, 0.5f, 2, 2, -2.0f, 0xFFFF0000);    // nearer, top half of the screen
        DrawWorldQuad(-2, -2, 0, 2, 1.0f, 0xFF0000FF);       // behind the green one: hidden
        DrawWorldQuad(-3, -3, 3, 3, -4.3f, 0xFFFFFFFF);      // before the near plane: clipped
    });
    // The green quad at distance 5 covers x -2 to 2, pixels 19.2 to 44.8, so (40, 40) is inside
    // it.
    EXPECT_EQ(Pixel(40, 40), 0xFF00FF00u);
    // Pixel 26 lies over the blue quad at distance 6, pixels 21.3 to 32, which depth hides behind
    // green.
    EXPECT_EQ(Pixel(26, 40), 0xFF00FF00u);
    // At distance 3 there are 64 / 6 ≈ 10.7 pixels per unit, so the red quad's y of 0.5 to 2
    // covers rows 10.7 to 26.7.
    EXPECT_EQ(Pixel(32, 16), 0xFFFF0000u);
    EXPECT_EQ(Pixel(2, 62), kClear);   // outside the far quad
}

TEST_F(RenderTest, CullingFollowsTheWindingSeenOnScreen)
{
    // The world triangle (-3,-3) (0,3) (3,-3) in z = 0 is clockwise seen from -Z with left-handed matrices and
    // mirrored, so counter-clockwise, with right-handed ones.
    const struct {
        bool rightHanded;
        DWORD cull;
        bool visible;
    } cases[] = {
        {false, D3DCULL_CCW, true}, {false, D3DCULL_CW, false}, {false, D3DCULL_NONE, true},
        {true, D3DCULL_CCW, false}, {true, D3DCULL_CW, true},   {true, D3DCULL_NONE, true},
    };
    // Drawn with identity world, so the triangle covers x -3 to 3 in z = 0 and the probe at (32,
    // 36) falls inside it.
    const ColoredVertex triangle[3] = {{-3, -3, 0, 0xFFFF0000}, {0, 3, 0, 0xFFFF0000}, {3, -3, 0, 0xFFFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right-handed " << c.rightHanded << " cull " << c.cull);
        Frame(kClear, [&] {
            SetCamera(c.rightHanded);
            ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
            ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
            ASSERT_EQ(device_->SetVertexShader(kColoredFvf), D3D_OK);
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColoredVertex)), D3D_OK);
        });
        // Cull CCW removes screen counter-clockwise triangles, so the left-handed clockwise
        // triangle survives it.
        EXPECT_EQ(Pixel(32, 36), c.visible ? 0xFFFF0000u : kClear);
    }
    // Screen rectangles are drawn clockwise.
    for (DWORD cull : {D3DCULL_CW, D3DCULL_CCW}) {
        Frame(kClear, [&] {
            ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, cull), D3D_OK);
            DrawScreenRect(device_.p, 8, 8, 56, 56, 0xFFFF0000);
        });
        // DrawScreenRect's triangles are clockwise, so CW culling removes them and CCW keeps them.
        EXPECT_EQ(Pixel(32, 32), cull == D3DCULL_CW ? kClear : 0xFFFF0000u);
    }
}

TEST_F(RenderTest, RightHandedViewsMirrorLeftAndRight)
{
    for (bool rightHanded : {false, true}) {
        Frame(kClear, [&] {
            SetCamera(rightHanded);
            ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
            ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
            // Left-handed, world x 1 to 4 maps to pixels 38.4 to 57.6 and y 1 to 4 to rows 25.6 to
            // 6.4, which hold (48, 16).
            DrawWorldQuad(1, 1, 4, 4, 0, 0xFFFFFFFF);   // world +X and +Y
        });
        const int right = rightHanded ? 16 : 48;   // the same eye sees +X on the right (left-handed) or left
        EXPECT_EQ(Pixel(right, 16), 0xFFFFFFFFu);
        EXPECT_EQ(Pixel(64 - right, 16), kClear);
        EXPECT_EQ(Pixel(right, 48), kClear);   // +Y is up in both
    }
}

TEST_F(RenderTest, LightingUsesMaterialVertexColourAndTheLight)
{
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 0.6f};
    material.Ambient = {0.2f, 0.4f, 0.0f, 1.0f};
    material.Emissive = {0.1f, 0.0f, 0.0f, 0.0f};
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
    light.Ambient = {0.2f, 0.2f, 0.2f, 0.0f};
    // The length 3 does not change the result, since the expected terms use it as a unit
    // direction.
    light.Direction = {0, 0, 3};   // from the camera towards the scene, not normalised
    const float ga = 64.0f / 255, la = 0.2f;
    // Material ambient times the sum of the global ambient (0x40, or 64/255) and the light's
    // ambient 0.2, plus emissive 0.1 in red.
    const float base[3] = {0.1f + 0.2f * (ga + la), 0.4f * (ga + la), 0.0f};   // emissive + ambient terms
    const float c60 = 0.5f, s60 = 0.8660254f;

    const struct {
        const char* what;
        bool vertexColor;
        float normal[3];
        float worldScale;
        bool normalize;
        bool lightOn;
        D3DCOLOR expected;
    } cases[] = {
        {"facing the light", false, {0, 0, -1}, 1, true, true,
         Rgb(base[0] + 0.5f * 0.8f, base[1] + 0.25f * 0.8f, base[2] + 0.8f)},
        {"at 60 degrees", false, {0, s60, -c60}, 1, true, true,
         Rgb(base[0] + 0.5f * 0.4f, base[1] + 0.25f * 0.4f, base[2] + 0.4f)},
        {"facing away", false, {0, 0, 1}, 1, true, true, Rgb(base[0], base[1], base[2])},
        {"light off", false, {0, 0, -1}, 1, true, false, Rgb(0.1f + 0.2f * ga, 0.4f * ga, 0)},
        {"scaled world, normalised", false, {0, 0, -1}, 2, true, true,
         Rgb(base[0] + 0.4f, base[1] + 0.2f, base[2] + 0.8f)},
        {"scaled world, not normalised", false, {0, 0, -1}, 2, false, true,
         Rgb(base[0] + 0.2f, base[1] + 0.1f, base[2] + 0.4f)},
        {"vertex colour as diffuse", true, {0, 0, -1}, 1, true, true,
         Rgb(base[0] + 0.8f * 0x80 / 255.0f, base[1] + 0.8f * 0x40 / 255.0f, base[2] + 0.8f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, c.worldScale, c.worldScale, c.worldScale);
        // Shrinking the vertices by the world scale keeps the triangle the same size on screen, so
        // the probe stays inside it.
        const float h = 2.0f / c.worldScale;
        const float* n = c.normal;
        Frame(kClear, [&] {
            SetCamera(false);
            ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
            ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0xFF404040), D3D_OK);
            ASSERT_EQ(device_->SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize), D3D_OK);
            ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
            ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
            ASSERT_EQ(device_->LightEnable(0, c.lightOn), D3D_OK);
            if (c.vertexColor) {
                const D3DCOLOR vc = 0xFF8040FF;
                const LitColoredVertex v[3] = {{-h, -h, 0, n[0], n[1], n[2], vc},
                                               {0, h, 0, n[0], n[1], n[2], vc},
                                               {h, -h, 0, n[0], n[1], n[2], vc}};
                ASSERT_EQ(device_->SetVertexShader(kLitColoredFvf), D3D_OK);
                ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(LitColoredVertex)), D3D_OK);
            } else {
                const MeshVertex v[3] = {{-h, -h, 0, n[0], n[1], n[2], 0, 0},
                                         {0, h, 0, n[0], n[1], n[2], 0, 0},
                                         {h, -h, 0, n[0], n[1], n[2], 0, 0}};
                ASSERT_EQ(device_->SetVertexShader(kMeshFvf), D3D_OK);
                ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(MeshVertex)), D3D_OK);
            }
        });
        EXPECT_TRUE(ColorNear(Pixel(32, 36), c.expected));
    }
}

TEST_F(RenderTest, LitAlphaIsTheDiffuseAlphaAndUnlitColourIsTheVertexColour)
{
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 0.6f};
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};   // light alphas are 0 and must not count
    light.Direction = {0, 0, 1};
    const MeshVertex lit[3] = {{-2, -2, 0, 0, 0, -1, 0, 0}, {0, 2, 0, 0, 0, -1, 0, 0}, {2, -2, 0, 0, 0, -1, 0, 0}};
    Frame(kClear, [&] {
        SetCamera(false);
        SetBlend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetVertexShader(kMeshFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, lit, sizeof(MeshVertex)), D3D_OK);
    });
    // White material diffuse times the light's 0.8 gives 204 = 0xCC. The alpha is the material's
    // 0.6, so blending takes 0.6 of it and 0.4 of the clear.
    EXPECT_TRUE(ColorNear(Pixel(32, 36), Blend(0xFFCCCCCC, kClear, 0.6f, 0.4f)));

    // Lighting on without normals: the emissive and ambient terms only, with the vertex's alpha.
    material.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    Frame(kClear, [&] {
        SetCamera(false);
        // Blending is still on from the previous frame, so the vertex colour's alpha 0xFF is what
        // makes this quad opaque.
        ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0xFF808080), D3D_OK);
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        // These vertices carry no normal, so light 0, still enabled, adds no diffuse term; the
        // quad's red does not show.
        DrawWorldQuad(-2, -2, 2, 2, 0, 0xFFFF0000);
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
        DrawWorldQuad(-4, 3, 4, 4, 0, 0xFF2080C0);   // rows 6 to 12
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF404040));   // 0.5 * 128 / 255
    // With lighting off the vertex colour comes through exactly.
    EXPECT_EQ(Pixel(32, 10), 0xFF2080C0u);
}

// Draws of one frame share their constants until a state they depend on changes: the second of two lit quads,
// drawn after one change, looks as it does drawn alone with that change, and the change shows.
TEST_F(RenderTest, EachDrawOfAFrameUsesTheStateSetBeforeIt)
{
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    material.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
    light.Direction = {0, 0, 1};
    // Every state any case changes is set again here, so each frame starts the same whatever the
    // previous case left behind.
    const auto setUp = [&] {
        SetCamera(false);
        D3DXMATRIX identity;
        ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity)), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0xFF404040), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
        ASSERT_EQ(device_->LightEnable(1, FALSE), D3D_OK);
    };
    // A lit quad facing the camera over x0 .. x0 + 4, y -2 .. 2; with a vertex colour when coloured.
    const auto drawQuad = [&](float x0, bool coloured) {
        const float x1 = x0 + 4;
        if (coloured) {
            const D3DCOLOR c = 0xFF40C080;
            const LitColoredVertex v[6] = {{x0, 2, 0, 0, 0, -1, c},  {x1, 2, 0, 0, 0, -1, c}, {x1, -2, 0, 0, 0, -1, c},
                                           {x0, 2, 0, 0, 0, -1, c},  {x1, -2, 0, 0, 0, -1, c}, {x0, -2, 0, 0, 0, -1, c}};
            ASSERT_EQ(device_->SetVertexShader(kLitColoredFvf), D3D_OK);
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(LitColoredVertex)), D3D_OK);
            return;
        }
        const MeshVertex v[6] = {{x0, 2, 0, 0, 0, -1, 0, 0}, {x1, 2, 0, 0, 0, -1, 0, 0}, {x1, -2, 0, 0, 0, -1, 0, 0},
                                 {x0, 2, 0, 0, 0, -1, 0, 0}, {x1, -2, 0, 0, 0, -1, 0, 0}, {x0, -2, 0, 0, 0, -1, 0, 0}};
        ASSERT_EQ(device_->SetVertexShader(kMeshFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(MeshVertex)), D3D_OK);
    };
    D3DMATERIAL8 red = material;
    red.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    D3DLIGHT8 tilted = light;
    tilted.Direction = {0, 1, 1};
    const struct {
        const char* what;
        std::function<void()> change;
        bool coloured;
    } cases[] = {
        {"world turned about x",
         [&] {
             D3DXMATRIX turn;
             ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, D3DXMatrixRotationX(&turn, 0.7853982f)), D3D_OK);
         },
         false},
        {"material", [&] { ASSERT_EQ(device_->SetMaterial(&red), D3D_OK); }, false},
        {"light direction", [&] { ASSERT_EQ(device_->SetLight(0, &tilted), D3D_OK); }, false},
        {"light off", [&] { ASSERT_EQ(device_->LightEnable(0, FALSE), D3D_OK); }, false},
        {"second light",
         [&] {
             ASSERT_EQ(device_->SetLight(1, &tilted), D3D_OK);
             ASSERT_EQ(device_->LightEnable(1, TRUE), D3D_OK);
         },
         false},
        {"ambient", [&] { ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0xFFC0C0C0), D3D_OK); }, false},
        {"lighting off", [&] { ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK); }, false},
        {"vertex colour", [] {}, true},
    };
    // At 6.4 pixels per unit, x -4.5 to -0.5 covers pixels 3.2 to 28.8 and 0.5 to 4.5 covers 35.2
    // to 60.8.
    const int first = 16, second = 48;   // probe columns of the quads at x -4.5 and 0.5 (10 world units: 64 pixels)
    Frame(kClear, [&] {
        setUp();
        drawQuad(0.5f, false);
    });
    // The second quad drawn alone with no change, the reference each case must differ from.
    const uint32_t unchanged = Pixel(second, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame(kClear, [&] {
            setUp();
            drawQuad(-4.5f, false);
            // This screen rectangle sits between two lit draws at pixels 0 to 4, away from both
            // probes.
            DrawScreenRect(device_.p, 0, 0, 4, 4, 0xFFFFFFFF);   // screen draws between do not disturb either
            c.change();
            drawQuad(0.5f, c.coloured);
        });
        const uint32_t together = Pixel(second, 32), firstQuad = Pixel(first, 32);
        Frame(kClear, [&] {
            setUp();
            c.change();
            drawQuad(0.5f, c.coloured);
        });
        // Tolerance 0: the second quad must equal its solo rendering after the same change.
        EXPECT_TRUE(ColorNear(together, Pixel(second, 32), 0));
        // The first quad must not pick up the change made after it was drawn.
        EXPECT_TRUE(ColorNear(firstQuad, unchanged, 0));
        // The change must be visible, by more than 3 levels in some channel.
        EXPECT_FALSE(ColorNear(together, unchanged, 3)) << Hex(together);
    }
}

TEST_F(RenderTest, MagnificationFiltersAndWrapping)
{
    // A 2 x 2 checker on the whole 64 x 64 buffer: pixel x samples u = x / 64 (integer pixel centres).
    auto checker = MakeTexture(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000});
    const auto draw = [&](DWORD filter) {
        Frame(kClear, [&] {
            ASSERT_EQ(device_->SetTexture(0, checker.p), D3D_OK);
            ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, filter), D3D_OK);
            DrawScreenRect(device_.p, 0, 0, 64, 64, 0xFFFFFFFF);
        });
    };
    draw(D3DTEXF_POINT);
    EXPECT_EQ(Pixel(16, 16), 0xFF000000u);
    // u = 30/64 is below the texel border at 0.5, and pixel 34 is above it.
    EXPECT_EQ(Pixel(30, 16), 0xFF000000u);
    EXPECT_EQ(Pixel(34, 16), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(0, 16), 0xFF000000u);
    draw(D3DTEXF_LINEAR);
    // Texel centres sit at u 0.25 and 0.75, which are pixels 16 and 48.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFF000000));   // a texel centre
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0xFFFFFFFF));
    EXPECT_TRUE(ColorNear(Pixel(32, 16), 0xFF808080));   // half way between two texels
    // u = 0 lies half way between texel 0's centre and the wrapped-around texel 1, giving grey
    // under the default wrap addressing.
    EXPECT_TRUE(ColorNear(Pixel(0, 16), 0xFF808080));    // wraps to the opposite edge
}

TEST_F(RenderTest, MinificationUsesMipLevelsOnlyWithAMipFilter)
{
    Ref<IDirect3DTexture8> texture;
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    const D3DCOLOR levelColors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // 8, 4, 2 and 1 give four levels for a level count of 0.
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    // Each level is one solid colour, so the pixel shows which level was sampled.
    FillLevels(texture.p, [&](UINT level, UINT) { return levelColors[level]; });
    const struct {
        DWORD min, mip;
        D3DCOLOR expected;
    } cases[] = {
        {D3DTEXF_POINT, D3DTEXF_NONE, 0xFFFF0000},
        {D3DTEXF_LINEAR, D3DTEXF_NONE, 0xFFFF0000},
        {D3DTEXF_LINEAR, D3DTEXF_POINT, 0xFF00FF00},
        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.min << " mip " << c.mip);
        Frame(kClear, [&] {
            ASSERT_EQ(device_->SetTexture(0, texture.p), D3D_OK);
            ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MINFILTER, c.min), D3D_OK);
            ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MIPFILTER, c.mip), D3D_OK);
            DrawScreenRect(device_.p, 20, 20, 24, 24, 0xFFFFFFFF);   // 8 texels on 4 pixels: level 1
        });
        EXPECT_TRUE(ColorNear(Pixel(22, 22), c.expected));
    }
}

TEST_F(RenderTest, X8TexturesAreOpaque)
{
    auto x8 = MakeTexture(1, 1, {0x00FF0000}, D3DFMT_X8R8G8B8);
    auto a8 = MakeTexture(1, 1, {0x00FF0000}, D3DFMT_A8R8G8B8);
    for (auto* texture : {x8.p, a8.p}) {
        Frame(kClear, [&] {
            SetBlend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
            DrawScreenRect(device_.p, 8, 8, 56, 56, 0xFFFFFFFF);
        });
        // X8 ignores the stored alpha of 0 and draws opaque red. A8 keeps alpha 0, which blends to
        // nothing and leaves the clear.
        EXPECT_EQ(Pixel(32, 32), texture == x8.p ? 0xFFFF0000u : kClear);
    }
}

TEST_F(RenderTest, LineListsDrawOnePixelLines)
{
    // Screen y 20 exactly, so a one-pixel line covers row 20 only.
    const ScreenVertex line[2] = {{4, 20, 0, 1, 0xFF00FF00, 0, 0}, {60, 20, 0, 1, 0xFF00FF00, 0, 0}};
    Frame(kClear, [&] {
        ASSERT_EQ(device_->SetVertexShader(kScreenFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ScreenVertex)), D3D_OK);
    });
    EXPECT_EQ(Pixel(32, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(32, 18), kClear);
    EXPECT_EQ(Pixel(32, 22), kClear);
}

TEST_F(RenderTest, FramesTooLargeToHoldAreDrawnOutInOrder)
{
    // Well over a million vertices in one frame: the device draws out what it holds part way and goes on.
    std::vector<ScreenVertex> empty(3 * 200000, ScreenVertex{40, 40, 0, 1, 0xFFFFFFFF, 0, 0});
    Frame(kClear, [&] {
        DrawScreenRect(device_.p, 0, 0, 64, 64, 0xFFFF0000, 0.5f);
        // 3 × 200000 triangles × 3 vertices = 1.8 million vertices between the rectangles.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 200000, empty.data(), sizeof(ScreenVertex)),
                      D3D_OK);
        DrawScreenRect(device_.p, 0, 0, 32, 64, 0xFF00FF00, 0.7f);   // behind the red: hidden
        DrawScreenRect(device_.p, 32, 0, 64, 64, 0xFF0000FF, 0.3f);  // in front
    });
    // The green left half, drawn after the large draws at depth 0.7, loses to red, so the depth
    // buffer survives the part-way drawing.
    EXPECT_EQ(Pixel(16, 32), 0xFFFF0000u);
    EXPECT_EQ(Pixel(48, 32), 0xFF0000FFu);
}

TEST_F(RenderTest, IndexedDrawsPickTheirVertices)
{
    ScreenVertex v[5] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0},   // never referenced
                         {8, 8, 0, 1, 0xFF0000FF, 0, 0},
                         {56, 8, 0, 1, 0xFF0000FF, 0, 0},
                         {56, 30, 0, 1, 0xFF0000FF, 0, 0},
                         {8, 30, 0, 1, 0xFF0000FF, 0, 0}};
    const uint16_t indices16[6] = {1, 2, 3, 1, 3, 4};
    const uint32_t indices32[6] = {1, 2, 3, 1, 3, 4};
    Frame(kClear, [&] {
        ASSERT_EQ(device_->SetVertexShader(kScreenFvf), D3D_OK);
        // MinIndex 1 and four vertices match indices 1 to 4; the rectangle covers y 8 to 30 in
        // blue.
        ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, indices16, D3DFMT_INDEX16, v,
                                                  sizeof(ScreenVertex)),
                  D3D_OK);
        for (int i = 1; i < 5; ++i) {   // the same array changed between draws
            v[i].y += 26;
            v[i].color = 0xFF00FF00;
        }
        ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 5, 2, indices32, D3DFMT_INDEX32, v,
                                                  sizeof(ScreenVertex)),
                  D3D_OK);
    });
    // The first rectangle stays blue although its array was changed before Present, so each draw
    // kept its own vertices.
    EXPECT_EQ(Pixel(40, 12), 0xFF0000FFu);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(Pixel(40, 40), 0xFF00FF00u);
    EXPECT_EQ(Pixel(20, 50), 0xFF00FF00u);
    // Vertex 0 is never indexed, so its corner stays clear.
    EXPECT_EQ(Pixel(2, 2), kClear);
}

// A mip-mapped size x size texture whose texels differ per texture, level and position, alpha included.
Ref<IDirect3DTexture8> PatternTexture(IDirect3DDevice8* device, UINT size, uint32_t seed)
{
    Ref<IDirect3DTexture8> texture;
    EXPECT_EQ(device->CreateTexture(size, size, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    if (texture)
        FillLevels(texture.p, [&](UINT level, UINT i) {
            // A hash of seed, level and index. The OR sets two alpha bits, so every alpha is at
            // least 0x60 and no texel is fully transparent.
            return (seed * 2654435761u + level * 40503u + i * 97u) * 2246822519u | 0x60000000u;
        });
    return texture;
}

void FillTexture(IDirect3DTexture8* texture, D3DCOLOR color)
{
    // Every texel of every level gets the one colour.
    FillLevels(texture, [&](UINT, UINT) { return color; });
}

TEST_F(RenderTest, DrawsDifferingInTextureFilterOrCombinerLookAsIfDrawnOneByOne)
{
    // Overlapping translucent rectangles, each with its own texture (ten of them, none, or one relocked between
    // draws), filters, combiner and size: magnified and minified, some in perspective so that the level of detail
    // varies across them. Drawn as they come, and again with the culling flipped between two settings that both
    // keep them, which puts every draw into a batch of its own: the pixels must be the same.
    constexpr int kTextures = 10;
    std::vector<Ref<IDirect3DTexture8>> textures;
    // Sizes alternate between 32 and 16, giving six or five levels.
    for (int t = 0; t < kTextures; ++t) textures.push_back(PatternTexture(device_.p, t % 2 ? 16 : 32, t));
    auto relocked = MakeTexture(1, 1, {0});
    const DWORD combiners[][4] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE},
        {D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1},
        {D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_DISABLE},
    };
    const DWORD filters[][3] = {{D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
                                {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
                                {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_POINT}};
    const auto frame = [&](bool oneByOne) {
        // Both frames start from the same seed, so they make identical draws with identical
        // states.
        uint32_t seed = 7;
        // A linear congruential step; the low 8 bits are dropped before taking the value modulo n.
        const auto next = [&](uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
        Frame(kClear, [&] {
            SetBlend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            ASSERT_EQ(device_->SetVertexShader(kScreenFvf), D3D_OK);
            // Resets the relocked texture to red at the start of each frame. Otherwise the second
            // frame would start with the magenta the first one ended with.
            FillTexture(relocked.p, 0xC0FF0000);
            for (int i = 0; i < 60; ++i) {
                if (oneByOne) {
                    // Both NONE and CCW keep these clockwise rectangles, so only the batching
                    // changes between the two frames.
                    const DWORD cull = i % 2 ? D3DCULL_NONE : D3DCULL_CCW;
                    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, cull), D3D_OK);
                }
                // 0 to 9 pick a pattern texture, 10 the relocked one and 11 no texture.
                const uint32_t pick = next(kTextures + 2);
                // The relocked texture turns blue half way, so earlier draws must keep its red in
                // both frames.
                if (i == 30) FillTexture(relocked.p, 0xC00000FF);
                IDirect3DTexture8* texture = pick < kTextures    ? textures[pick].p
                                             : pick == kTextures ? relocked.p
                                                                 : nullptr;
                ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
                const DWORD(&c)[4] = combiners[next(5)];
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, c[0]), D3D_OK);
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG1, c[1]), D3D_OK);
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG2, c[2]), D3D_OK);
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c[3]), D3D_OK);
                const DWORD(&f)[3] = filters[next(3)];
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, f[0]), D3D_OK);
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MINFILTER, f[1]), D3D_OK);
                ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MIPFILTER, f[2]), D3D_OK);
                const float x = static_cast<float>(next(48)), y = static_cast<float>(next(48));
                const float size = static_cast<float>(3 + next(40)), repeat = static_cast<float>(1 + next(4));
                // An rhw of 0.3 on the right edge puts it in perspective, so the level of detail
                // varies across the rectangle.
                const float farRhw = next(2) ? 1.0f : 0.3f;   // the right edge further away
                // Alpha 0x90 with a random colour in the low 24 bits keeps every rectangle
                // translucent.
                const D3DCOLOR color = 0x90000000u | next(0x1000000);
                // The repeat value up to 4 makes uv exceed 1, so the texture wraps.
                const ScreenVertex v[6] = {{x, y, 0, 1, color, 0, 0},
                                           {x + size, y, 0, farRhw, color, repeat, 0},
                                           {x + size, y + size, 0, farRhw, color, repeat, repeat},
                                           {x, y, 0, 1, color, 0, 0},
                                           {x + size, y + size, 0, farRhw, color, repeat, repeat},
                                           {x, y + size, 0, 1, color, 0, repeat}};
                ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
            }
            // The relocked texture on top of everything, before and after its texels change.
            ASSERT_EQ(device_->SetTexture(0, relocked.p), D3D_OK);
            SetStage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
            SetBlend(false, D3DBLEND_ONE, D3DBLEND_ZERO);
            FillTexture(relocked.p, 0xFF00FF00);
            DrawScreenRect(device_.p, 0, 60, 32, 64, 0xFFFFFFFF);
            FillTexture(relocked.p, 0xFFFF00FF);
            DrawScreenRect(device_.p, 32, 60, 64, 64, 0xFFFFFFFF);
        });
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    // Batched first, then one by one, on the same device and window.
    const std::vector<uint32_t> batched = frame(false), oneByOne = frame(true);
    int differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        if (batched[i] != oneByOne[i] && ++differing <= 5)
            ADD_FAILURE() << "pixel (" << i % 64 << ", " << i / 64 << "): " << Hex(batched[i]) << " batched, "
                          << Hex(oneByOne[i]) << " one by one";
    EXPECT_EQ(differing, 0);
    // Row 62 is inside both bottom strips. The left one keeps the green of its fill and the right
    // one shows the magenta refilled after it.
    EXPECT_EQ(batched[62 * 64 + 16], 0xFF00FF00u);
    EXPECT_EQ(batched[62 * 64 + 48], 0xFFFF00FFu);
}

}  // namespace
