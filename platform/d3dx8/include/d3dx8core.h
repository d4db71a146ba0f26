#pragma once
// D3DX results and the buffer object.

#include "d3d8.h"

// A file that cannot be read, is of no known kind or is malformed.
#define D3DXERR_INVALIDDATA static_cast<HRESULT>(0x88760B59u)

// A block of memory handed out by D3DX (materials, adjacency). Released by its last Release.
class ID3DXBuffer : public IUnknown {
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;
