#pragma once
// The fixed-function vertex stage, computed by the vertex shader: what the device hands it per draw (the draw's
// constants, made here once per change of state) and per vertex (the vertex copied into the one layout the shader
// takes).
//
// A draw's constants, in record texels from the draw word's start:
//   screen draws       0       (2 / width, 2 / height, 0, 0)
//   transformed draws  0..3    the columns of world * view * projection with OpenGL's conventions folded in: row 0
//                              of the back buffer first, pixel centres at integers, depth 0..w mapped to -w..w
//   lit draws also     4..6    the columns of the normal matrix (inverse transpose of world * view)
//                      7       emissive + material ambient * (ambient + lights' ambient) in rgb, the light count in w
//                      8       the material's diffuse colour
//                      9, 10   per light: the direction towards it in camera space, normalised; its diffuse colour

#include "Frame.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace d3d8 {

// Where the parts of a vertex lie, from its D3DFVF_ code.
struct VertexLayout {
    bool rhw = false;        // screen coordinates x, y, z, rhw
    int normal = -1;         // byte offsets, -1 when absent
    int diffuse = -1;
    int texCoord = -1;
    unsigned size = 0;
};

// False for formats the layer does not draw.
bool ParseVertexFormat(DWORD fvf, VertexLayout* layout);

struct LightInput {
    D3DLIGHT8 light;
    bool enabled;
};

// Everything a transformed draw's constants come from, gathered by the device.
struct VertexInputs {
    const D3DMATRIX* world;
    const LightInput* lights;
    int lightCount;
    const D3DMATERIAL8* material;
    D3DCOLOR ambient;
    bool lighting;
};

// The most texels one draw's constants take.
constexpr size_t kMaxRecordTexels = 9 + 2 * 8;

// The box around a draw's positions, in the draw's own coordinates (pixels for screen vertices).
struct VertexBox {
    float min[3] = {INFINITY, INFINITY, INFINITY};
    float max[3] = {-INFINITY, -INFINITY, -INFINITY};
};

class VertexPipeline {
public:
    // View and projection as set, and the back buffer's size; kept until they change.
    void SetView(const D3DMATRIX& view, const D3DMATRIX& projection, int width, int height);
    // Appends the constants of screen draws.
    void AppendScreenRecord(std::vector<RecordTexel>& records) const;
    // Appends the constants of transformed draws with these inputs: lit ones when in.lighting. Throws
    // std::bad_alloc.
    void AppendWorldRecord(const VertexInputs& in, std::vector<RecordTexel>& records);
    // The material, the lights or the ambient colour changed: the lit constants that do not depend on the world
    // transform are made again for the next lit draw.
    void LightingChanged() { lightTexelCount_ = 0; }
    // The last transformed draw's transform into OpenGL's clip space (row vectors).
    const float (&Clip() const)[4][4] { return clip_; }

private:
    void MakeLightTexels(const VertexInputs& in);

    float view_[4][4];
    float viewProjection_[4][4];   // with OpenGL's conventions folded in
    float clip_[4][4];
    int width_ = 1, height_ = 1;
    // Texels 7.. of lit draws (base colour, diffuse, lights), kept while view and lighting stay; 0 none.
    RecordTexel lightTexels_[kMaxRecordTexels - 7];
    size_t lightTexelCount_ = 0;
};

// The box around the positions of count vertices of that layout, the i-th at vertexAt(i).
template <typename VertexAt> VertexBox BoxOf(const VertexLayout& layout, size_t count, VertexAt vertexAt)
{
    float x0 = INFINITY, y0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, z1 = -INFINITY;
    for (size_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, vertexAt(i), 12);
        x0 = p[0] < x0 ? p[0] : x0;
        y0 = p[1] < y0 ? p[1] : y0;
        z0 = p[2] < z0 ? p[2] : z0;
        x1 = p[0] > x1 ? p[0] : x1;
        y1 = p[1] > y1 ? p[1] : y1;
        z1 = p[2] > z1 ? p[2] : z1;
    }
    VertexBox box;
    box.min[0] = x0;
    box.min[1] = y0;
    box.min[2] = z0;
    box.max[0] = x1;
    box.max[1] = y1;
    box.max[2] = z1;
    return box;
}

// Copies count vertices of that layout, the i-th at vertexAt(i), into out as the shader takes them, with the
// draw's words.
template <typename VertexAt>
void CopyVertices(const VertexLayout& layout, size_t count, VertexAt vertexAt, uint32_t stage, uint32_t draw,
                  GpuVertex* out)
{
    const VertexLayout l = layout;   // a local the stores below cannot alias
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const uint32_t white = 0xFFFFFFFFu;
    // Straight from the source into place: a part copied through a local and read back in other widths would stall.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* src = vertexAt(i);
        GpuVertex& v = out[i];
        std::memcpy(v.position, src, 12);
        if (l.rhw) {
            std::memcpy(v.normal, src + 12, 4);   // screen vertices are never lit
            std::memcpy(v.normal + 1, zero, 8);
        } else {
            std::memcpy(v.normal, l.normal >= 0 ? src + l.normal : reinterpret_cast<const uint8_t*>(zero), 12);
        }
        std::memcpy(&v.color, l.diffuse >= 0 ? src + l.diffuse : reinterpret_cast<const uint8_t*>(&white), 4);
        std::memcpy(v.texCoord, l.texCoord >= 0 ? src + l.texCoord : reinterpret_cast<const uint8_t*>(zero), 8);
        v.stage = stage;
        v.draw = draw;
    }
}

}  // namespace d3d8
