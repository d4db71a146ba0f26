// The device as a whole: creation and its modes, reset, present rectangles, refused input, textures.

#include "D3d8Fixture.h"

#include <filesystem>
#include <vector>

using namespace d3d8test;

namespace {

// Background for Frame; a probe that still reads this colour was not drawn over.
constexpr D3DCOLOR kClear = 0xFF203040;

// The renderer's creation order: 0 hardware device with hardware vertex processing, 1 with software vertex
// processing, 2 software rasteriser, -1 none.
int ProbeDeviceMode(IDirect3D8* d3d, HWND window, Ref<IDirect3DDevice8>& device)
{
    // The index into this table is the mode number returned, so reordering the rows changes what
    // the callers expect.
    const struct {
        D3DDEVTYPE type;
        DWORD flags;
    } order[] = {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
                 {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                 {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};
    for (int mode = 0; mode < 3; ++mode) {
        // Each attempt starts from the same WindowedParams values, independent of what the
        // previous attempt did.
        D3DPRESENT_PARAMETERS params = WindowedParams();
        // Out() releases whatever the Ref held before handing over its slot, so an earlier failed
        // attempt leaves nothing behind.
        const HRESULT result = d3d->CreateDevice(0, order[mode].type, window, order[mode].flags, &params, device.Out());
        if (SUCCEEDED(result)) return mode;
        // Only "not available" is an acceptable failure while probing. Any other error is
        // reported, but the loop still tries the next kind.
        EXPECT_EQ(result, D3DERR_NOTAVAILABLE);
    }
    // Reached only when all three kinds fail; the device is then empty and the caller's
    // ASSERT_TRUE ends the test.
    return -1;
}

TEST(D3d8Create, DeviceModesFollowTheKindOfOpenGlDevice)
{
    FakeWindow window(32, 32);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d);
    // A version other than D3D_SDK_VERSION is refused with a null object rather than a failing
    // one.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Only adapter 0 exists, so index 1 is refused.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    Ref<IDirect3DDevice8> device;
    const int probed = ProbeDeviceMode(d3d.p, window.Handle(), device);
    // The presence of /dev/dri decides which result is acceptable. Even with it, the probe may
    // fall back to the software rasteriser, while mode 1 is never accepted.
    if (!std::filesystem::exists("/dev/dri"))
        EXPECT_EQ(probed, 2);   // no GPU: the software rasteriser stands in as the reference device
    else
        EXPECT_TRUE(probed == 0 || probed == 2);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The cleared colour reaching the window proves the probed device presents, whichever mode it
    // came up in.
    EXPECT_EQ(window.Pixel(16, 16), 0xFF00FF00u);
}

TEST(D3d8Create, RefusesParametersItCannotHonour)
{
    FakeWindow window(32, 32);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    // Each case changes one thing in parameters that otherwise succeed. window false passes a null
    // window handle instead of the fake one.
    const struct {
        const char* what;
        void (*change)(D3DPRESENT_PARAMETERS&);
        DWORD flags;
        bool window;
    } cases[] = {
        {"full screen", [](D3DPRESENT_PARAMETERS& p) { p.Windowed = FALSE; }, D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
        {"alpha back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
        {"depth format", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
        {"huge", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 100000; }, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         true},
        {"no vertex processing", [](D3DPRESENT_PARAMETERS&) {}, 0, true},
        {"two vertex processings", [](D3DPRESENT_PARAMETERS&) {},
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, true},
        {"no window", [](D3DPRESENT_PARAMETERS&) {}, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        D3DPRESENT_PARAMETERS params = WindowedParams();
        c.change(params);
        Ref<IDirect3DDevice8> device;
        // Always the REF type with one valid adapter, so any refusal comes from the changed
        // parameter, not from device availability.
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, c.window ? window.Handle() : nullptr, c.flags, &params,
                                    device.Out()),
                  D3DERR_INVALIDCALL);
        // A refused creation must leave the out Ref empty, not a half-made device.
        EXPECT_FALSE(device);
    }
}

// No members of its own; it only groups these tests under their own name on top of DeviceTest.
class DeviceStateTest : public DeviceTest {};

TEST_F(DeviceStateTest, ResetRestoresEveryDefaultAndKeepsTextures)
{
    auto red = MakeTexture(1, 1, {0xFFFF0000});
    const D3DMATRIX moved = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}};
    // initial is what both a new and a reset device must report. Shade mode's changed value equals
    // its initial one, so it only checks that the set is accepted.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD changed, initial;
    } renderStates[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},     {D3DRS_ZWRITEENABLE, FALSE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},  {D3DRS_ALPHABLENDENABLE, TRUE, FALSE},
        {D3DRS_LIGHTING, FALSE, TRUE},                {D3DRS_AMBIENT, 0xFF404040, 0},
        {D3DRS_NORMALIZENORMALS, TRUE, FALSE},        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, D3DSHADE_GOURAUD},
    };
    const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD changed, initial;
    } stageStates[] = {
        {D3DTSS_COLOROP, D3DTOP_ADDSIGNED, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_TEXTURE, D3DTA_CURRENT},     {D3DTSS_ALPHAOP, D3DTOP_MODULATE, D3DTOP_SELECTARG1},
        {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},     {D3DTSS_ALPHAARG2, D3DTA_TEXTURE, D3DTA_CURRENT},
        {D3DTSS_MAGFILTER, D3DTEXF_LINEAR, D3DTEXF_POINT},    {D3DTSS_MINFILTER, D3DTEXF_LINEAR, D3DTEXF_POINT},
        {D3DTSS_MIPFILTER, D3DTEXF_LINEAR, D3DTEXF_NONE},
    };
    // Round 0 reads a new device's defaults and changes every one; round 1 reads them again after
    // the reset, proving each came back.
    for (int round = 0; round < 2; ++round) {   // as created, then after a reset
        for (const auto& s : renderStates) {
            // Preset to a value no default takes, so a Get that returns OK without writing fails
            // the comparison.
            DWORD value = 0xDEAD;
            EXPECT_EQ(device_->GetRenderState(s.state, &value), D3D_OK);
            EXPECT_EQ(value, s.initial) << "render state " << s.state;
            EXPECT_EQ(device_->SetRenderState(s.state, s.changed), D3D_OK);
        }
        for (const auto& s : stageStates) {
            DWORD value = 0xDEAD;
            EXPECT_EQ(device_->GetTextureStageState(0, s.state, &value), D3D_OK);
            EXPECT_EQ(value, s.initial) << "stage state " << s.state;
            EXPECT_EQ(device_->SetTextureStageState(0, s.state, s.changed), D3D_OK);
        }
        for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
            D3DMATRIX m{};
            EXPECT_EQ(device_->GetTransform(t, &m), D3D_OK);
            // _41 is 0 in the default matrix and 5 in moved, so it tells the two apart after the
            // set in the previous round.
            EXPECT_EQ(m._41, 0.0f);
            EXPECT_EQ(m._44, 1.0f);
            EXPECT_EQ(device_->SetTransform(t, &moved), D3D_OK);
        }
        // A bound texture and an enabled light are state the reset must drop as well.
        EXPECT_EQ(device_->SetTexture(0, red.p), D3D_OK);
        EXPECT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
        D3DPRESENT_PARAMETERS params = WindowedParams();
        // The second pass resets state that was changed after the first reset, so the draws below
        // run on defaults restored twice.
        ASSERT_EQ(device_->Reset(&params), D3D_OK);
    }

    // After the reset no texture is bound and lighting is on with no light and a zero material: black.
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    } const triangle[3] = {{-1, -1, 0.5f, 0xFFFFFFFF}, {0, 1, 0.5f, 0xFFFFFFFF}, {1, -1, 0.5f, 0xFFFFFFFF}};
    Frame(kClear, [&] {
        ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    });
    // Clip y at row 40 is 1 - 80/64 = -0.25, where the triangle spans clip x -0.375 to 0.375,
    // pixels 20 to 44. So (32, 40) lies inside it.
    EXPECT_EQ(Pixel(32, 40), 0xFF000000u);
    // The texture made before the reset still draws.
    Frame(kClear, [&] {
        // Rebinding is needed, since the reset unbound the texture.
        ASSERT_EQ(device_->SetTexture(0, red.p), D3D_OK);
        DrawScreenRect(device_.p, 8, 8, 56, 56, 0xFFFFFFFF);
    });
    EXPECT_EQ(Pixel(32, 32), 0xFFFF0000u);
}

