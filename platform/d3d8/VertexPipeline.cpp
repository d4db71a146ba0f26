#include "VertexPipeline.h"

#include <cmath>
#include <cstring>

namespace d3d8 {

namespace {

void Multiply(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
}

void Copy(const D3DMATRIX& m, float (&out)[4][4])
{
    std::memcpy(out, m.m, sizeof out);
}

// Inverse transpose of the upper 3 x 3 of m (so normals stay perpendicular to surfaces); zero when singular.
void NormalMatrix(const float (&m)[4][4], float (&out)[3][3])
{
    float cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    const float det = m[0][0] * cofactor[0][0] + m[0][1] * cofactor[0][1] + m[0][2] * cofactor[0][2];
    const float scale = det != 0.0f && std::isfinite(det) ? 1.0f / det : 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = cofactor[r][c] * scale;   // (M^-1)^T = cofactor / det
}

void Normalize(float (&v)[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float scale = length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
    for (float& c : v) c *= scale;
}

uint32_t ToByte(float value)
{
    if (!(value > 0.0f)) return 0;   // NaN too
    if (value >= 1.0f) return 255;
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

float Channel(D3DCOLOR color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

float ReadFloat(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint32_t ReadColor(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

bool ParseVertexFormat(DWORD fvf, VertexLayout* layout)
{
    constexpr DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                            D3DFVF_TEXCOUNT_MASK;
    if (fvf & ~known) return false;   // other components, or texture coordinates that are not 2D
    VertexLayout out;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) return false;
    out.rhw = position == D3DFVF_XYZRHW;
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
    if (texCount > 8) return false;
    if (texCount > 0) out.texCoord = static_cast<int>(offset);
    offset += texCount * 8;
    out.size = offset;
    *layout = out;
    return true;
}

void VertexPipeline::Prepare(const VertexInputs& in, const VertexLayout& layout, bool viewChanged)
{
    layout_ = layout;
    halfPixelX_ = 1.0f / static_cast<float>(in.width);
    halfPixelY_ = 1.0f / static_cast<float>(in.height);
    twoOverWidth_ = 2.0f / static_cast<float>(in.width);
    twoOverHeight_ = 2.0f / static_cast<float>(in.height);
    lit_ = false;
    float world[4][4], view[4][4];
    Copy(*in.view, view);
    if (viewChanged) {
        float projection[4][4];
        Copy(*in.projection, projection);
        Multiply(view, projection, viewProjection_);
    }
    if (layout.rhw) return;   // screen vertices are neither transformed nor lit
    Copy(*in.world, world);
    Multiply(world, viewProjection_, transform_);

    lit_ = in.lighting;
    if (!lit_) return;
    float worldView[4][4];
    Multiply(world, view, worldView);
    normalize_ = in.normalizeNormals;
    NormalMatrix(worldView, normalMatrix_);
    const D3DMATERIAL8& m = *in.material;
    const float ambient[3] = {Channel(in.ambient, 16), Channel(in.ambient, 8), Channel(in.ambient, 0)};
    float lightAmbient[3] = {0, 0, 0};
    directionCount_ = 0;
    for (int i = 0; i < in.lightCount; ++i) {
        const D3DLIGHT8& light = in.lights[i].light;
        if (!in.lights[i].enabled) continue;
        lightAmbient[0] += light.Ambient.r;
        lightAmbient[1] += light.Ambient.g;
        lightAmbient[2] += light.Ambient.b;
        // The direction towards the light, in camera space.
        const D3DVECTOR d = light.Direction;
        float (&toLight)[3] = directions_[directionCount_];
        for (int c = 0; c < 3; ++c) toLight[c] = -(d.x * view[0][c] + d.y * view[1][c] + d.z * view[2][c]);
        Normalize(toLight);
        lightDiffuse_[directionCount_][0] = light.Diffuse.r;
        lightDiffuse_[directionCount_][1] = light.Diffuse.g;
        lightDiffuse_[directionCount_][2] = light.Diffuse.b;
        ++directionCount_;
    }
    const float materialAmbient[3] = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
    const float emissive[3] = {m.Emissive.r, m.Emissive.g, m.Emissive.b};
    for (int c = 0; c < 3; ++c) base_[c] = emissive[c] + materialAmbient[c] * (ambient[c] + lightAmbient[c]);
    materialDiffuse_ = m.Diffuse;
}

void VertexPipeline::Process(const uint8_t* vertex, GpuVertex* target) const
{
    GpuVertex& out = *target;
    const float x = ReadFloat(vertex), y = ReadFloat(vertex + 4), z = ReadFloat(vertex + 8);
    if (layout_.texCoord >= 0) {
        out.u = ReadFloat(vertex + layout_.texCoord);
        out.v = ReadFloat(vertex + layout_.texCoord + 4);
    } else {
        out.u = out.v = 0.0f;
    }
    const bool hasDiffuse = layout_.diffuse >= 0;
    const uint32_t diffuse = hasDiffuse ? ReadColor(vertex + layout_.diffuse) : 0xFFFFFFFFu;

    if (layout_.rhw) {
        // Pixel (i, j) is sampled at (i, j) in Direct3D and at (i + 0.5, j + 0.5) in OpenGL.
        const float rhw = ReadFloat(vertex + 12);
        const float w = rhw > 0.0f && std::isfinite(rhw) ? 1.0f / rhw : 1.0f;
        out.x = ((x + 0.5f) * twoOverWidth_ - 1.0f) * w;
        out.y = ((y + 0.5f) * twoOverHeight_ - 1.0f) * w;
        out.z = (2.0f * z - 1.0f) * w;
        out.w = w;
        out.color = diffuse;
        return;
    }

    const float(&m)[4][4] = transform_;
    const float cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const float cw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    // Direct3D's y points down the screen and its depth runs 0..w; the buffer keeps row 0 first.
    out.x = cx + cw * halfPixelX_;
    out.y = -cy + cw * halfPixelY_;
    out.z = 2.0f * cz - cw;
    out.w = cw;

    if (!lit_) {
        out.color = diffuse;
        return;
    }
    float sum[3] = {0, 0, 0};
    if (layout_.normal >= 0 && directionCount_ > 0) {
        const float nx = ReadFloat(vertex + layout_.normal), ny = ReadFloat(vertex + layout_.normal + 4),
                    nz = ReadFloat(vertex + layout_.normal + 8);
        const float(&n)[3][3] = normalMatrix_;
        float normal[3];
        for (int c = 0; c < 3; ++c) normal[c] = nx * n[0][c] + ny * n[1][c] + nz * n[2][c];
        if (normalize_) Normalize(normal);
        for (int i = 0; i < directionCount_; ++i) {
            const float dot = normal[0] * directions_[i][0] + normal[1] * directions_[i][1] +
                              normal[2] * directions_[i][2];
            if (!(dot > 0.0f)) continue;
            for (int c = 0; c < 3; ++c) sum[c] += lightDiffuse_[i][c] * dot;
        }
    }
    const float md[4] = {hasDiffuse ? Channel(diffuse, 16) : materialDiffuse_.r,
                         hasDiffuse ? Channel(diffuse, 8) : materialDiffuse_.g,
                         hasDiffuse ? Channel(diffuse, 0) : materialDiffuse_.b,
                         hasDiffuse ? Channel(diffuse, 24) : materialDiffuse_.a};
    out.color = ToByte(md[3]) << 24 | ToByte(base_[0] + md[0] * sum[0]) << 16 |
                ToByte(base_[1] + md[1] * sum[1]) << 8 | ToByte(base_[2] + md[2] * sum[2]);
}

}  // namespace d3d8
