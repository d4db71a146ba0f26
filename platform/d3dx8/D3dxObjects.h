#pragma once
// The objects behind the D3DX interfaces: reference counting, buffers, vertex layouts and meshes.

#include "d3dx8.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace d3dx {

// COM-style counting: one reference at creation, freed by the last Release.
template <typename Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> references_{1};
};

// Where the components of a mesh vertex format lie in a vertex (-1: absent).
struct VertexLayout {
    DWORD fvf = 0;
    uint32_t stride = 0;
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoords = -1;
    uint32_t texCount = 0;
};

// The layout of fvf, or false for formats meshes do not support (see CloneMeshFVF).
bool LayoutOf(DWORD fvf, VertexLayout& layout);

// A zero-filled buffer of the given size; throws std::bad_alloc.
ID3DXBuffer* NewBuffer(size_t bytes);

// A mesh of zeroed vertices, indices and attributes on device (which it references), in a format LayoutOf
// accepts; D3DXMESH_32BIT is added to options when the vertices need it. Throws std::bad_alloc.
ID3DXMesh* NewMesh(IDirect3DDevice8* device, DWORD options, DWORD fvf, uint32_t vertexCount, uint32_t faceCount);

}  // namespace d3dx