TEST_F(DeviceStateTest, ResetTakesTheNewSizeAndDropsTheUnpresentedFrame)
{
    // Cleared but never presented, so the reset must throw this content away.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    D3DPRESENT_PARAMETERS params = WindowedParams();
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 8;
    ASSERT_EQ(device_->Reset(&params), D3D_OK);
    // Presenting straight after the reset shows the new buffer's initial content.
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0xFF000000u);   // a fresh buffer is black; the red clear is gone
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(15, 7), 0xFF00FF00u);
    EXPECT_EQ(Pixel(16, 7), 0xFF000000u);   // outside the 16 x 8 buffer: untouched
    EXPECT_EQ(Pixel(15, 8), 0xFF000000u);

    params.BackBufferFormat = D3DFMT_R5G6B5;
    // Format refusal applies on reset as at creation; only the windowed X8R8G8B8 parameters are
    // accepted.
    EXPECT_EQ(device_->Reset(&params), D3DERR_INVALIDCALL);
}

TEST_F(DeviceStateTest, PresentCopiesOnlyTheRectangleInsideTheBuffer)
{
    // A marker outside the rectangle about to be presented; it must survive that Present.
    window_.Surface().Write(0, 0, 1, 1, std::vector<uint32_t>{0xFF123456}.data(), 1);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
    const RECT view{4, 10, 60, 50};
    // Right and bottom are exclusive: (59, 49) is the last pixel inside, and columns 3 and rows 50
    // are outside.
    ASSERT_EQ(device_->Present(&view, &view, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(4, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(59, 49), 0xFF00FF00u);
    EXPECT_EQ(Pixel(3, 30), 0xFF000000u);
    EXPECT_EQ(Pixel(30, 50), 0xFF000000u);
    EXPECT_EQ(Pixel(0, 0), 0xFF123456u);

    // A rectangle reaching past the buffer shows the part inside it.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    // Clipped to x 0 to 63 and y 0 to 1 of the 64 x 64 buffer, so row 2 keeps its earlier black.
    const RECT wide{-8, -8, 100, 2};
    ASSERT_EQ(device_->Present(&wide, &wide, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(63, 1), 0xFF0000FFu);
    EXPECT_EQ(Pixel(30, 2), 0xFF000000u);

    // Extreme rectangles are clipped, not overflowed.
    const RECT far{INT32_MIN, INT32_MIN, INT32_MIN + 8, INT32_MIN + 8}, farDest{INT32_MAX - 8, 0, INT32_MAX, 8};
    EXPECT_EQ(device_->Present(&far, &far, nullptr, nullptr), D3D_OK);
    const RECT corner{0, 0, 8, 8};
    EXPECT_EQ(device_->Present(&corner, &farDest, nullptr, nullptr), D3D_OK);
    // Pixel (0, 0) still holds the previous blue, so neither extreme Present wrote anything.
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);

    // No stretching; a window without a surface shows nothing; the override window gets the frame.
    const RECT smaller{0, 0, 8, 8};
    // A 56 x 40 source into an 8 x 8 destination is refused rather than scaled.
    EXPECT_EQ(device_->Present(&view, &smaller, nullptr, nullptr), D3DERR_INVALIDCALL);
    // A zero-initialised handle has no fake surface behind it; Present accepts it and draws
    // nowhere.
    HWND__ bare{};
    EXPECT_EQ(device_->Present(nullptr, nullptr, &bare, nullptr), D3D_OK);
    FakeWindow other(8, 8);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Present(&smaller, &smaller, other.Handle(), nullptr), D3D_OK);
    EXPECT_EQ(other.Pixel(4, 4), 0xFFFFFF00u);
    // The override Present leaves the device's own window alone, which still shows the green of
    // the first Present.
    EXPECT_EQ(Pixel(30, 30), 0xFF00FF00u);
}

TEST_F(DeviceStateTest, RefusedCallsChangeNothing)
{
    const ScreenVertex quad[6] = {{8, 8, 0, 1, 0xFFFF0000, 0, 0},   {56, 8, 0, 1, 0xFFFF0000, 0, 0},
                                  {56, 56, 0, 1, 0xFFFF0000, 0, 0}, {8, 8, 0, 1, 0xFFFF0000, 0, 0},
                                  {56, 56, 0, 1, 0xFFFF0000, 0, 0}, {8, 56, 0, 1, 0xFFFF0000, 0, 0}};
    // The draw's MinIndex 0 and NumVertices 6 allow indices 0 to 5, so index 6 is out of range.
    const uint16_t badIndices[3] = {0, 1, 6};
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;   // zero direction
    D3DLIGHT8 point{};
    point.Type = D3DLIGHT_POINT;
    // A point light with a valid direction is still refused, so the light type alone decides.
    point.Direction = {0, 0, 1};
    auto* d = device_.p;
    EXPECT_EQ(d->SetVertexShader(kScreenFvf), D3D_OK);
    // Drawing before BeginScene is refused.
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);  // no scene
    EXPECT_EQ(d->EndScene(), D3DERR_INVALIDCALL);
    Frame(kClear, [&] {
        // Frame has already begun a scene, and a second BeginScene is refused.
        EXPECT_EQ(d->BeginScene(), D3DERR_INVALIDCALL);
        // Triangle strips are refused; only the lists seen in these tests are accepted.
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
        // Zero primitives are refused rather than treated as an empty draw.
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, quad, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, nullptr, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
        // ScreenVertex has four floats, a colour and two floats, 28 bytes, so a stride of 12
        // cannot hold one vertex.
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, 12), D3DERR_INVALIDCALL);   // stride too small
        EXPECT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 1, badIndices, D3DFMT_INDEX16, quad,
                                            sizeof(ScreenVertex)),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetVertexShader(D3DFVF_XYZ | 0x1000), D3DERR_INVALIDCALL);   // unknown component
        EXPECT_EQ(d->SetRenderState(D3DRS_CULLMODE, 7), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(23), 4), D3DERR_INVALIDCALL);  // unsupported
        // Only stage 0 takes stage states.
        EXPECT_EQ(d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetTextureStageState(0, D3DTSS_COLOROP, 5), D3DERR_INVALIDCALL);   // MODULATE2X
        EXPECT_EQ(d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | 0x10), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetLight(0, &light), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetLight(0, &point), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetLight(8, &point), D3DERR_INVALIDCALL);
        EXPECT_EQ(d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(16), nullptr), D3DERR_INVALIDCALL);
        // A stencil clear is refused; only target and depth clears are accepted.
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
        // Depth must lie in 0 to 1, so 2.0 is refused.
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 2.0f, 0), D3DERR_INVALIDCALL);
    });
    EXPECT_EQ(Pixel(32, 32), kClear);   // none of the refused draws reached the frame
    DWORD cull = 0;
    EXPECT_EQ(d->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    // The refused cull mode 7 left the default in place.
    EXPECT_EQ(cull, DWORD{D3DCULL_CCW});
}

