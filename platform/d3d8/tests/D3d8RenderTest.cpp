// Offscreen pixels of the fixed-function rules: probes sit inside shapes, away from their edges.

#include "D3d8Fixture.h"
#include "d3dx8math.h"

#include <cmath>
#include <vector>

using namespace d3d8test;

namespace {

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

D3DCOLOR Blend(D3DCOLOR src, D3DCOLOR dst, float srcFactor, float dstFactor)
{
    D3DCOLOR out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const float value = ((src >> shift) & 0xFF) * srcFactor + ((dst >> shift) & 0xFF) * dstFactor;
        out |= static_cast<D3DCOLOR>(std::lround(std::fmin(value, 255.0f))) << shift;
    }
    return out;
}

class RenderTest : public DeviceTest {
protected:
    // A camera at (0, 0, -5) (left-handed) or (0, 0, 5) (right-handed) looking at the origin, 90 degree view.
    void SetCamera(bool rightHanded)
    {
        const D3DXVECTOR3 eye(0, 0, rightHanded ? 5.0f : -5.0f), at(0, 0, 0), up(0, 1, 0);
        D3DXMATRIX view, projection;
        if (rightHanded) {
            D3DXMatrixLookAtRH(&view, &eye, &at, &up);
            D3DXMatrixPerspectiveFovRH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        } else {
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        }
        ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
        ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    }
};

TEST_F(RenderTest, ScreenRectanglesCoverPixelsWhoseIntegerCentresTheyContain)
{
    // Edges at .4 tell integer pixel centres from centres at .5: 10.4..20.4 covers the centres 11 to 20.
    Frame(kClear, [&] { DrawScreenRect(device_.p, 10.4f, 10.4f, 20.4f, 20.4f, 0xFFFF0000); });
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 15), kClear);
    EXPECT_EQ(Pixel(21, 15), kClear);
    EXPECT_EQ(Pixel(15, 10), kClear);
    EXPECT_EQ(Pixel(15, 21), kClear);
}

}  // namespace
