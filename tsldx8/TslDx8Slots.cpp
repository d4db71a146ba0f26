// Mesh and texture slots: .x meshes with their materials and textures, image files, bitmap resources.

#include "TslDx8Base.h"

#include "Cp932.h"

#include <new>
#include <string>

namespace {

constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The path up to and including its last separator ('\\' or '/'), or empty. Reads CP932 characters, so the second
// byte of a double-byte character (0x5C in many) is never taken for a separator.
std::string FolderOf(const char* path)
{
    size_t end = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (plat::IsCp932Lead(byte) && path[i + 1] != '\0')
            ++i;
        else if (byte == '\\' || byte == '/')
            end = i + 1;
    }
    return std::string(path, end);
}

template <typename T> void ReleaseAndClear(T*& object)
{
    if (object) object->Release();
    object = nullptr;
}

// Fills the slot's material and texture arrays from the loaded materials; false when memory runs out.
bool TakeMaterials(IDirect3DDevice8* device, const std::string& folder, const D3DXMATERIAL* materials, DWORD count,
                   TslDx8Mesh* slot)
{
    slot->subsetTextures = new (std::nothrow) IDirect3DTexture8*[count]();
    slot->subsetMaterials = new (std::nothrow) D3DMATERIAL8[count]();
    slot->materialCount = count;
    if (!slot->subsetTextures || !slot->subsetMaterials) return false;
    for (DWORD i = 0; i < count; ++i) {
        slot->subsetMaterials[i] = materials[i].MatD3D;
        slot->subsetMaterials[i].Ambient = materials[i].MatD3D.Diffuse;
        const char* name = materials[i].pTextureFilename;
        if (!name || name[0] == '\0') continue;
        IDirect3DTexture8* texture = nullptr;
        if (D3DXCreateTextureFromFileA(device, (folder + name).c_str(), &texture) == D3D_OK)
            slot->subsetTextures[i] = texture;   // a texture that fails leaves the subset untextured
    }
    return true;
}

// Clones the slot's mesh into the position, normal, texture coordinate format with computed normals, unless it is
// in that format already. False when the clone fails; the slot's mesh is then released.
bool ConvertToMeshFormat(IDirect3DDevice8* device, TslDx8Mesh* slot)
{
    if (slot->mesh->GetFVF() == kMeshFvf) return true;   // keeps the file's normals
    ID3DXMesh* clone = nullptr;
    const HRESULT result = slot->mesh->CloneMeshFVF(slot->mesh->GetOptions(), kMeshFvf, device, &clone);
    ReleaseAndClear(slot->mesh);
    if (result != D3D_OK || !clone) return false;
    slot->mesh = clone;
    D3DXComputeNormals(clone, nullptr);
    return true;
}

// Releases everything a slot holds, whatever is missing, and empties it.
void EmptySlot(TslDx8Mesh* slot)
{
    if (slot->subsetTextures)
        for (uint32_t i = 0; i < slot->materialCount; ++i) ReleaseAndClear(slot->subsetTextures[i]);
    delete[] slot->subsetTextures;
    delete[] slot->subsetMaterials;
    ReleaseAndClear(slot->mesh);
    ReleaseAndClear(slot->adjacency);
    *slot = TslDx8Mesh{};
}

}  // namespace

bool TslDx8Base::TslDx8_Mesh_Load(const char* path, TslDx8Mesh* slot)
{
    if (!slot) return false;
    TslDx8_Mesh_Release(slot);
    if (!device || !path) return false;

    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXLoadMeshFromX(path, D3DXMESH_MANAGED, device, &adjacency, &materials, &count, &mesh)))
        return false;   // the slot stays empty
    *slot = TslDx8Mesh{mesh, nullptr, nullptr, adjacency, 0};
    const auto* list = materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    const bool filled = TakeMaterials(device, FolderOf(path), list, list ? count : 0, slot);
    ReleaseAndClear(materials);   // the texture names live in it: the textures are loaded by now
    if (!filled || !ConvertToMeshFormat(device, slot)) {
        EmptySlot(slot);
        return false;
    }
    return true;
}

void TslDx8Base::TslDx8_Mesh_Release(TslDx8Mesh* slot)
{
    if (slot && slot->mesh) EmptySlot(slot);   // without a mesh the other fields mean nothing
}

bool TslDx8Base::TslDx8_Texture_Load(const char* path, TslDx8Texture* slot)
{
    if (!slot) return false;
    TslDx8_Texture_Release(slot);
    if (!device || !path) return false;
    if (D3DXCreateTextureFromFileA(device, path, &slot->texture) == D3D_OK) return true;
    slot->texture = nullptr;
    return false;
}

bool TslDx8Base::TslDx8_Texture_LoadResource(HMODULE module, const char* name, TslDx8Texture* slot)
{
    if (!slot) return false;
    TslDx8_Texture_Release(slot);
    if (!device || !name) return false;
    if (D3DXCreateTextureFromResourceA(device, module, name, &slot->texture) == D3D_OK) return true;
    slot->texture = nullptr;
    return false;
}

bool TslDx8Base::TslDx8_Texture_Release(TslDx8Texture* slot)
{
    if (slot) ReleaseAndClear(slot->texture);
    return true;
}