TEST_F(DeviceStateTest, TexturesHaveMipChainsAndLockByLevel)
{
    Ref<IDirect3DTexture8> texture;
    ASSERT_EQ(device_->CreateTexture(64, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    // A level count of 0 asks for the full chain, halving each side down to 1.
    ASSERT_EQ(texture->GetLevelCount(), 7u);   // 64x16 32x8 16x4 8x2 4x1 2x1 1x1
    const UINT sizes[7][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 7; ++level) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    }
    D3DSURFACE_DESC desc;
    // Levels run 0 to 6, so 7 is past the end.
    EXPECT_EQ(texture->GetLevelDesc(7, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT whole, part;
    ASSERT_EQ(texture->LockRect(1, &whole, nullptr, 0), D3D_OK);
    // Level 1 is 32 texels wide at 4 bytes each: 128 bytes per row.
    EXPECT_EQ(whole.Pitch, 32 * 4);
    EXPECT_EQ(static_cast<uint32_t*>(whole.pBits)[0], 0u);   // texels start as 0
    EXPECT_EQ(texture->LockRect(1, &part, nullptr, 0), D3DERR_INVALIDCALL);   // already locked
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    // A second unlock without a lock is refused.
    EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL);
    const RECT rect{2, 3, 10, 5};
    ASSERT_EQ(texture->LockRect(1, &part, &rect, 0), D3D_OK);
    // A rectangle lock starts at row 3 and column 2 of the same level memory: 3 * 128 + 2 * 4 =
    // 392 bytes in.
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 3 * 128 + 2 * 4);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    const RECT outside{0, 0, 33, 1};
    // Right edge 33 passes level 1's width of 32.
    EXPECT_EQ(texture->LockRect(1, &part, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(7, &part, nullptr, 0), D3DERR_INVALIDCALL);

    Ref<IDirect3DTexture8> refused;
    EXPECT_EQ(device_->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, refused.Out()), D3DERR_INVALIDCALL);
    // A 4 x 4 texture has only the levels 4, 2 and 1, so asking for 4 levels is refused.
    EXPECT_EQ(device_->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, refused.Out()), D3DERR_INVALIDCALL);
    // Only the A8R8G8B8 and X8R8G8B8 texture formats appear accepted in these tests; R5G6B5 is
    // refused.
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, refused.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, refused.Out()),
              D3DERR_INVALIDCALL);
    // No refused creation left an object in the Ref.
    EXPECT_FALSE(refused);
}

