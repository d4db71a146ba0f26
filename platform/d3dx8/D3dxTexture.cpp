// Textures from image files and bitmap resources: decoded on the CPU, completed to a full mip chain, written into a
// texture of the device level by level.

#include "d3dx8tex.h"
#include "Image.h"

#include "Files.h"
#include "Resources.h"

#include <cstring>
#include <new>
#include <vector>

using namespace images;

namespace {

// Writes one level's RGBA pixels as 0xAARRGGBB texels.
HRESULT FillLevel(IDirect3DTexture8* texture, UINT level, const Image& image)
{
    // Rows are addressed through locked.Pitch rather than width * 4, because the locked surface's
    // pitch may be wider than its visible pixels. If the lock fails, the function returns before
    // writing anything, so there is nothing to unlock.
    D3DLOCKED_RECT locked;
    if (HRESULT hr = texture->LockRect(level, &locked, nullptr, 0); FAILED(hr)) return hr;
    for (uint32_t y = 0; y < image.height; ++y) {
        auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            // The image stores bytes in R, G, B, A order. They are packed as alpha in the top
            // byte, then red, green and blue. memcpy then stores the texel in the host's byte
            // order.
            const uint32_t texel = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(row + size_t(x) * 4, &texel, 4);
        }
    }
    return texture->UnlockRect(level);
}

HRESULT CreateFromImage(IDirect3DDevice8* device, DecodedImage& image, IDirect3DTexture8** texture)
{
    // The missing smaller levels are added first. After that, levels.size() is the level count
    // passed to CreateTexture, and front() is the full-size level.
    CompleteMipChain(image.levels);
    const Image& top = image.levels.front();
    const UINT levels = UINT(image.levels.size());
    IDirect3DTexture8* created = nullptr;
    const D3DFORMAT format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (HRESULT hr = device->CreateTexture(top.width, top.height, levels, 0, format, D3DPOOL_MANAGED, &created);
        FAILED(hr))
        return hr;
    // If any level fails, the new texture is released and *texture is not written, so a failed
    // call leaves the caller's pointer as it was.
    for (UINT level = 0; level < levels; ++level)
        if (HRESULT hr = FillLevel(created, level, image.levels[level]); FAILED(hr)) {
            created->Release();
            return hr;
        }
    *texture = created;
    return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, LPCSTR srcFile, IDirect3DTexture8** texture)
{
    // Arguments are checked before any file access or allocation.
    if (!device || !srcFile || !texture) return D3DERR_INVALIDCALL;
    try {
        std::vector<uint8_t> bytes;
        // Any read status other than Ok becomes D3DXERR_INVALIDDATA.
        if (plat::ReadWholeFile(srcFile, bytes, MaxAssetFileBytes) != plat::ReadStatus::Ok) return D3DXERR_INVALIDDATA;
        DecodedImage image;
        // A non-empty string from the decoder means the image was refused.
        if (!DecodeImageFile(bytes, image).empty()) return D3DXERR_INVALIDDATA;
        return CreateFromImage(device, image, texture);
    } catch (const std::bad_alloc&) {
        // A bad_alloc thrown while reading, decoding, building the mip chain or filling the
        // texture becomes E_OUTOFMEMORY. Device failures come back as their own HRESULT instead.
        return E_OUTOFMEMORY;
    }
}

// The module argument is unnamed and never read.
HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice8* device, HMODULE, LPCSTR srcResource,
                                       IDirect3DTexture8** texture)
{
    if (!device || !srcResource || !texture) return D3DERR_INVALIDCALL;
    const plat::ResourceBytes resource = plat::FindResourceBytes(RT_BITMAP, srcResource);
    // A resource that is not found gives no data and is reported like an unreadable file.
    if (!resource.data) return D3DXERR_INVALIDDATA;
    try {
        DecodedImage image;
        if (!DecodeDib({resource.data, resource.size}, image).empty()) return D3DXERR_INVALIDDATA;
        return CreateFromImage(device, image, texture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
