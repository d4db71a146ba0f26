#pragma once
// What a device records between two Presents: vertices already transformed and lit on the CPU, and a list of
// clears and draw batches that the OpenGL renderer plays back at Present.

#include "d3d8.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace d3d8 {

// One vertex as OpenGL draws it: clip position already mapped to OpenGL's conventions (row 0 of the back buffer
// first, pixel centres at integers, depth 0..1), the final diffuse colour, one texture coordinate pair, and the
// stage-0 setting of the draw it belongs to (see StageWord), so that draws differing only in texture, filters or
// combiner share one OpenGL draw.
struct GpuVertex {
    GpuVertex() {}   // left uninitialised: the device writes every vertex it makes room for
    GpuVertex(float px, float py, float pz, float pw, uint32_t c, float tu, float tv)
        : x(px), y(py), z(pz), w(pw), color(c), u(tu), v(tv)
    {
    }
    float x, y, z, w;
    uint32_t color;   // D3DCOLOR
    float u, v;
    uint32_t stage;
};
static_assert(sizeof(GpuVertex) == 32);

// The GL names of deleted textures wait here until the context is next current. Any thread.
class GlGarbage {
public:
    void Push(uint32_t name);
    std::vector<uint32_t> Take();
    // After the context is gone nothing needs deleting any more.
    void Close();

private:
    std::mutex mutex_;
    std::vector<uint32_t> names_;
    bool closed_ = false;
};

// The texels of every level of a texture at one moment. A draw keeps the store it saw; a lock of a store that a
// recorded draw still holds copies it first.
struct TexelStore {
    uint64_t version;   // unique per content: the renderer uploads when it differs from what it uploaded last
    std::vector<std::vector<uint32_t>> levels;
};

uint64_t NextTexelVersion();

struct LevelSize {
    UINT width;
    UINT height;
};

// The part of a texture that recorded draws hold on to. texels and lockedLevels are guarded by the device lock;
// glName and uploadedVersion are touched only by the renderer with the context current.
struct TextureData {
    TextureData(std::vector<LevelSize> sizes, D3DFORMAT fmt, D3DPOOL pl, std::shared_ptr<GlGarbage> gb)
        : levelSizes(std::move(sizes)), format(fmt), pool(pl), garbage(std::move(gb))
    {
    }
    ~TextureData();

    const std::vector<LevelSize> levelSizes;
    const D3DFORMAT format;
    const D3DPOOL pool;
    std::shared_ptr<TexelStore> texels;
    uint32_t lockedLevels = 0;   // bit per level
    uint32_t glName = 0;
    uint64_t uploadedVersion = 0;
    std::shared_ptr<GlGarbage> garbage;
};

// Stage 0 as the fragment shader computes it. Arguments: 0 diffuse, 2 texture. Operations: D3DTOP_SELECTARG1,
// D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_ADDSIGNED (DISABLE and unusable texture reads already resolved).
struct Combiner {
    uint8_t op, arg1, arg2;
    bool operator==(const Combiner&) const = default;
};

// A combiner in 4 bits: operation 0..3 (SELECTARG1, SELECTARG2, MODULATE, ADDSIGNED), bit 2 arg1 is the texture,
// bit 3 arg2 is the texture.
uint32_t CombinerCode(const Combiner& c);

// The most textures one batch reads, each on its own texture unit; OpenGL 3.3 guarantees 16. Every fragment of a
// batch samples all of its units.
constexpr uint32_t kMaxBatchUnits = 8;

// A vertex's stage word: colour combiner code in bits 0..3, alpha combiner code in bits 4..7, the batch's texture
// unit it reads in bits 8..15.
inline uint32_t StageWord(uint32_t colorCode, uint32_t alphaCode, uint32_t unit)
{
    return colorCode | alphaCode << 4 | unit << 8;
}

enum class Primitive : uint8_t { Triangles, Lines };

// The OpenGL state a batch is drawn with. Consecutive draws merge into one batch while it stays equal; texture,
// filters and combiner travel with the vertices instead.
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
    // Draw: vertices first .. first + count, reading the frame's units firstUnit .. firstUnit + unitCount.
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
    std::vector<GpuVertex> vertices;
    std::vector<TextureUnit> units;
};

}  // namespace d3d8
