#pragma once
// D3DX matrix and vector helpers. Matrices are used with row vectors: p' = p * M, and the product A * B applies A
// first. Angles are in radians. Every function writes its result to out and returns out; out may be one of the
// inputs.

#include "d3d8.h"

struct D3DXVECTOR3 : public D3DVECTOR {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float vx, float vy, float vz) : D3DVECTOR{vx, vy, vz} {}
};

struct D3DXMATRIX : public D3DMATRIX {
    D3DXMATRIX() = default;
};

static_assert(sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXMATRIX) == 64);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// Rows (1 0 0) (0 c s) (0 -s c).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
// Rows (c 0 -s) (0 1 0) (s 0 c).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
// Rows (c s 0) (-s c 0) (0 0 1).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// a * b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);

// View matrices: z = normalize(at - eye) (left-handed) or normalize(eye - at) (right-handed), x = normalize(up x z),
// y = z x x; the rows hold the axes as columns, the fourth row (-x.eye, -y.eye, -z.eye, 1).
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// Projections to clip depth 0..w: ys = 1 / tan(fovY / 2), xs = ys / aspect; left-handed rows (xs 0 0 0) (0 ys 0 0)
// (0 0 zf/(zf-zn) 1) (0 0 -zn*zf/(zf-zn) 0); right-handed (0 0 zf/(zn-zf) -1) (0 0 zn*zf/(zn-zf) 0).
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf);

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
float D3DXVec3Length(const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// A vector of length 0 gives (0, 0, 0).
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