TEST_F(DeviceStateTest, DrawsKeepTheTexelsTheySawUntilPresent)
{
    auto texture = MakeTexture(1, 1, {0xFFFF0000});
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, texture.p), D3D_OK);
    // The left half is drawn while the texel is still red.
    DrawScreenRect(device_.p, 0, 0, 32, 64, 0xFFFFFFFF);
    D3DLOCKED_RECT locked;
    // Locking is allowed inside a scene, even after a draw that used the texture.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), 0xFFFF0000u);
    *static_cast<uint32_t*>(locked.pBits) = 0xFF00FF00;
    const ScreenVertex v[3] = {{40, 8, 0, 1, 0xFFFFFFFF, 0, 0}, {56, 8, 0, 1, 0xFFFFFFFF, 0, 0},
                               {56, 56, 0, 1, 0xFFFFFFFF, 0, 0}};
    // A draw is refused while its bound texture is locked.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // The right half sees the green texel written under the lock.
    DrawScreenRect(device_.p, 32, 0, 64, 64, 0xFFFFFFFF);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    texture.reset();   // the recorded draws keep what they need
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(16, 32), 0xFFFF0000u);
    // The left half stays red, so each draw kept the texels it saw rather than reading them again
    // at Present.
    EXPECT_EQ(Pixel(48, 32), 0xFF00FF00u);
}

