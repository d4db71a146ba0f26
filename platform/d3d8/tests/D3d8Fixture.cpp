/*
 * Test helpers that the device and render tests build on. SetUp in DeviceTest creates a Direct3D
 * object and then a reference device, in that order, on the fixture's fake window. Frame,
 * MakeTexture and the pixel checks all use that device, so they are valid only after SetUp has
 * succeeded. MakeTexture fills its one level through FillLevels, and DrawScreenRect submits
 * pre-transformed triangles. ColorNear and Hex compare and print 32-bit colours for assertions.
 */
#include "D3d8Fixture.h"

#include <cstdio>
#include <cstdlib>

namespace d3d8test {

// Only the window is made here. The Direct3D objects are created in SetUp, where an ASSERT failure
// can stop the test before its body runs.
DeviceTest::DeviceTest(int width, int height) : window_(width, height) {}

Ref<IDirect3DDevice8> CreateRefDevice(IDirect3D8* d3d, HWND window)
{
    Ref<IDirect3DDevice8> device;
    D3DPRESENT_PARAMETERS params = WindowedParams();
    // EXPECT rather than ASSERT so the function still returns. On failure the returned Ref is
    // empty, and each caller checks it.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, device.Out()),
              D3D_OK);
    return device;
}

void DeviceTest::SetUp()
{
    d3d_ = Ref<IDirect3D8>(Direct3DCreate8(D3D_SDK_VERSION));
    // An ASSERT failure in SetUp skips the test body, so no test runs against a null device.
    ASSERT_TRUE(d3d_);
    device_ = CreateRefDevice(d3d_.p, window_.Handle());
    ASSERT_TRUE(device_);
}

void DeviceTest::Frame(D3DCOLOR clearColor, const std::function<void()>& draw)
{
    // Depth is cleared to 1.0, so any z from 0 to 1 passes the less-or-equal test on the first
    // draw. A failed ASSERT here or below returns only from Frame, and the calling test goes on to
    // its pixel checks.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColor, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    draw();
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

Ref<IDirect3DTexture8> DeviceTest::MakeTexture(int w, int h, const std::vector<uint32_t>& texels, D3DFORMAT format)
{
    Ref<IDirect3DTexture8> texture;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    // Texel i comes from texels[i] with i = y * w + x, so texels must hold at least w * h entries.
    // Only level 0 exists, because the level count passed is 1.
    if (texture) FillLevels(texture.p, [&](UINT, UINT i) { return texels[i]; });
    return texture;
}

void FillLevels(IDirect3DTexture8* texture, const std::function<uint32_t(UINT level, UINT index)>& texel)
{
    // GetLevelCount bounds the loop, so a full mip chain gets every level filled.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are stepped by Pitch, not by Width * 4, so padded rows still land right. The
            // index restarts at 0 on each level: for example, level 1 of a 4 x 4 texture gets
            // indices 0 to 3.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x) row[x] = texel(level, y * desc.Width + x);
        }
        EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    }
}

void DrawScreenRect(IDirect3DDevice8* device, float x0, float y0, float x1, float y1, D3DCOLOR color, float z)
{
    // The triangles are (x0,y0)(x1,y0)(x1,y1) and (x0,y0)(x1,y1)(x0,y1), with rhw 1 and uv (0,0)
    // at the (x0,y0) corner.
    const ScreenVertex v[6] = {{x0, y0, z, 1, color, 0, 0}, {x1, y0, z, 1, color, 1, 0}, {x1, y1, z, 1, color, 1, 1},
                               {x0, y0, z, 1, color, 0, 0}, {x1, y1, z, 1, color, 1, 1}, {x0, y1, z, 1, color, 0, 1}};
    // The screen FVF is set on every call, so callers may switch to another vertex layout between
    // rectangles.
    EXPECT_EQ(device->SetVertexShader(kScreenFvf), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

std::string Hex(uint32_t color)
{
    char text[16];
    // "0x%08X" gives ten characters plus the terminator, which fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Shifts 0, 8, 16 and 24 cover blue, green, red and alpha, so alpha is compared too. For
    // example, 0xFF09553C against 0xFF0A553C differs by 1 in one channel and passes the default
    // tolerance of 3. A tolerance of 0 demands exact equality.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << Hex(actual) << " is not within " << tolerance << " of "
                                                 << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace d3d8test
