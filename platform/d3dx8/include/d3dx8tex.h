#pragma once
// Textures from image files and bitmap resources.
//
// The image kind is taken from the first bytes, whatever the name says: BMP (1, 4, 8, 24 and 32 bits, opaque),
// DDS (uncompressed 8 to 32 bits, DXT1, DXT3, DXT5; cube and volume textures are refused), PNG and JPEG (opaque).
// The texture keeps the image's size and gets a full chain of mip levels down to 1 x 1: the DDS file's own levels
// first, then levels box-filtered from the smallest one. Format D3DFMT_A8R8G8B8 when the image kind stores alpha
// (DDS with alpha or DXT, PNG with alpha or a transparency chunk), else D3DFMT_X8R8G8B8; managed pool.
// Images larger than 8192 pixels a side are refused.
//
// Results: D3D_OK and *texture set; D3DERR_INVALIDCALL for a missing argument; D3DXERR_INVALIDDATA when the file
// or resource cannot be found or read or holds no image of a known kind; E_OUTOFMEMORY; or the device's result
// when it cannot create the texture. On failure *texture is left as it was.

#include "d3dx8core.h"

// The file is found as every file of the system is (CP932 names, Windows-style paths; platform/common/Files.h).
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, LPCSTR srcFile, IDirect3DTexture8** texture);

// A bitmap resource (RT_BITMAP, platform/common/Resources.h) embedded in the program; its name is a string or an
// id made with MAKEINTRESOURCEA. The program's resources form one table: srcModule selects nothing.
HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice8* device, HMODULE srcModule, LPCSTR srcResource,
                                       IDirect3DTexture8** texture);