TEST(D3d8Lifetime, TexturesMayOutliveTheirDevice)
{
    FakeWindow window(16, 16);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    Ref<IDirect3DDevice8> device = CreateRefDevice(d3d.p, window.Handle());
    // Two devices share one Direct3D object and window, so a texture can be offered to a device
    // that did not create it.
    Ref<IDirect3DDevice8> other = CreateRefDevice(d3d.p, window.Handle());
    ASSERT_TRUE(device && other);
    Ref<IDirect3DTexture8> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    EXPECT_EQ(other->SetTexture(0, texture.p), D3DERR_INVALIDCALL);   // not this device's
    ASSERT_EQ(device->SetTexture(0, texture.p), D3D_OK);
    // The texture Ref's one reference plus the device binding's one, plus this AddRef, makes 3.
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    device.reset();
    EXPECT_EQ(texture->AddRef(), 2u);   // the device let go of its reference
    EXPECT_EQ(texture->Release(), 1u);
    D3DLOCKED_RECT locked;
    // The texture still locks and unlocks after its device is gone.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    texture.reset();
    // The other device still draws.
    EXPECT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(other->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The surviving device still presents after the other device and its texture are released.
    EXPECT_EQ(window.Pixel(8, 8), 0xFF00FF00u);
}

// A program's renderer object is a static whose destructor releases the device after main has returned.
TEST(D3d8Lifetime, DevicesMayBeReleasedAtExit)
{
    // The window is built before holder, so static destruction releases the holder's objects while
    // the window still exists.
    static FakeWindow window(8, 8);
    static struct ReleasedAtExit {
        Ref<IDirect3D8> d3d;
        Ref<IDirect3DDevice8> device;
        Ref<IDirect3DTexture8> texture;
        // The texture is released before the device, and the device before the Direct3D object
        // that made it.
        ~ReleasedAtExit()
        {
            texture.reset();
            device.reset();
            d3d.reset();
        }
    } holder;
    holder.d3d = Ref<IDirect3D8>(Direct3DCreate8(D3D_SDK_VERSION));
    holder.device = CreateRefDevice(holder.d3d.p, window.Handle());
    ASSERT_TRUE(holder.device);
    // The texture stays bound to the device until exit, so the device is released while holding
    // it.
    ASSERT_EQ(holder.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, holder.texture.Out()), D3D_OK);
    ASSERT_EQ(holder.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(holder.device->BeginScene(), D3D_OK);
    ASSERT_EQ(holder.device->SetTexture(0, holder.texture.p), D3D_OK);
    DrawScreenRect(holder.device.p, 0, 0, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(holder.device->EndScene(), D3D_OK);
    ASSERT_EQ(holder.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(window.Pixel(4, 4), 0xFF000000u);   // the texture's texels start as 0
    // The release happens when the test program ends; a crash there fails the run.
}

}  // namespace
