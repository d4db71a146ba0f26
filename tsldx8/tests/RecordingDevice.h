#pragma once
// A Direct3D object and device that draw nothing: they record every call as a line of text, keep the vertices
// handed to DrawPrimitiveUP and fail the calls a test names. Direct3DCreate8 hands out RecordingDirect3D::next in
// the test program that links RecordingDevice.cpp (instead of the real one).

#include "d3d8.h"
#include "d3dx8.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace recording {

class RecordingDevice;

// Every call is recorded as text:
//   "RS CULLMODE 2"        SetRenderState (names as in D3DRS_ without the prefix)
//   "TSS COLOROP 4"        SetTextureStageState of stage 0 (names as in D3DTSS_ without the prefix)
//   "Transform WORLD"      SetTransform (VIEW, PROJECTION, WORLD); the matrix is kept in transforms
//   "Texture none" / "Texture set", "FVF 0x144", "Material", "Light 0", "LightEnable 0",
//   "Draw TRIANGLELIST 2", "Draw LINELIST 1", "Clear", "BeginScene", "EndScene", "Present", "Reset",
//   "Device released" / "Direct3D released" when the last reference goes
// A call whose text is in failing answers D3DERR_INVALIDCALL (and, for a draw, keeps no vertices).
struct Log {
    std::vector<std::string> calls;
    std::set<std::string> failing;
    std::vector<std::vector<float>> draws;   // the floats of each successful draw's vertices, colours as bits
    D3DMATRIX world{}, view{}, projection{};
    std::vector<D3DMATERIAL8> materials;     // every material set, in order
    RECT presentSource{}, presentDest{};
    D3DCOLOR clearColour{};                   // the colour of the last Clear
    std::vector<std::unique_ptr<RecordingDevice>> devices;   // every device created, kept for the test to read
    std::function<void()> afterDraw;          // run after every successful draw, when set
    void Clear() { calls.clear(), draws.clear(), materials.clear(); }
};

class RecordingDevice final : public IDirect3DDevice8 {
public:
    explicit RecordingDevice(Log& log) : log_(log) {}
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    int References() const { return references_; }
    bool released = false;

    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return Record("Reset"); }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR colour, float, DWORD) override
    {
        log_.clearColour = colour;
        return Record("Clear");
    }
    HRESULT BeginScene() override { return Record("BeginScene"); }
    HRESULT EndScene() override { return Record("EndScene"); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND, const void*) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetLight(DWORD index, const D3DLIGHT8*) override { return Record("Light " + std::to_string(index)); }
    HRESULT LightEnable(DWORD index, BOOL) override { return Record("LightEnable " + std::to_string(index)); }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture8* texture) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override
    {
        return Record("DrawIndexed");
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture8**) override
    {
        return D3DERR_INVALIDCALL;
    }

private:
    HRESULT Record(const std::string& call);
    Log& log_;
    int references_ = 1;
    DWORD fvf_ = 0;
};

// The Direct3D object: CreateDevice records "CreateDevice HAL HW" (HAL or REF, HW or SW) and answers
// D3DERR_NOTAVAILABLE for the texts in the log's failing set; otherwise it hands out a new RecordingDevice.
class RecordingDirect3D final : public IDirect3D8 {
public:
    explicit RecordingDirect3D(Log& log) : log_(log) {}
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** device) override;

    D3DFORMAT displayFormat = D3DFMT_X8R8G8B8;
    D3DPRESENT_PARAMETERS createdWith{};
    RecordingDevice* created = nullptr;   // the last device handed out (owned by the log)
    bool released = false;

    // What the next Direct3DCreate8 hands out (none: it answers none). Not owned.
    static RecordingDirect3D* next;

private:
    Log& log_;
    int references_ = 1;
};

// A texture that only counts references.
class StubTexture final : public IDirect3DTexture8 {
public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return D3DERR_INVALIDCALL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockRect(UINT) override { return D3DERR_INVALIDCALL; }
    int references = 1;
};

// A mesh that records its subset draws in the log.
class StubMesh final : public ID3DXMesh {
public:
    explicit StubMesh(Log& log) : log_(log) {}
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DrawSubset(DWORD attribId) override
    {
        log_.calls.push_back("DrawSubset " + std::to_string(attribId));
        return D3D_OK;
    }
    DWORD GetNumFaces() override { return 0; }
    DWORD GetNumVertices() override { return 0; }
    DWORD GetFVF() override { return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; }
    DWORD GetOptions() override { return D3DXMESH_MANAGED; }
    HRESULT CloneMeshFVF(DWORD, DWORD, IDirect3DDevice8*, LPD3DXMESH*) override { return D3DERR_INVALIDCALL; }
    HRESULT LockVertexBuffer(DWORD, BYTE**) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockVertexBuffer() override { return D3DERR_INVALIDCALL; }
    HRESULT LockIndexBuffer(DWORD, BYTE**) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockIndexBuffer() override { return D3DERR_INVALIDCALL; }
    HRESULT LockAttributeBuffer(DWORD, DWORD**) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockAttributeBuffer() override { return D3DERR_INVALIDCALL; }
    int references = 1;

private:
    Log& log_;
};

}  // namespace recording
