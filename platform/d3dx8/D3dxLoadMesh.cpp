// D3DXLoadMeshFromX: the .x reader's merged model turned into a mesh, its materials and its adjacency.

#include "D3dxObjects.h"
#include "readers/XFile.h"

#include "Files.h"

#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <vector>

using namespace d3dx;

namespace {

// Largest .x file read: every number of the file is kept while it is read, so this bounds the memory a load takes.
constexpr uint64_t MaxMeshFileBytes = 32ull << 20;

D3DCOLORVALUE Value(const XColor& c) { return {c.r, c.g, c.b, c.a}; }

ID3DXMesh* BuildMesh(const XModel& model, DWORD options, IDirect3DDevice8* device)
{
    // The flags follow what the model carries, so the layout from LayoutOf always accepts them and
    // only those components get offsets.
    DWORD fvf = D3DFVF_XYZ;
    if (model.hasNormals) fvf |= D3DFVF_NORMAL;
    if (model.hasColours) fvf |= D3DFVF_DIFFUSE;
    if (model.hasTexCoords) fvf |= D3DFVF_TEX1;
    VertexLayout layout;
    LayoutOf(fvf, layout);
    const uint32_t vertexCount = uint32_t(model.vertices.size());
    // One attribute per face, so the model's three indices per face must match this count.
    const uint32_t faceCount = uint32_t(model.attributes.size());
    ID3DXMesh* mesh = NewMesh(device, options, fvf, vertexCount, faceCount);

    BYTE* vertices = nullptr;
    mesh->LockVertexBuffer(0, &vertices);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const XVertex& from = model.vertices[v];
        // Each vertex goes at v * stride, position at offset 0; a component the layout lacks has a
        // negative offset and is skipped. With normals and texture coordinates the stride is 32,
        // the normal at 12 and the coordinates at 24.
        uint8_t* to = vertices + size_t(v) * layout.stride;
        std::memcpy(to, from.position, 12);
        if (layout.normal >= 0) std::memcpy(to + layout.normal, from.normal, 12);
        if (layout.diffuse >= 0) std::memcpy(to + layout.diffuse, &from.colour, 4);
        if (layout.texCoords >= 0) std::memcpy(to + layout.texCoords, from.texCoord, 8);
    }
    mesh->UnlockVertexBuffer();

    BYTE* indices = nullptr;
    mesh->LockIndexBuffer(0, &indices);
    // Read back from the mesh rather than from options, because the mesh turns on D3DXMESH_32BIT
    // by itself above 0xFFFF vertices.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    for (size_t i = 0; i < model.indices.size(); ++i) WriteIndex(indices, i, model.indices[i], wide);
    mesh->UnlockIndexBuffer();

    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    std::copy(model.attributes.begin(), model.attributes.end(), attributes);
    mesh->UnlockAttributeBuffer();
    return mesh;
}

// D3DXMATERIAL records followed by the texture names they point at.
ID3DXBuffer* BuildMaterials(const XModel& model)
{
    // Records first, then each texture name with its terminator; two materials, one with a
    // 5-character name, take 2 * sizeof(D3DXMATERIAL) + 6 bytes.
    size_t bytes = model.materials.size() * sizeof(D3DXMATERIAL);
    for (const XMaterial& m : model.materials)
        if (m.hasTexture) bytes += m.textureName.size() + 1;
    ID3DXBuffer* buffer = NewBuffer(bytes);
    auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    // Names start right after the last record, so every pointer stored below points into this same
    // buffer and lives as long as it does.
    char* names = reinterpret_cast<char*>(records + model.materials.size());
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const XMaterial& from = model.materials[i];
        D3DXMATERIAL& to = records[i];
        to.MatD3D.Diffuse = Value(from.diffuse);
        // Ambient is always zero; the other colours and the power come from the material.
        to.MatD3D.Ambient = {0, 0, 0, 0};
        to.MatD3D.Specular = Value(from.specular);
        to.MatD3D.Emissive = Value(from.emissive);
        to.MatD3D.Power = from.power;
        to.pTextureFilename = nullptr;
        if (from.hasTexture) {
            std::memcpy(names, from.textureName.c_str(), from.textureName.size() + 1);
            to.pTextureFilename = names;
            names += from.textureName.size() + 1;
        }
    }
    return buffer;
}

