/*
 * Builds D3DX matrices and 3-vectors in row-vector form: every matrix is written row by row
 * through Rows, translations sit in the fourth row, and a product a * b applies a first. The
 * look-at and perspective builders come in LH and RH pairs that share one body and differ only in
 * the direction of the view axis or the signs of the depth terms. Normalisation returns a zero
 * vector instead of NaN, and the look-at builder depends on that when up is parallel to the view.
 */
#include "d3dx8math.h"

#include <cmath>

namespace {

// Every caller builds the full matrix in a local array first, so out may be the same matrix as an
// input.
D3DXMATRIX* Rows(D3DXMATRIX* out, const float (&rows)[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r][c] = rows[r][c];
    return out;
}

// zRaw is the forward axis; x = unit(up × z) and y = z × x. Eye (0,0,-5) looking at the origin
// with up (0,1,0) gives x (1,0,0), y (0,1,0), z (0,0,1) and a fourth row (0,0,5,1), which moves
// the eye to the origin. If up is parallel to zRaw, x and y come out zero rather than NaN.
D3DXMATRIX* LookAt(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zRaw, const D3DXVECTOR3& up)
{
    D3DXVECTOR3 x, y, z, upCrossZ;
    D3DXVec3Normalize(&z, &zRaw);
    D3DXVec3Normalize(&x, D3DXVec3Cross(&upCrossZ, &up, &z));
    D3DXVec3Cross(&y, &z, &x);
    return Rows(out, {{x.x, y.x, z.x, 0.0f},
                      {x.y, y.y, z.y, 0.0f},
                      {x.z, y.z, z.z, 0.0f},
                      {-D3DXVec3Dot(&x, &eye), -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&z, &eye), 1.0f}});
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    // Scaling by one gives the identity.
    return D3DXMatrixScaling(out, 1.0f, 1.0f, 1.0f);
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    return Rows(out, {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}});
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    return Rows(out, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // As rows act on row vectors, a 90-degree turn sends (0,1,0) to row 1, (0,0,1).
    return Rows(out, {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Rows(out, {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Rows(out, {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Summed into a local first, so out may be a or b.
    float product[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                            a->m[r][3] * b->m[3][c];
    return Rows(out, product);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 z;
    return LookAt(out, *eye, *D3DXVec3Subtract(&z, at, eye), *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 z;
    // The forward axis runs from at to eye, so the view looks down negative z.
    return LookAt(out, *eye, *D3DXVec3Subtract(&z, eye, at), *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    // ys is the cotangent of half the field of view: pi/2 gives ys 1, and aspect 2 gives xs 0.5.
    // Depth maps zn to 0 and zf to 1 after division by w, which is z.
    const float ys = 1.0f / std::tan(fovY / 2.0f), xs = ys / aspect;
    return Rows(out, {{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zf - zn), 1}, {0, 0, -zn * zf / (zf - zn), 0}});
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    const float ys = 1.0f / std::tan(fovY / 2.0f), xs = ys / aspect;
    // Here w is -z, and the signs of the depth terms flip so that z = -zn still maps to 0 and z =
    // -zf to 1.
    return Rows(out, {{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zn - zf), -1}, {0, 0, zn * zf / (zn - zf), 0}});
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3Dot(v, v));
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    // Built into a temporary first, so out may be a or b.
    const D3DXVECTOR3 cross(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = cross;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    if (!(length > 0.0f)) {   // zero (or NaN) length: zero, never NaN
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
    return out;
}
