#pragma once
// The objects behind the D3DX interfaces: reference counting, buffers, vertex layouts and meshes.

#include "d3dx8.h"

#include "../d3d8/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace d3dx {

using d3d8::RefCounted;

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

// Index i of a mesh's index buffer of 32-bit (wide) or 16-bit indices.
inline uint32_t ReadIndex(const uint8_t* indices, size_t i, bool wide)
{
    if (wide) {
        uint32_t value;
        std::memcpy(&value, indices + i * 4, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, indices + i * 2, 2);
    return value;
}

inline void WriteIndex(uint8_t* indices, size_t i, uint32_t value, bool wide)
{
    if (wide) {
        std::memcpy(indices + i * 4, &value, 4);
    } else {
        const uint16_t narrow = uint16_t(value);
        std::memcpy(indices + i * 2, &narrow, 2);
    }
}

// A zero-filled buffer of the given size; throws std::bad_alloc.
ID3DXBuffer* NewBuffer(size_t bytes);

// A mesh of zeroed vertices, indices and attributes on device (which it references), in a format LayoutOf
// accepts; D3DXMESH_32BIT is added to options when the vertices need it. Throws std::bad_alloc.
ID3DXMesh* NewMesh(IDirect3DDevice8* device, DWORD options, DWORD fvf, uint32_t vertexCount, uint32_t faceCount);

}  // namespace d3dx
