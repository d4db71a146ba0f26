#pragma once
// IDirect3DDevice8: keeps every state on the CPU, turns each draw into transformed and lit vertices at once, merges
// draws that share the pipeline state into batches, and hands the frame to OpenGL at Present.

#include "GlContext.h"
#include "GlRenderer.h"
#include "RefCounted.h"
#include "Texture.h"
#include "VertexPipeline.h"

#include <memory>
#include <vector>

namespace d3d8 {

// The present parameters the layer accepts, resolved.
struct BufferSetup {
    HWND window;
    int width;
    int height;
    bool depth;
};

// D3D_OK with *setup filled, or D3DERR_INVALIDCALL.
HRESULT ResolvePresentParameters(const D3DPRESENT_PARAMETERS* params, HWND focusWindow, BufferSetup* setup);

class DeviceImpl final : public RefCounted<IDirect3DDevice8> {
public:
    // D3D_OK and *device, or D3DERR_NOTAVAILABLE when the context cannot draw.
    static HRESULT Create(std::unique_ptr<GlContext> gl, const BufferSetup& setup, IDirect3DDevice8** device);

    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND overrideWindow,
                    const void* dirtyRegion) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;

    static constexpr int kMaxLights = 8;

private:
    struct RenderStates {
        DWORD zEnable, shadeMode, zWrite, srcBlend, destBlend, cull, alphaBlend, lighting, ambient, normalize;
    };
    struct StageStates {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, magFilter, minFilter, mipFilter;
    };
    // A draw's pipeline state: what OpenGL draws it with, and its stage 0.
    struct DrawSetup {
        DrawState state;
        Combiner color, alpha;
        bool textured;   // reads texture_, with these filters
        uint8_t magFilter, minFilter, mipFilter;
    };

    DeviceImpl(std::unique_ptr<GlContext> gl, const BufferSetup& setup);
    ~DeviceImpl() override;

    // Everything below runs under core_->mutex.
    void ResetStates();
    DWORD* RenderStateSlot(D3DRENDERSTATETYPE state);
    DWORD* StageStateSlot(D3DTEXTURESTAGESTATETYPE state);
    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state);
    HRESULT CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride,
                      DrawSetup* setup);
    void PrepareVertices();
    // Appends count vertices, written by make(GpuVertex* out), as one draw with that setup.
    template <typename Make> HRESULT Record(const DrawSetup& setup, size_t count, Make make);
    // Puts a draw whose vertices start at first, covering about that many pixels, into the last batch when that
    // batch can take it, else into a new one; the batch's unit that the draw's texture is on (0 when it reads
    // none). Throws std::bad_alloc.
    uint32_t Batch(const DrawSetup& setup, size_t first, float pixels);
    // The unit of batch, open to this draw, that the draw's texture goes on: an existing one, the next free one
    // (batch.unitCount), or -1 when the draw is better in a batch of its own or the batch cannot take it.
    int UnitFor(const Command& batch, const DrawSetup& setup, float pixels) const;
    void DropFrame();
    // Draws what is recorded; reads rect (when not empty) into pixels. Leaves nothing recorded.
    HRESULT PlayFrame(const RECT& read, std::vector<uint32_t>* pixels);

    std::shared_ptr<DeviceCore> core_ = std::make_shared<DeviceCore>();
    std::unique_ptr<GlContext> gl_;
    GlRenderer renderer_;
    BufferSetup buffers_;

    RenderStates renderStates_;
    StageStates stage_;
    D3DMATRIX world_, view_, projection_;
    LightInput lights_[kMaxLights];
    bool lightSet_[kMaxLights];
    D3DMATERIAL8 material_;
    TextureImpl* texture_ = nullptr;   // holds a reference
    DWORD fvf_ = 0;
    VertexLayout layout_;
    bool inScene_ = false;

    VertexPipeline pipeline_;
    bool viewChanged_ = true;   // view or projection set since the pipeline last saw them
    Frame frame_;
    std::vector<GpuVertex> indexedScratch_;   // processed vertices of the current indexed draw
    std::vector<uint32_t> indexedStamps_;     // indexedStamp_ where indexedScratch_ holds this draw's vertex
    uint32_t indexedStamp_ = 0;
};

}  // namespace d3d8
