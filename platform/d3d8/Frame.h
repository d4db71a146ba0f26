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
// first, pixel centres at integers, depth 0..1), the final diffuse colour, one texture coordinate pair.
struct GpuVertex {
    GpuVertex() {}   // left uninitialised: the device writes every vertex it makes room for
    GpuVertex(float px, float py, float pz, float pw, uint32_t c, float tu, float tv)
        : x(px), y(py), z(pz), w(pw), color(c), u(tu), v(tv)
    {
    }
    float x, y, z, w;
    uint32_t color;   // D3DCOLOR
    float u, v;
};
static_assert(sizeof(GpuVertex) == 28);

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

enum class Primitive : uint8_t { Triangles, Lines };

// Every state a batch is drawn with. Batches merge while this stays equal.
struct DrawState {
    Primitive primitive;
    Combiner color, alpha;
    uint8_t magFilter, minFilter, mipFilter;   // D3DTEXF_; 0 when no texture is read
    bool blend;
    uint8_t srcBlend, destBlend;   // D3DBLEND_; 0 without blending
    bool depthTest, depthWrite;
    uint8_t cull;                  // D3DCULL_; D3DCULL_NONE for lines
    const TextureData* texture;    // none when no texture is read
    const TexelStore* texels;
    bool operator==(const DrawState&) const = default;
};

struct Command {
    enum class Kind : uint8_t { Clear, Draw } kind = Kind::Draw;
    // Clear
    DWORD clearFlags = 0;
    D3DCOLOR clearColor = 0;
    float clearZ = 0;
    // Draw
    DrawState state{};
    std::shared_ptr<TextureData> texture;
    std::shared_ptr<TexelStore> texels;
    uint32_t first = 0;
    uint32_t count = 0;
};

}  // namespace d3d8
