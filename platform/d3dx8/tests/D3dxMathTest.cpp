// The D3DX matrix and vector helpers: row vectors, the documented element layouts, no NaN from zero vectors.

#include "d3dx8math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Point {
    float x, y, z, w;
};

// Multiplies the row vector (x, y, z, 1) by m, so row 3 supplies the translation and column 3
// gives w. Every test reads the matrices through this convention.
Point Transform(const D3DXMATRIX& m, float x, float y, float z)
{
    Point p{};
    float* out = &p.x;
    for (int c = 0; c < 4; ++c) out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
    return p;
}

// Compares x, y and z only; w is checked directly where it matters.
void ExpectPoint(const Point& p, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(D3dxMath, RotationsTurnAsRowVectorsDo)
{
    // A quarter turn in radians. With row vectors, RotationY sends (1, 0, 0) to (cos, 0, -sin),
    // which gives (0, 0, -1) here and _13 = -sin.
    const float quarter = 1.5707964f;
    D3DXMATRIX m;
    ExpectPoint(Transform(*D3DXMatrixRotationX(&m, quarter), 0, 1, 0), 0, 0, 1);
    ExpectPoint(Transform(*D3DXMatrixRotationY(&m, quarter), 1, 0, 0), 0, 0, -1);
    ExpectPoint(Transform(*D3DXMatrixRotationZ(&m, quarter), 1, 0, 0), 0, 1, 0);
    D3DXMatrixRotationY(&m, 0.3f);
    EXPECT_FLOAT_EQ(m._11, std::cos(0.3f));
    EXPECT_FLOAT_EQ(m._13, -std::sin(0.3f));
    EXPECT_FLOAT_EQ(m._31, std::sin(0.3f));
}

TEST(D3dxMath, ProductsApplyTheLeftFactorFirstAndMayOverwriteIt)
{
    // Scale 2, turn 90 degrees about Y, move by (10, 0, 0): (1, 0, 0) -> (2, 0, 0) -> (0, 0, -2) -> (10, 0, -2).
    D3DXMATRIX m, rotation, translation;
    D3DXMatrixScaling(&m, 2, 2, 2);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationY(&rotation, 90 * 0.017453292f));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&translation, 10, 0, 0));
    ExpectPoint(Transform(m, 1, 0, 0), 10, 0, -2);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixMultiply(&translation, &identity, &translation);   // out is the second factor
    // Identity times the translation is the translation, so (1, 2, 3) moves to (11, 2, 3).
    ExpectPoint(Transform(translation, 1, 2, 3), 11, 2, 3);
}

TEST(D3dxMath, LookAtPutsTheEyeAtTheOriginLookingAlongZ)
{
    const D3DXVECTOR3 eye(250.0f, 353.55f, 250.0f), at(0, 0, 0), up(0, 1, 0);
    // Both terms are about 125000, so the eye is about 500 from the target. The tolerances are
    // looser because values reach the hundreds.
    const float distance = std::sqrt(250.0f * 250.0f * 2 + 353.55f * 353.55f);
    D3DXMATRIX lh, rh;
    D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    ExpectPoint(Transform(lh, eye.x, eye.y, eye.z), 0, 0, 0, 1e-3f);
    ExpectPoint(Transform(lh, 0, 0, 0), 0, 0, distance, 1e-2f);    // left-handed: ahead is +z
    ExpectPoint(Transform(rh, 0, 0, 0), 0, 0, -distance, 1e-2f);   // right-handed: ahead is -z
    // The camera's x axis lies in the ground plane; left- and right-handed ones point opposite ways.
    EXPECT_NEAR(lh._21, 0.0f, 1e-6f);
    EXPECT_NEAR(lh._11, -rh._11, 1e-6f);
    // Column 0 (_11, _21, _31) is the camera's x axis and must have unit length.
    EXPECT_NEAR(lh._11 * lh._11 + lh._21 * lh._21 + lh._31 * lh._31, 1.0f, 1e-5f);
}

TEST(D3dxMath, PerspectiveMapsNearToDepthZeroAndFarToW)
{
    const float fov = 0.785398185f, aspect = 800.0f / 560.0f, zn = 1.0f, zf = 100000.0f;
    D3DXMATRIX lh, rh;
    D3DXMatrixPerspectiveFovLH(&lh, fov, aspect, zn, zf);
    D3DXMatrixPerspectiveFovRH(&rh, fov, aspect, zn, zf);
    // With fov a quarter of pi, ys = 1 / tan(pi / 8), about 2.414.
    const float ys = 1.0f / std::tan(fov / 2);
    EXPECT_FLOAT_EQ(lh._22, ys);
    EXPECT_FLOAT_EQ(lh._11, ys / aspect);
    EXPECT_FLOAT_EQ(lh._33, zf / (zf - zn));
    EXPECT_EQ(lh._34, 1.0f);
    EXPECT_FLOAT_EQ(lh._43, -zn * zf / (zf - zn));
    EXPECT_EQ(lh._44, 0.0f);
    EXPECT_EQ(rh._34, -1.0f);
    EXPECT_FLOAT_EQ(rh._33, zf / (zn - zf));
    EXPECT_FLOAT_EQ(rh._43, zn * zf / (zn - zf));

    // At the near plane z = zn*zf/(zf-zn) - zn*zf/(zf-zn) = 0. At the far plane z =
    // zf*(zf-zn)/(zf-zn) = zf and w = zf * _34 = zf, so depth is 1.
    const Point nearLh = Transform(lh, 0, 0, zn), farLh = Transform(lh, 0, 0, zf);
    EXPECT_NEAR(nearLh.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(farLh.z, farLh.w);
    // For the right-handed matrix the near plane lies at z = -zn, and _34 = -1 makes w = zn.
    const Point nearRh = Transform(rh, 0, 0, -zn);
    EXPECT_NEAR(nearRh.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(nearRh.w, zn);
}

TEST(D3dxMath, ZeroVectorsNormaliseToZero)
{
    const D3DXVECTOR3 zero(0, 0, 0), v(3, 0, 4);
    // out starts at ones, so an output left alone would fail the zero checks.
    D3DXVECTOR3 out(1, 1, 1);
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // (3, 0, 4) has length 5, giving (0.6, 0, 0.8).
    D3DXVec3Normalize(&out, &v);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    // An eye on the target (distance 0) or looking along the up vector gives a matrix without NaN.
    const D3DXVECTOR3 up(0, 1, 0), above(0, 5, 0);
    D3DXMATRIX view;
    for (const D3DXVECTOR3* eye : {&zero, &above}) {
        D3DXMatrixLookAtLH(&view, eye, &zero, &up);
        for (const float value : view.m[0]) EXPECT_FALSE(std::isnan(value));
        for (const float value : view.m[3]) EXPECT_FALSE(std::isnan(value));
    }
}

}  // namespace
