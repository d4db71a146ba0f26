// Meshes kept in memory and drawn with indexed user-pointer draws; cloning into another vertex format; normals.

#include "D3dxObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace d3dx {
namespace {

// LayoutOf rejects an FVF with more texture sets than this.
constexpr DWORD MaxTexSets = 8;
// Indices 0 to 0xFFFE fit in 16 bits; any more vertices force 32-bit indices.
constexpr uint32_t MaxIndex16Vertices = 0xFFFF;

// Vertices, indices and attributes live in plain vectors; locks hand out pointers into them and
// unlocks do nothing. Each draw is a user-pointer draw from those vectors, and the mesh holds a
// reference on its device for its whole life.
class Mesh final : public RefCounted<ID3DXMesh> {
public:
    Mesh(IDirect3DDevice8* device, DWORD options, const VertexLayout& layout, uint32_t vertexCount,
         uint32_t faceCount)
        : device_(device), options_(options), layout_(layout), vertexCount_(vertexCount), faceCount_(faceCount)
    {
        // Must come before the index buffer is sized, because IndexBytes reads options_.
        if (vertexCount > MaxIndex16Vertices) options_ |= D3DXMESH_32BIT;
        vertices_.resize(size_t(vertexCount) * layout.stride);
        indices_.resize(size_t(faceCount) * 3 * IndexBytes());
        attributes_.resize(faceCount);
        device_->AddRef();
    }

    ~Mesh() override { device_->Release(); }

    // Subsets are rebuilt on the first draw after an index or attribute lock. An attribute no face
    // has draws nothing and returns D3D_OK, and each draw sets the mesh's FVF as the vertex
    // shader, replacing whatever was set.
    HRESULT DrawSubset(DWORD attribId) override
    {
        if (!subsetsBuilt_) BuildSubsets();
        const auto found = subsets_.find(attribId);
        if (found == subsets_.end()) return D3D_OK;
        const std::vector<uint8_t>& indices = found->second;
        // A subset holds raw index bytes, so 36 bytes of 16-bit indices make 6 faces.
        const UINT faces = UINT(indices.size() / IndexBytes() / 3);
        if (HRESULT hr = device_->SetVertexShader(layout_.fvf); FAILED(hr)) return hr;
        return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount_, faces, indices.data(),
                                               Is32Bit() ? D3DFMT_INDEX32 : D3DFMT_INDEX16, vertices_.data(),
                                               layout_.stride);
    }

