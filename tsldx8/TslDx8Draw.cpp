// Drawing primitives and world transforms. Each drawer builds its few vertices on the stack and draws them with
// DrawPrimitiveUP; no buffers are created.

#include "TslDx8Base.h"

#include <cstddef>

namespace {

// Converts the degree angles taken by Rotate and Billboard, for example 90 * 0.017453292 ≈ 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

// A pre-transformed screen vertex matching kScreenFvf: x and y are pixels and rhw is 1.
struct ScreenVertex {
    float x, y, z, rhw;
};
// A vertex with one diffuse colour, transformed by the current world matrix, matching
// kColouredFvf.
struct ColouredVertex {
    float x, y, z;
    D3DCOLOR colour;
};
// ColouredVertex plus one texture coordinate pair, matching kTexturedFvf.
struct TexturedVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// A screen vertex with diffuse, specular and one texture pair. The field order follows the order
// the FVF flags lay them out in memory.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour, specular;
    float u, v;
};
// The sizes are pinned so that sizeof(Vertex), passed as the stride, matches the FVF layout with
// no padding.
static_assert(sizeof(ScreenVertex) == 16 && sizeof(ColouredVertex) == 16 && sizeof(TexturedVertex) == 24 &&
              sizeof(SpriteVertex) == 32);

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW;
constexpr DWORD kColouredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// A null slot binds no texture instead of dereferencing null.
IDirect3DBaseTexture8* TextureOf(const TslDx8Texture* slot)
{
    return slot ? slot->texture : nullptr;
}

ColouredVertex Coloured(const D3DXVECTOR3& c, D3DCOLOR colour)
{
    return {c.x, c.y, c.z, colour};
}

TexturedVertex Textured(const D3DXVECTOR3& c, D3DCOLOR colour, float u, float v)
{
    return {c.x, c.y, c.z, colour, u, v};
}

// N is known at compile time, and the static_assert rejects arrays that are not whole triangles,
// so N / 3 is exact.
template <std::size_t N, typename Vertex>
bool DrawTriangles(IDirect3DDevice8* device, const Vertex (&vertices)[N])
{
    static_assert(N % 3 == 0);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, N / 3, vertices, sizeof(Vertex)) == D3D_OK;
}

// M := M x rotation about X, Y, Z by the angles in degrees, skipping angles of 0.
void Rotate(D3DXMATRIX& m, float rx, float ry, float rz)
{
    // X, then Y, then Z, each post-multiplied, so vertices turn about X first. A skipped zero
    // angle would only have multiplied by the identity.
    D3DXMATRIX factor;
    if (rx != 0) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationX(&factor, rx * kDegreesToRadians));
    if (ry != 0) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationY(&factor, ry * kDegreesToRadians));
    if (rz != 0) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&factor, rz * kDegreesToRadians));
}

// M := M x translation, skipping a translation of 0.
void Translate(D3DXMATRIX& m, float x, float y, float z)
{
    D3DXMATRIX factor;
    if (x != 0 || y != 0 || z != 0) D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&factor, x, y, z));
}

D3DCOLORVALUE Offset(const D3DCOLORVALUE& c, double r, double g, double b, double a)
{
    return {static_cast<float>(c.r + r), static_cast<float>(c.g + g), static_cast<float>(c.b + b),
            static_cast<float>(c.a + a)};
}

}  // namespace

