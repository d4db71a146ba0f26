#pragma once
// IDirect3DDevice8: keeps every state on the CPU, records each draw as its vertices and the constants its vertex
// work needs, merges draws that share the OpenGL state into batches, and hands the frame to OpenGL, whose vertex
// shader transforms and lights: in parts while the frame is recorded, so that OpenGL draws the first while the
// application records the rest, and the last at Present, which waits for the pixels.

#include "Batching.h"
#include "GlRenderer.h"
#include "GlThread.h"
#include "RefCounted.h"
#include "Texture.h"
#include "VertexPipeline.h"

#include <atomic>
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
    DeviceImpl(std::unique_ptr<GlContext> gl, const BufferSetup& setup);
    ~DeviceImpl() override;

    // The state calls run on the one thread the callers let use the device; what draws share with textures (the
    // frame, the texels) is touched only under core_->mutex. Every OpenGL call runs on gl_'s thread; the renderer
    // and the parts of the frame handed to it belong to that thread until they are taken back.
    void ResetStates();
    DWORD* RenderStateSlot(D3DRENDERSTATETYPE state);
    DWORD* StageStateSlot(D3DTEXTURESTAGESTATETYPE state);
    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state);
    HRESULT CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride,
                      DrawSetup* setup);
    // The draw word of the next draw: its constants, appended to the frame unless the last ones still hold, and
    // its flags. Throws std::bad_alloc.
    uint32_t DrawWord();
    // Appends one draw with that setup: vertexCount vertices, the i-th at vertexAt(i), and indexCount indices
    // into them, the i-th indexAt(i).
    template <typename VertexAt, typename IndexAt>
    HRESULT Record(const DrawSetup& setup, size_t vertexCount, VertexAt vertexAt, size_t indexCount, IndexAt indexAt);
    // The constants of transformed draws change from the next draw on.
    void WorldChanged() { worldRecord_ = -1; }
    // The same, and the lit draws' material, lights or ambient colour changed.
    void LightingChanged()
    {
        pipeline_.LightingChanged();
        WorldChanged();
    }
    void DropFrame();
    // Hands the part of the frame recorded so far to the GL thread and starts the next part. Throws
    // std::bad_alloc, changing nothing.
    void HandOff();
    // Takes back the parts the GL thread has drawn, empty for reuse: all of them when finish is set, else at least
    // the oldest while more than kMaxHandedParts are handed.
    void TakeBack(bool finish);
    // Draws what is recorded and reads rect into pixels. Leaves nothing recorded.
    HRESULT PlayFrame(const RECT& read, std::vector<uint32_t>* pixels);

    struct HandedPart {
        std::unique_ptr<Frame> frame;
        uint64_t ticket;   // the GL thread's job that draws it
    };

    std::shared_ptr<DeviceCore> core_ = std::make_shared<DeviceCore>();
    GlRenderer renderer_;   // on gl_'s thread
    std::unique_ptr<GlThread> gl_;
    std::atomic<bool> drawFailed_{false};   // OpenGL reported an error since the last Present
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
    bool viewChanged_ = true;   // view, projection or back buffer changed since the pipeline last saw them
    int64_t worldRecord_ = -1;    // the record texel where the constants of transformed draws start; -1 none yet
    int64_t screenRecord_ = -1;   // the same for screen draws
    std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();   // the part being recorded
    std::vector<HandedPart> handed_;                            // parts on the GL thread, in order
    std::vector<std::unique_ptr<Frame>> spare_;                 // taken back, empty
    // An indexed draw's vertices, each once, in the order first used, and its indices into them.
    std::vector<const uint8_t*> indexedVertices_;
    std::vector<uint32_t> indexedIndices_;
    std::vector<uint32_t> indexedSlots_;    // per vertex of the draw's range: its place in indexedVertices_
    std::vector<uint32_t> indexedStamps_;   // indexedStamp_ where indexedSlots_ holds this draw's place
    uint32_t indexedStamp_ = 0;
};

}  // namespace d3d8