    DWORD GetNumFaces() override { return faceCount_; }
    DWORD GetNumVertices() override { return vertexCount_; }
    DWORD GetFVF() override { return layout_.fvf; }
    DWORD GetOptions() override { return options_; }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, LPD3DXMESH* cloneMesh) override
    {
        VertexLayout target;
        if (!device || !cloneMesh || !LayoutOf(fvf, target)) return D3DERR_INVALIDCALL;
        try {
            // The clone takes the caller's options, but its constructor forces 32-bit indices
            // again when the vertex count needs them.
            Mesh* clone = new Mesh(device, options, target, vertexCount_, faceCount_);
            for (uint32_t v = 0; v < vertexCount_; ++v) CopyVertex(Vertex(v), clone->Vertex(v), target);
            // Goes through ReadIndex and WriteIndex, so the index width may differ between source
            // and clone.
            for (size_t i = 0; i < size_t(faceCount_) * 3; ++i) clone->SetIndex(i, Index(i));
            std::copy(attributes_.begin(), attributes_.end(), clone->attributes_.begin());
            *cloneMesh = clone;
            return D3D_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    // No rebuild is needed after a vertex lock, because subsets hold only indices and vertices are
    // read at draw time.
    HRESULT LockVertexBuffer(DWORD, BYTE** data) override { return Hand(vertices_.data(), data); }
    HRESULT UnlockVertexBuffer() override { return D3D_OK; }
    HRESULT LockIndexBuffer(DWORD, BYTE** data) override
    {
        // The caller may rewrite indices through this pointer, so subsets are rebuilt on the next
        // draw; an attribute lock does the same.
        subsetsBuilt_ = false;
        return Hand(indices_.data(), data);
    }
    HRESULT UnlockIndexBuffer() override { return D3D_OK; }
    HRESULT LockAttributeBuffer(DWORD, DWORD** data) override
    {
        if (!data) return D3DERR_INVALIDCALL;
        subsetsBuilt_ = false;
        *data = attributes_.data();
        return D3D_OK;
    }
    HRESULT UnlockAttributeBuffer() override { return D3D_OK; }

private:
    static HRESULT Hand(uint8_t* p, BYTE** data)
    {
        if (!data) return D3DERR_INVALIDCALL;
        *data = p;
        return D3D_OK;
    }

    bool Is32Bit() const { return (options_ & D3DXMESH_32BIT) != 0; }
    size_t IndexBytes() const { return Is32Bit() ? 4 : 2; }
    uint8_t* Vertex(uint32_t v) { return vertices_.data() + size_t(v) * layout_.stride; }

    uint32_t Index(size_t i) const { return ReadIndex(indices_.data(), i, Is32Bit()); }
    void SetIndex(size_t i, uint32_t value) { WriteIndex(indices_.data(), i, value, Is32Bit()); }

    // Copies the components both layouts have; the target's others stay zero.
    void CopyVertex(const uint8_t* from, uint8_t* to, const VertexLayout& target) const
    {
        std::memcpy(to, from, 12);
        auto copy = [&](int fromAt, int toAt, size_t bytes) {
            if (fromAt >= 0 && toAt >= 0) std::memcpy(to + toAt, from + fromAt, bytes);
        };
        copy(layout_.normal, target.normal, 12);
        copy(layout_.diffuse, target.diffuse, 4);
        copy(layout_.specular, target.specular, 4);
        copy(layout_.texCoords, target.texCoords, 8 * std::min(layout_.texCount, target.texCount));
    }

    // The faces of each attribute, in face order; faces with an index out of range (written through a lock) are
    // left out so that no draw reads past the vertices.
    void BuildSubsets()
    {
        subsets_.clear();
        for (uint32_t f = 0; f < faceCount_; ++f) {
            const size_t first = size_t(f) * 3;
            if (Index(first) >= vertexCount_ || Index(first + 1) >= vertexCount_ || Index(first + 2) >= vertexCount_)
                continue;
            // Keyed by attribute; each value is the face's three indices as raw bytes in the
            // mesh's index width, ready for DrawIndexedPrimitiveUP.
            std::vector<uint8_t>& subset = subsets_[attributes_[f]];
            const uint8_t* face = indices_.data() + first * IndexBytes();
            subset.insert(subset.end(), face, face + 3 * IndexBytes());
        }
        subsetsBuilt_ = true;
    }

    IDirect3DDevice8* device_;
    DWORD options_;
    VertexLayout layout_;
    uint32_t vertexCount_;
    uint32_t faceCount_;
    std::vector<uint8_t> vertices_;
    std::vector<uint8_t> indices_;
    std::vector<DWORD> attributes_;
    // Cleared by index and attribute locks and set again by BuildSubsets.
    bool subsetsBuilt_ = false;
    std::map<DWORD, std::vector<uint8_t>> subsets_;
};

struct Vec3 {
    float x, y, z;
};

// Copied rather than cast, as a vertex offset need not be float-aligned.
Vec3 Load3(const uint8_t* p)
{
    Vec3 v;
    std::memcpy(&v, p, 12);
    return v;
}

// Worked in double; a zero, NaN or infinite length gives a zero vector.
Vec3 Normalised(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
    return {float(x / length), float(y / length), float(z / length)};
}

}  // namespace