bool TslDx8Base::TslDx8_Rect_Draw(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!device) return false;
    if (device->SetVertexShader(kScreenFvf) != D3D_OK) return false;
    const float l = static_cast<float>(x), t = static_cast<float>(y);
    // The sums are done in 64 bits so x + width cannot overflow int32 before the float conversion,
    // for example 2147483000 + 1000.
    const float r = static_cast<float>(int64_t{x} + width), b = static_cast<float>(int64_t{y} + height);
    // The two triangles (l,t)(r,t)(r,b) and (l,t)(r,b)(l,b) share the top-left to bottom-right
    // diagonal.
    const ScreenVertex v[6] = {{l, t, 0, 1}, {r, t, 0, 1}, {r, b, 0, 1}, {l, t, 0, 1}, {r, b, 0, 1}, {l, b, 0, 1}};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_Quad_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                                  const D3DXVECTOR3& c3, D3DCOLOR colour)
{
    if (!device) return false;
    // The texture is unbound so only the vertex colour shows. The results of these two calls are
    // not checked.
    device->SetTexture(0, nullptr);
    device->SetVertexShader(kColouredFvf);
    // The triangles c2,c3,c1 and c1,c0,c2 share the diagonal c1–c2, so c0 and c3 must be opposite
    // corners.
    const ColouredVertex v[6] = {Coloured(c2, colour), Coloured(c3, colour), Coloured(c1, colour),
                                 Coloured(c1, colour), Coloured(c0, colour), Coloured(c2, colour)};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_Triangle_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                                      D3DCOLOR colour)
{
    if (!device) return false;
    device->SetTexture(0, nullptr);
    device->SetVertexShader(kColouredFvf);
    const ColouredVertex v[3] = {Coloured(c0, colour), Coloured(c1, colour), Coloured(c2, colour)};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_TexQuad_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                                     const D3DXVECTOR3& c3, D3DCOLOR colour, uint8_t mirror,
                                     const TslDx8Texture* slot)
{
    if (!device) return false;
    if (device->SetTexture(0, TextureOf(slot)) != D3D_OK) return false;
    device->SetVertexShader(kTexturedFvf);
    const float u0 = mirror ? 0.0f : 1.0f, u1 = 1.0f - u0;   // u of C0 and C2; C1 and C3 take the other
    // With mirror set, C0 and C1 form the v 0 edge and C0 and C2 the u 0 edge. Mirror 0 swaps u,
    // flipping the texture left to right.
    const TexturedVertex v[6] = {Textured(c2, colour, u0, 1), Textured(c3, colour, u1, 1),
                                 Textured(c1, colour, u1, 0), Textured(c1, colour, u1, 0),
                                 Textured(c0, colour, u0, 0), Textured(c2, colour, u0, 1)};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_Billboard_Draw(float tx, float ty, float tz, float rx, float ry, float rz, float sx,
                                       float sy, float sz, float halfWidth, float halfHeight, D3DCOLOR colour,
                                       const TslDx8Texture* slot)
{
    if (!device) return false;
    if (device->SetTexture(0, TextureOf(slot)) != D3D_OK) return false;
    device->SetVertexShader(kTexturedFvf);
    D3DXMATRIX world, factor;   // every factor applied, whatever its value
    // The order is scale, X, Y and Z rotation, then translation. This draw sets the world
    // transform itself and leaves it set afterwards.
    D3DXMatrixScaling(&world, sx, sy, sz);
    D3DXMatrixMultiply(&world, &world, D3DXMatrixRotationX(&factor, rx * kDegreesToRadians));
    D3DXMatrixMultiply(&world, &world, D3DXMatrixRotationY(&factor, ry * kDegreesToRadians));
    D3DXMatrixMultiply(&world, &world, D3DXMatrixRotationZ(&factor, rz * kDegreesToRadians));
    D3DXMatrixMultiply(&world, &world, D3DXMatrixTranslation(&factor, tx, ty, tz));
    device->SetTransform(D3DTS_WORLD, &world);
    const float w = halfWidth, h = halfHeight;
    // The corners lie at ±halfWidth, ±halfHeight in the local XY plane at z 0. u runs from 0 at +x
    // to 1 at -x, and v from 0 at +y to 1 at -y.
    const TexturedVertex v[6] = {{w, h, 0, colour, 0, 0},   {-w, h, 0, colour, 1, 0}, {-w, -h, 0, colour, 1, 1},
                                 {w, h, 0, colour, 0, 0},   {-w, -h, 0, colour, 1, 1}, {w, -h, 0, colour, 0, 1}};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_Line_Draw(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour)
{
    if (!device) return false;
    device->SetTexture(0, nullptr);
    if (device->SetVertexShader(kColouredFvf) != D3D_OK) return false;
    const ColouredVertex v[2] = {{x1, y1, z1, colour}, {x2, y2, z2, colour}};
    // One line from two vertices. No world transform is set here, so the current one applies, as
    // for the quad and triangle.
    return device->DrawPrimitiveUP(D3DPT_LINELIST, 1, v, sizeof(ColouredVertex)) == D3D_OK;
}

bool TslDx8Base::TslDx8_LineRec_Draw(const float (&line)[6], D3DCOLOR colour)
{
    // line holds x1, y1, z1, x2, y2 and z2 in that order.
    return TslDx8_Line_Draw(line[0], line[1], line[2], line[3], line[4], line[5], colour);
}

bool TslDx8Base::TslDx8_Sprite_Draw(int32_t x, int32_t y, int32_t width, int32_t height, int32_t blendMode,
                                    D3DCOLOR colour, const TslDx8Texture* slot)
{
    if (!device) return false;
    // Blending is enabled for every mode, but only modes 0 and 1 set the factors. Any other mode
    // keeps the current SRCBLEND and DESTBLEND.
    if (device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE) != D3D_OK) return false;
    if (blendMode == 0 || blendMode == 1) {
        // Mode 0 is alpha blending (src·alpha + dest·(1−alpha)). Mode 1 is additive (src + dest).
        const DWORD source = blendMode == 0 ? D3DBLEND_SRCALPHA : D3DBLEND_ONE;
        const DWORD destination = blendMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE;
        if (device->SetRenderState(D3DRS_SRCBLEND, source) != D3D_OK) return false;
        if (device->SetRenderState(D3DRS_DESTBLEND, destination) != D3D_OK) return false;
    }
    // Colour and alpha both take texture and vertex colour with lighting off. COLOROP is not set
    // here, so the one already on the device applies.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    if (device->SetTexture(0, TextureOf(slot)) != D3D_OK) return false;
    if (device->SetVertexShader(kSpriteFvf) != D3D_OK) return false;
    const float l = static_cast<float>(x), t = static_cast<float>(y);
    const float r = static_cast<float>(int64_t{x} + width), b = static_cast<float>(int64_t{y} + height);
    // u and v run from 0 to 1 between the top-left and bottom-right corners, stretching the whole
    // texture over the rectangle. Specular is 0.
    const SpriteVertex v[6] = {{l, t, 0, 1, colour, 0, 0, 0}, {r, t, 0, 1, colour, 0, 1, 0},
                               {r, b, 0, 1, colour, 0, 1, 1}, {l, t, 0, 1, colour, 0, 0, 0},
                               {r, b, 0, 1, colour, 0, 1, 1}, {l, b, 0, 1, colour, 0, 0, 1}};
    return DrawTriangles(device, v);
}

bool TslDx8Base::TslDx8_Mesh_Draw(const TslDx8Mesh* slot, double a0, double a1, double a2, double a3, double d0,
                                  double d1, double d2, double d3, double s1x, double s1y, double s1z, double t1x,
                                  double t1y, double t1z, int32_t r1x, int32_t r1y, int32_t r1z, double s2x,
                                  double s2y, double s2z, double t2x, double t2y, double t2z, int32_t r2x,
                                  int32_t r2y, int32_t r2z)
{
    if (!device) return false;
    // A null or empty slot draws nothing but still unbinds the texture and returns true, so a
    // missing part mesh is not an error.
    if (!slot || !slot->mesh) {
        device->SetTexture(0, nullptr);
        return true;
    }
    // Doubles are narrowed to float, and the integer degrees become floats unchanged.
    // TslDx8_World_Set turns them into radians.
    const auto f = [](double value) { return static_cast<float>(value); };
    const auto deg = [](int32_t value) { return static_cast<float>(value); };
    // The part transform (level 1) is passed first and the instance transform (level 2) second.
    TslDx8_World_Set(f(s1x), f(s1y), f(s1z), deg(r1x), deg(r1y), deg(r1z), f(t1x), f(t1y), f(t1z), f(s2x), f(s2y),
                     f(s2z), deg(r2x), deg(r2y), deg(r2z), f(t2x), f(t2y), f(t2z));
    for (uint32_t i = 0; i < slot->materialCount; ++i) {
        // The material is zeroed on each pass, so emissive stays 0. The fixed specular and power
        // replace the mesh's own values.
        D3DMATERIAL8 material{};
        material.Diffuse = Offset(slot->subsetMaterials[i].Diffuse, d0, d1, d2, d3);
        material.Ambient = Offset(slot->subsetMaterials[i].Ambient, a0, a1, a2, a3);
        material.Specular = {1, 1, 1, 1};
        material.Power = 50.0f;
        device->SetMaterial(&material);
        // Subset i draws with material i and texture i, so both arrays need materialCount entries.
        device->SetTexture(0, slot->subsetTextures[i]);
        slot->mesh->DrawSubset(i);
    }
    // The texture is unbound after the last subset so the next drawer does not inherit it.
    device->SetTexture(0, nullptr);
    return true;
}

void TslDx8Base::TslDx8_World_Reset()
{
    if (!device) return;
    D3DXMATRIX identity;
    // Scaling by 1, 1, 1 gives the identity matrix.
    device->SetTransform(D3DTS_WORLD, D3DXMatrixScaling(&identity, 1, 1, 1));
}

void TslDx8Base::TslDx8_World_Set(float s1x, float s1y, float s1z, float r1x, float r1y, float r1z, float t1x,
                                  float t1y, float t1z, float s2x, float s2y, float s2z, float r2x, float r2y,
                                  float r2z, float t2x, float t2y, float t2z)
{
    if (!device) return;
    D3DXMATRIX world;
    // The order is scale 1, rotate 1, translate 1, scale 2, rotate 2, translate 2, all
    // post-multiplied. For example, translate 1 by (1,0,0) then scale 2 by 2 puts the origin at
    // (2,0,0).
    D3DXMatrixScaling(&world, s1x, s1y, s1z);
    Rotate(world, r1x, r1y, r1z);
    Translate(world, t1x, t1y, t1z);
    // Scale 2 of exactly 1, 1, 1 is skipped as the identity, just as Rotate and Translate skip
    // zero factors.
    if (s2x != 1.0f || s2y != 1.0f || s2z != 1.0f) {
        D3DXMATRIX factor;
        D3DXMatrixMultiply(&world, &world, D3DXMatrixScaling(&factor, s2x, s2y, s2z));
    }
    Rotate(world, r2x, r2y, r2z);
    Translate(world, t2x, t2y, t2z);
    device->SetTransform(D3DTS_WORLD, &world);
}