// For each edge of each face, the other face that has the same edge (its corners at the same positions), or
// 0xFFFFFFFF.
ID3DXBuffer* BuildAdjacency(const XModel& model)
{
    // Vertices at exactly the same position share one point number, that of the first vertex
    // there, so faces split only by normals or texture coordinates still count as neighbours; if
    // vertices 0 and 5 share a position, point[5] is 0.
    const size_t faces = model.attributes.size();
    std::map<std::tuple<float, float, float>, uint32_t> firstAt;  // position -> first vertex there
    std::vector<uint32_t> point(model.vertices.size());
    for (uint32_t v = 0; v < model.vertices.size(); ++v) {
        const float* p = model.vertices[v].position;
        // emplace leaves an existing key alone, so the iterator it returns names the first vertex
        // seen at that position.
        point[v] = firstAt.emplace(std::make_tuple(p[0], p[1], p[2]), v).first->second;
    }
    // Edges are kept directed; a neighbour with the same winding walks a shared edge the other way
    // round, so face edge (1,2) is matched by an entry (2,1).
    std::multimap<std::pair<uint32_t, uint32_t>, uint32_t> edges;  // (from, to) point -> face
    for (uint32_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e)
            edges.emplace(std::make_pair(point[model.indices[f * 3 + e]], point[model.indices[f * 3 + (e + 1) % 3]]), f);

    ID3DXBuffer* buffer = NewBuffer(faces * 3 * sizeof(DWORD));
    auto* adjacency = static_cast<DWORD*>(buffer->GetBufferPointer());
    for (uint32_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = point[model.indices[f * 3 + e]], b = point[model.indices[f * 3 + (e + 1) % 3]];
            DWORD neighbour = 0xFFFFFFFF;
            // Takes the first face other than f on the reversed edge; any further faces on it are
            // not recorded.
            for (auto [it, end] = edges.equal_range({b, a}); it != end && neighbour == 0xFFFFFFFF; ++it)
                if (it->second != f) neighbour = it->second;
            adjacency[f * 3 + e] = neighbour;
        }
    return buffer;
}

// Skips the nulls, so it can release whatever was made before an allocation failed.
void ReleaseAll(std::initializer_list<IUnknown*> objects)
{
    for (IUnknown* object : objects)
        if (object) object->Release();
}

}  // namespace

// The whole file is read under the size limit and parsed before anything is built; materials and
// adjacency are built only when their pointers are given, and no output is written unless every
// step succeeds.
HRESULT D3DXLoadMeshFromX(LPCSTR filename, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                          LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh)
{
    if (!filename || !device || !mesh) return D3DERR_INVALIDCALL;
    XModel model;
    try {
        std::vector<uint8_t> bytes;
        // Any status other than Ok, including a file over the limit, counts as bad data.
        if (plat::ReadWholeFile(filename, bytes, MaxMeshFileBytes) != plat::ReadStatus::Ok) return D3DXERR_INVALIDDATA;
        // A non-empty result from ReadXFile counts as a failed read.
        if (!ReadXFile(bytes, model).empty()) return D3DXERR_INVALIDDATA;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

    ID3DXMesh* loaded = nullptr;
    ID3DXBuffer* materialBuffer = nullptr;
    ID3DXBuffer* adjacencyBuffer = nullptr;
    try {
        loaded = BuildMesh(model, options, device);
        if (materials) materialBuffer = BuildMaterials(model);
        if (adjacency) adjacencyBuffer = BuildAdjacency(model);
    } catch (const std::bad_alloc&) {
        // Objects made so far are released and no output is written.
        ReleaseAll({loaded, materialBuffer, adjacencyBuffer});
        return E_OUTOFMEMORY;
    }
    *mesh = loaded;
    if (materials) *materials = materialBuffer;
    if (adjacency) *adjacency = adjacencyBuffer;
    // Set whenever asked for, even when no material buffer was requested.
    if (numMaterials) *numMaterials = DWORD(model.materials.size());
    return D3D_OK;
}
