/*
 * Builds the constant texels each draw hands the vertex shader. SetView folds view, projection and
 * the Direct3D-to-OpenGL conventions into one matrix. AppendWorldRecord multiplies in the world
 * matrix per draw; for lit draws it adds the normal matrix and the cached lighting texels.
 * MakeLightTexels rebuilds that cache after SetView or LightingChanged set its count to 0.
 * ParseVertexFormat turns an FVF code into the byte offsets CopyVertices reads.
 */
#include "VertexPipeline.h"

#include <cmath>
#include <cstring>

namespace d3d8 {

namespace {

using Matrix = float[4][4];

void Multiply(const Matrix& a, const Matrix& b, Matrix& out)
{
    // Row-major product out = a * b. out must not alias a or b, which is why SetView copies
    // viewProjection_ into plain first.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
}

void Copy(const D3DMATRIX& m, Matrix& out)
{
    // D3DMATRIX::m is the same 4 x 4 floats, copied row for row.
    std::memcpy(out, m.m, sizeof out);
}

// Inverse transpose of the upper 3 x 3 of m (so normals stay perpendicular to surfaces); zero when singular.
void NormalMatrix(const Matrix& m, float (&out)[3][3])
{
    float cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic row and column indices give each cofactor its sign without a sign term; r =
            // 0, c = 0 yields m11 * m22 - m12 * m21.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    const float det = m[0][0] * cofactor[0][0] + m[0][1] * cofactor[0][1] + m[0][2] * cofactor[0][2];
    // A zero or non-finite determinant gives a zero matrix, so normals come out zero instead of
    // infinite.
    const float scale = det != 0.0f && std::isfinite(det) ? 1.0f / det : 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = cofactor[r][c] * scale;   // (M^-1)^T = cofactor / det
}

void Normalize(float (&v)[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero or non-finite length leaves the zero vector.
    const float scale = length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
    for (float& c : v) c *= scale;
}

float Channel(D3DCOLOR color, int shift)
{
    // Shift 16 reads red, 8 green, 0 blue; a byte of 0x80 gives 128 / 255, about 0.502.
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

}  // namespace

bool ParseVertexFormat(DWORD fvf, VertexLayout* layout)
{
    constexpr DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                            D3DFVF_TEXCOUNT_MASK;
    if (fvf & ~known) return false;   // other components, or texture coordinates that are not 2D
    VertexLayout out;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    // The mask covers other position kinds too; only XYZ and XYZRHW pass.
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) return false;
    out.rhw = position == D3DFVF_XYZRHW;
    // XYZ | NORMAL | DIFFUSE | TEX1 gives normal 12, diffuse 24, texCoord 28 and size 36.
    unsigned offset = out.rhw ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) {
        out.normal = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        out.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;   // never added: specular lighting is off
    const unsigned texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15 sets; more than 8 is refused.
    if (texCount > 8) return false;
    // Only the first set's offset is kept; the others only add to the size.
    if (texCount > 0) out.texCoord = static_cast<int>(offset);
    offset += texCount * 8;
    out.size = offset;
    *layout = out;
    return true;
}

void VertexPipeline::SetView(const D3DMATRIX& view, const D3DMATRIX& projection, int width, int height)
{
    lightTexelCount_ = 0;   // the lights' directions are kept in camera space
    width_ = width;
    height_ = height;
    Matrix projected, toOpenGl{};
    Copy(view, view_);
    Copy(projection, projected);
    Multiply(view_, projected, viewProjection_);
    // Direct3D's y points down the screen and its depth runs 0..w; the buffer keeps row 0 first, and pixel (i, j)
    // is sampled at (i, j) in Direct3D and at (i + 0.5, j + 0.5) in OpenGL.
    toOpenGl[0][0] = 1.0f;
    toOpenGl[1][1] = -1.0f;
    toOpenGl[2][2] = 2.0f;
    // With row vectors, x gains w / width, y is negated and gains w / height, and z becomes 2z -
    // w, so depth 0..w maps to -w..w. After the divide, x shifts by 1 / width, half of the 2 /
    // width that one pixel spans in -1..1, for example 1/640 at width 640.
    toOpenGl[3][0] = 1.0f / static_cast<float>(width);
    toOpenGl[3][1] = 1.0f / static_cast<float>(height);
    toOpenGl[3][2] = -1.0f;
    toOpenGl[3][3] = 1.0f;
    Matrix plain;
    std::memcpy(plain, viewProjection_, sizeof plain);
    // Multiply cannot write into its own input, hence the copy in plain.
    Multiply(plain, toOpenGl, viewProjection_);
}

void VertexPipeline::AppendScreenRecord(std::vector<RecordTexel>& records) const
{
    // One pixel's size in OpenGL's -1..1 range, 0.003125 for width 640.
    records.push_back({2.0f / static_cast<float>(width_), 2.0f / static_cast<float>(height_), 0.0f, 0.0f});
}

void VertexPipeline::AppendWorldRecord(const VertexInputs& in, std::vector<RecordTexel>& records)
{
    Matrix world;
    Copy(*in.world, world);
    // clip_ is kept for Clip(). Each texel is one column, so a row-vector position dotted with
    // texels 0..3 gives clip x, y, z and w.
    Multiply(world, viewProjection_, clip_);
    for (int c = 0; c < 4; ++c) records.push_back({clip_[0][c], clip_[1][c], clip_[2][c], clip_[3][c]});
    if (!in.lighting) return;

    // Lighting: colour = base + diffuse * sum(light diffuse * max(0, N.L)).
    Matrix worldView;
    // The normal matrix uses world * view without projection, so normals land in camera space,
    // where the light directions are.
    Multiply(world, view_, worldView);
    float normalMatrix[3][3];
    NormalMatrix(worldView, normalMatrix);
    for (int c = 0; c < 3; ++c) records.push_back({normalMatrix[0][c], normalMatrix[1][c], normalMatrix[2][c], 0.0f});

    // Count 0 marks the cache as stale; the first lit draw after that rebuilds it from its own
    // inputs.
    if (lightTexelCount_ == 0) MakeLightTexels(in);
    records.insert(records.end(), lightTexels_, lightTexels_ + lightTexelCount_);
}

void VertexPipeline::MakeLightTexels(const VertexInputs& in)
{
    RecordTexel* out = lightTexels_;
    const D3DMATERIAL8& m = *in.material;
    // The ambient colour's alpha byte is never read.
    const float ambient[3] = {Channel(in.ambient, 16), Channel(in.ambient, 8), Channel(in.ambient, 0)};
    float lightAmbient[3] = {0, 0, 0};
    int lightCount = 0;
    for (int i = 0; i < in.lightCount; ++i) {
        if (!in.lights[i].enabled) continue;
        const D3DLIGHT8& light = in.lights[i].light;
        lightAmbient[0] += light.Ambient.r;
        lightAmbient[1] += light.Ambient.g;
        lightAmbient[2] += light.Ambient.b;
        ++lightCount;
    }
    const float materialAmbient[3] = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
    const float emissive[3] = {m.Emissive.r, m.Emissive.g, m.Emissive.b};
    float base[3];
    // Emissive 0, material ambient 1, global ambient 0x404040 (0.251) and one light ambient of 0.1
    // give a base of 0.351.
    for (int c = 0; c < 3; ++c) base[c] = emissive[c] + materialAmbient[c] * (ambient[c] + lightAmbient[c]);
    *out++ = {base[0], base[1], base[2], static_cast<float>(lightCount)};
    *out++ = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
    for (int i = 0; i < in.lightCount; ++i) {
        if (!in.lights[i].enabled) continue;
        const D3DLIGHT8& light = in.lights[i].light;
        const D3DVECTOR d = light.Direction;
        float toLight[3];   // in camera space
        // Row vector times the view's upper 3 x 3, negated to point towards the light. With an
        // identity view, a light travelling along +Z gives (0, 0, -1).
        for (int c = 0; c < 3; ++c) toLight[c] = -(d.x * view_[0][c] + d.y * view_[1][c] + d.z * view_[2][c]);
        Normalize(toLight);
        *out++ = {toLight[0], toLight[1], toLight[2], 0.0f};
        *out++ = {light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, 0.0f};
    }
    // Two texels plus two per enabled light; 8 lights give 18, the array's size.
    lightTexelCount_ = static_cast<size_t>(out - lightTexels_);
}

}  // namespace d3d8
