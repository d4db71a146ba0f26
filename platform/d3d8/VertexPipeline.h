#pragma once
// The fixed-function vertex stage on the CPU: transforms, per-vertex lighting and the mapping of Direct3D's
// screen conventions onto OpenGL's, so that the GPU only interpolates and combines.

#include "Frame.h"

#include <cstddef>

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

// Everything the vertex stage reads, gathered by the device before a draw.
struct VertexInputs {
    const D3DMATRIX* world;
    const D3DMATRIX* view;
    const D3DMATRIX* projection;
    const LightInput* lights;
    int lightCount;
    const D3DMATERIAL8* material;
    D3DCOLOR ambient;
    bool lighting;
    bool normalizeNormals;
    int width;    // back buffer
    int height;
};

class VertexPipeline {
public:
    // Prepares for draws of this layout with these inputs. viewChanged: view or projection differ from the last
    // call.
    void Prepare(const VertexInputs& inputs, const VertexLayout& layout, bool viewChanged);
    // Writes the vertex as OpenGL draws it into *out, all but its stage word.
    void Process(const uint8_t* vertex, GpuVertex* out) const;

private:
    VertexLayout layout_;
    float viewProjection_[4][4];
    float transform_[4][4];      // world * view * projection
    float normalMatrix_[3][3];   // inverse transpose of world * view, upper 3 x 3
    bool lit_ = false;
    bool normalize_ = false;
    float halfPixelX_ = 0, halfPixelY_ = 0;   // 1 / width, 1 / height: one pixel in OpenGL's -1..1 range, halved
    float twoOverWidth_ = 0, twoOverHeight_ = 0;
    // Lighting: colour = base + diffuse * sum(light diffuse * max(0, N.L)).
    float base_[3];
    D3DCOLORVALUE materialDiffuse_;
    int directionCount_ = 0;
    float directions_[8][3];   // towards the light, camera space, normalised
    float lightDiffuse_[8][3];
};

}  // namespace d3d8