bool LayoutOf(DWORD fvf, VertexLayout& layout)
{
    // Only an XYZ position with a normal, diffuse, specular and texture sets passes. Any other
    // bit, including the texture-coordinate size bits, fails, so every set is two floats.
    constexpr DWORD known = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if ((fvf & ~known) != 0 || (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || texCount > MaxTexSets) return false;
    VertexLayout l;
    l.fvf = fvf;
    l.stride = 12;
    // Offsets follow FVF order: XYZ | NORMAL | DIFFUSE | TEX2 puts the normal at 12, diffuse at 24
    // and the coordinates at 28, with a stride of 44. Components missing from fvf keep
    // VertexLayout's defaults.
    auto add = [&](DWORD flag, int& at, uint32_t bytes) {
        if (fvf & flag) at = int(l.stride), l.stride += bytes;
    };
    add(D3DFVF_NORMAL, l.normal, 12);
    add(D3DFVF_DIFFUSE, l.diffuse, 4);
    add(D3DFVF_SPECULAR, l.specular, 4);
    if (texCount > 0) l.texCoords = int(l.stride), l.texCount = texCount, l.stride += 8 * texCount;
    layout = l;
    return true;
}

// Expects an fvf that LayoutOf accepts, as BuildMesh's flags always are.
ID3DXMesh* NewMesh(IDirect3DDevice8* device, DWORD options, DWORD fvf, uint32_t vertexCount, uint32_t faceCount)
{
    VertexLayout layout;
    LayoutOf(fvf, layout);
    return new Mesh(device, options, layout, vertexCount, faceCount);
}

}  // namespace d3dx

using namespace d3dx;

// Each face's unit normal, from (p1 - p0) × (p2 - p0), is added to its three corners and each sum
// is then normalised, so large and small faces weigh the same and adjacency is not used. A corner
// shared by faces with normals (0,0,1) and (1,0,0) gets (0.707, 0, 0.707).
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*)
{
    VertexLayout layout;
    if (!mesh || !LayoutOf(mesh->GetFVF(), layout) || layout.normal < 0) return D3DERR_INVALIDCALL;
    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &vertices))) return D3DERR_INVALIDCALL;
    // The vertex buffer is unlocked again before the failure returns.
    if (FAILED(mesh->LockIndexBuffer(0, &indices))) {
        mesh->UnlockVertexBuffer();
        return D3DERR_INVALIDCALL;
    }
    const uint32_t vertexCount = mesh->GetNumVertices();
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    auto index = [&](size_t i) { return ReadIndex(indices, i, wide); };
    try {
        std::vector<double> sums(size_t(vertexCount) * 3, 0.0);
        for (size_t f = 0; f < mesh->GetNumFaces(); ++f) {
            const uint32_t i[3] = {index(f * 3), index(f * 3 + 1), index(f * 3 + 2)};
            // Faces with an index past the vertices are skipped, as in BuildSubsets.
            if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
            const Vec3 p0 = Load3(vertices + size_t(i[0]) * layout.stride);
            const Vec3 p1 = Load3(vertices + size_t(i[1]) * layout.stride);
            const Vec3 p2 = Load3(vertices + size_t(i[2]) * layout.stride);
            const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
            const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
            // A degenerate face gives a zero normal and adds nothing.
            const Vec3 n = Normalised(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
            for (uint32_t corner : i) {
                sums[size_t(corner) * 3] += n.x;
                sums[size_t(corner) * 3 + 1] += n.y;
                sums[size_t(corner) * 3 + 2] += n.z;
            }
        }
        for (uint32_t v = 0; v < vertexCount; ++v) {
            // A vertex that no face uses gets a zero normal.
            const Vec3 n = Normalised(sums[size_t(v) * 3], sums[size_t(v) * 3 + 1], sums[size_t(v) * 3 + 2]);
            std::memcpy(vertices + size_t(v) * layout.stride + layout.normal, &n, 12);
        }
    } catch (const std::bad_alloc&) {
        // Both buffers are unlocked before the failure returns, as on the success path.
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        return E_OUTOFMEMORY;
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return D3D_OK;
}
