#pragma once
// What a device records between two Presents: vertices as the application gave them with the indices that draw
// them, the per-draw constants the vertex shader reads for them, and a list of clears and draw batches that the
// OpenGL renderer plays back.

#include "Stage.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d8 {

// One vertex in the one layout the vertex shader takes, whatever the draw's vertex format. Parts the format lacks
// are zero (the normal, texture coordinates) or white (the diffuse colour).
struct GpuVertex {
    GpuVertex() {}   // left uninitialised: the device writes every vertex it makes room for
    float position[3];
    float normal[3];    // screen vertices: rhw in normal[0]
    uint32_t color;     // D3DCOLOR
    float texCoord[2];
    uint32_t stage;     // StageWord of the draw
    uint32_t draw;      // DrawWord of the draw
};
static_assert(sizeof(GpuVertex) == 44);

// A vertex's draw word: where the draw's constants start among the frame's record texels (bits 0..27), and how the
// vertex shader treats it.
namespace DrawFlag {
constexpr uint32_t Screen = 1u << 31;      // pre-transformed: x, y in pixels, z depth, rhw
constexpr uint32_t Lit = 1u << 30;         // lit with the draw's material and lights
constexpr uint32_t Normalize = 1u << 29;   // normals renormalised after the transform
constexpr uint32_t Diffuse = 1u << 28;     // the vertex's colour stands in for the material's diffuse
constexpr uint32_t RecordMask = (1u << 28) - 1;
}  // namespace DrawFlag

// The per-draw constants, four floats a texel (see VertexPipeline.h for their layout).
struct RecordTexel {
    float x, y, z, w;
};

// The most textures one batch reads, each on its own texture unit; OpenGL 3.3 guarantees 16. Every fragment of a
// batch samples all of its units. The records take the unit after them.
constexpr uint32_t kMaxBatchUnits = 8;
constexpr uint32_t kRecordUnit = kMaxBatchUnits;

enum class Primitive : uint8_t { Triangles, Lines };

// The OpenGL state a batch is drawn with. Consecutive draws merge into one batch while it stays equal; texture,
// filters, combiner and vertex constants travel with the vertices instead.
struct DrawState {
    Primitive primitive;
    bool blend;
    uint8_t srcBlend, destBlend;   // D3DBLEND_; 0 without blending
    bool depthTest, depthWrite;
    uint8_t cull;                  // D3DCULL_; D3DCULL_NONE for lines
    bool operator==(const DrawState&) const = default;
};

// A texture as a batch reads it on one unit: the texels it was drawn with and its filters (D3DTEXF_).
struct TextureUnit {
    std::shared_ptr<TextureData> texture;
    std::shared_ptr<TexelStore> texels;
    uint8_t magFilter, minFilter, mipFilter;
};

struct Command {
    enum class Kind : uint8_t { Clear, Draw } kind = Kind::Draw;
    // Clear
    DWORD clearFlags = 0;
    D3DCOLOR clearColor = 0;
    float clearZ = 0;
    // Draw: the vertices of indices first .. first + count, reading the frame's units firstUnit .. firstUnit +
    // unitCount.
    DrawState state{};
    Combiner color{}, alpha{};   // the combiners of every draw in the batch, unless stagesVary
    bool stagesVary = false;     // the draws differ in combiner: each vertex's stage word says which
    uint32_t firstUnit = 0;
    uint32_t unitCount = 0;
    float pixels = 0;   // about how many pixels the batch's draws cover
    uint32_t first = 0;
    uint32_t count = 0;
};

// What a device records between two Presents.
struct Frame {
    std::vector<Command> commands;
    std::vector<GpuVertex> vertices;   // each draw's own, each once
    std::vector<uint32_t> indices;     // the draws' triangles and lines, into vertices
    std::vector<TextureUnit> units;
    std::vector<RecordTexel> records;
};

}  // namespace d3d8
