#pragma once
// Meshes: .x files loaded into one mesh with a subset per material, cloning into another vertex format, normals.

#include "d3dx8core.h"

// Mesh creation options. The layer keeps every mesh in memory, so the pool options only travel with the mesh.
enum _D3DXMESH : DWORD {
    D3DXMESH_32BIT = 0x001,  // 32-bit indices; set by the layer itself when a mesh has more than 65535 vertices
    D3DXMESH_SYSTEMMEM = 0x110,
    D3DXMESH_MANAGED = 0x220,
};

// A material of a loaded .x file: the colours as the file gives them (Diffuse its face colour, Specular and
// Emissive with alpha 1, Ambient zero, Power its power) and the texture file name exactly as stored, or none.
struct D3DXMATERIAL {
    D3DMATERIAL8 MatD3D;
    LPSTR pTextureFilename;
};

class ID3DXMesh;
typedef ID3DXMesh* LPD3DXMESH;

// A triangle mesh: vertices in its vertex format (position, then optional normal, diffuse, specular and texture
// coordinate pairs, as d3d8.h lays them out), three indices per face (16 bits, or 32 with D3DXMESH_32BIT) and one
// attribute (subset id) per face. The mesh holds a reference to its device. Calls on one mesh must not overlap.
class ID3DXMesh : public IUnknown {
public:
    // Draws the faces whose attribute is attribId with the device's current states, material, texture and
    // transforms (sets the vertex format itself). Inside BeginScene / EndScene. A subset without faces draws
    // nothing and answers D3D_OK.
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetOptions() = 0;
    // A copy in the vertex format fvf (D3DFVF_XYZ with any of D3DFVF_NORMAL, D3DFVF_DIFFUSE, D3DFVF_SPECULAR and
    // D3DFVF_TEX0 .. D3DFVF_TEX8 of two floats each) on device, with the given options: the components both
    // formats have are copied, the others start as zero. D3DERR_INVALIDCALL for another format.
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, LPD3DXMESH* cloneMesh) = 0;
    // Direct access to the vertices, indices and attributes until the matching unlock; flags are ignored.
    virtual HRESULT LockVertexBuffer(DWORD flags, BYTE** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, BYTE** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
};

// Loads an .x file (text or binary, 32- or 64-bit floats; the compressed forms are refused), found as every file
// of the system is. Every Mesh of every Frame is placed by the frame's transforms and those of its parents
// (normals too) and merged into one mesh; polygons become fans of triangles keeping the file's winding; vertices
// keep the file's positions, texture coordinates and colours, split where one position has several normals. The
// materials of all meshes follow one another in the order the meshes appear, the faces of each as their subset;
// faces whose material index is out of range belong to no subset. A mesh without materials uses one opaque grey
// material (diffuse 0.5, 0.5, 0.5, 1) that all such meshes share. Vertex format: D3DFVF_XYZ, with D3DFVF_NORMAL when
// every mesh has normals, D3DFVF_DIFFUSE when any has vertex colours, D3DFVF_TEX1 when any has texture coordinates.
// adjacency (3 DWORDs per face: the face across each edge, or 0xFFFFFFFF), materials (numMaterials D3DXMATERIAL
// records, texture names stored in the same buffer) and numMaterials may be none.
// Results: D3D_OK; D3DERR_INVALIDCALL for a missing argument; D3DXERR_INVALIDDATA when the file cannot be found or
// read, is malformed or holds no mesh; E_OUTOFMEMORY. On failure no output is written.
HRESULT D3DXLoadMeshFromX(LPCSTR filename, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                          LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh);

// Sets each vertex normal to the normalised sum of the unit normals of the faces that use the vertex (by index,
// whatever other vertices share its position); face normal = normalise((v1 - v0) x (v2 - v0)), which faces a
// viewer who sees the face clockwise. Vertices of no face, or of degenerate faces only, get (0, 0, 0). adjacency is
// not used. D3DERR_INVALIDCALL when the mesh is none or has no normals.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);
