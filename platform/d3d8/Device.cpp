/*
 * Implements an IDirect3DDevice8 on top of OpenGL driven by a separate GL thread. State calls only
 * store their values. Each draw is checked by CheckDraw against those values and turned into a
 * DrawSetup. Record then appends its vertices, indices and shared transform records to the frame
 * part being recorded, grouping draws through Batch. A full part goes to the GL thread through
 * HandOff, and a spare Frame takes its place; TakeBack recycles parts the GL thread has finished,
 * in ticket order. Present hands off the last part, reads the pixels back and writes them into the
 * window's surface. Calls that touch the frame or the GL thread hold core_->mutex.
 */
#include "Device.h"

#include "WindowSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace d3d8 {

namespace {

// Largest back buffer width or height, and also the upper bound when the window's client size is
// taken instead.
constexpr int kMaxBufferSize = 16384;
// The part of a frame being recorded goes to the GL thread once it holds this many vertices (or twice as many
// indices): OpenGL draws it while the next is recorded.
constexpr size_t kPartVertices = size_t{1} << 14;
// Parts the GL thread may have before the device waits for the oldest, so that memory stays bounded however fast the
// draws come.
constexpr size_t kMaxHandedParts = 32;
// With at most three indices per primitive, a draw's index count stays far below 2^32.
constexpr UINT kMaxPrimitives = 1u << 22;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Runs only after RenderStateSlot has found a slot, so the default branch sees only the boolean
// states and D3DRS_AMBIENT.
bool ValidRenderStateValue(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DRS_ZENABLE: return value == D3DZB_FALSE || value == D3DZB_TRUE;
    case D3DRS_SHADEMODE: return value == D3DSHADE_GOURAUD;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVDESTCOLOR;
    case D3DRS_CULLMODE: return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    default: return true;   // booleans and the ambient colour
    }
}

// StageStateSlot has already refused every state it does not list, so the default branch here is
// D3DTSS_MIPFILTER alone.
bool ValidStageStateValue(D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        return value == D3DTOP_DISABLE || value == D3DTOP_SELECTARG1 || value == D3DTOP_SELECTARG2 ||
               value == D3DTOP_MODULATE || value == D3DTOP_ADDSIGNED;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2: return value == D3DTA_DIFFUSE || value == D3DTA_CURRENT || value == D3DTA_TEXTURE;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER: return value == D3DTEXF_POINT || value == D3DTEXF_LINEAR;
    default: return value <= D3DTEXF_LINEAR;   // MIPFILTER: NONE, POINT or LINEAR
    }
}

}  // namespace

// Accepts only windowed X8R8G8B8 with at most one back buffer, no multisampling, no flags, no
// fullscreen values, and D16 when depth is asked for. A width or height of 0 takes the window
// surface's size, clamped to 1..kMaxBufferSize, or 1 when the window has no surface. For example,
// a surface 20000 wide gives 16384.
HRESULT ResolvePresentParameters(const D3DPRESENT_PARAMETERS* params, HWND focusWindow, BufferSetup* setup)
{
    if (!params) return D3DERR_INVALIDCALL;
    const D3DPRESENT_PARAMETERS& p = *params;
    const HWND window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow;
    if (!window || !p.Windowed || p.BackBufferFormat != D3DFMT_X8R8G8B8 || p.BackBufferCount > 1 ||
        p.MultiSampleType != D3DMULTISAMPLE_NONE || p.SwapEffect < D3DSWAPEFFECT_DISCARD ||
        p.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC || p.Flags != 0 || p.FullScreen_RefreshRateInHz != 0 ||
        p.FullScreen_PresentationInterval != 0 || (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16))
        return D3DERR_INVALIDCALL;
    // Checked before the cast to int, so a UINT above INT_MAX cannot turn negative.
    if (p.BackBufferWidth > kMaxBufferSize || p.BackBufferHeight > kMaxBufferSize) return D3DERR_INVALIDCALL;
    int width = static_cast<int>(p.BackBufferWidth), height = static_cast<int>(p.BackBufferHeight);
    if (width == 0 || height == 0) {   // the client size
        const auto surface = plat::FindSurface(window);
        if (width == 0) width = surface ? std::clamp(surface->Width(), 1, kMaxBufferSize) : 1;
        if (height == 0) height = surface ? std::clamp(surface->Height(), 1, kMaxBufferSize) : 1;
    }
    *setup = BufferSetup{window, width, height, p.EnableAutoDepthStencil != FALSE};
    return D3D_OK;
}

// The renderer's OpenGL objects can only be made on the GL thread, so Create posts that job and
// waits for it. A device that fails there is given back through Release rather than deleted.
HRESULT DeviceImpl::Create(std::unique_ptr<GlContext> gl, const BufferSetup& setup, IDirect3DDevice8** device)
{
    DeviceImpl* created = nullptr;
    try {
        created = new DeviceImpl(std::move(gl), setup);
    } catch (const std::exception&) {   // no memory, or no thread
        return D3DERR_NOTAVAILABLE;
    }
    bool ready = false;
    try {
        created->gl_->Post([created, &ready] { ready = created->renderer_.Create(); });
    } catch (const std::bad_alloc&) {
    }
    // Finish is reached even when Post threw, and ready is then still false. When the job was
    // posted, ready is read only after it has run.
    created->gl_->Finish();
    if (!ready) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *device = created;
    return D3D_OK;
}

DeviceImpl::DeviceImpl(std::unique_ptr<GlContext> gl, const BufferSetup& setup)
    : gl_(std::make_unique<GlThread>(std::move(gl))), buffers_(setup)
{
    // buffers_ is already set here, and ResetStates needs it because the depth buffer decides the
    // default zEnable.
    ResetStates();
}

DeviceImpl::~DeviceImpl()
{
    std::lock_guard lock(core_->mutex);
    DropFrame();
    if (texture_) texture_->Release();
    try {
        gl_->Post([this] {
            renderer_.DeleteTextures(core_->garbage->Take());
            renderer_.Destroy();
        });
    } catch (const std::bad_alloc&) {   // the context frees what it holds when it goes
    }
    // TakeBack(true) waits for every posted job, the final one above included, then empties and
    // recycles all handed parts.
    TakeBack(true);
    core_->garbage->Close();   // the names of textures still alive die with the context
    gl_.reset();
}

void DeviceImpl::ResetStates()
{
    // zEnable starts on only when the buffers have depth; the other values are fixed starting
    // states.
    renderStates_ = RenderStates{buffers_.depth ? DWORD{D3DZB_TRUE} : DWORD{D3DZB_FALSE},
                                 D3DSHADE_GOURAUD,
                                 TRUE,
                                 D3DBLEND_ONE,
                                 D3DBLEND_ZERO,
                                 D3DCULL_CCW,
                                 FALSE,
                                 TRUE,
                                 0,
                                 FALSE};
    // Colour starts as texture times current, alpha as the texture's, with point filtering and no
    // mipmap filter.
    stage_ = StageStates{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                         D3DTA_CURRENT,   D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE};
    world_ = view_ = projection_ = Identity();
    for (int i = 0; i < kMaxLights; ++i) {
        lights_[i] = LightInput{};
        lightSet_[i] = false;
    }
    material_ = D3DMATERIAL8{};
    if (texture_) texture_->Release();
    texture_ = nullptr;
    fvf_ = 0;
    layout_ = VertexLayout{};
    inScene_ = false;
    // Setting viewChanged_ makes the next draw give the pipeline the view and projection again.
    // The record indices of -1 make it append fresh records.
    viewChanged_ = true;
    worldRecord_ = screenRecord_ = -1;
    pipeline_.LightingChanged();
}

HRESULT DeviceImpl::Reset(D3DPRESENT_PARAMETERS* params)
{
    std::lock_guard lock(core_->mutex);
    BufferSetup setup;
    // On failure, the old buffers and states are kept.
    if (FAILED(ResolvePresentParameters(params, buffers_.window, &setup))) return D3DERR_INVALIDCALL;
    buffers_ = setup;   // the renderer makes the new buffers when it next draws
    // The recorded part was made for the old buffers, so it is dropped.
    DropFrame();
    ResetStates();
    return D3D_OK;
}

HRESULT DeviceImpl::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    std::lock_guard lock(core_->mutex);
    // Only whole-buffer clears are taken: no rectangles, only the target and z flags, z only with
    // a depth buffer, and z within 0..1, which NaN fails.
    if (count != 0 || rects || flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) ||
        ((flags & D3DCLEAR_ZBUFFER) && !buffers_.depth) || !(z >= 0.0f && z <= 1.0f))
        return D3DERR_INVALIDCALL;
    // A clear of everything makes what was drawn before it invisible.
    if ((flags & D3DCLEAR_TARGET) && ((flags & D3DCLEAR_ZBUFFER) || !buffers_.depth)) DropFrame();
    // The clear goes in as a command in order with the draws, so a partial clear keeps what was
    // drawn before it.
    Command command;
    command.kind = Command::Kind::Clear;
    command.clearFlags = flags;
    command.clearColor = color;
    command.clearZ = z;
    frame_->commands.push_back(std::move(command));
    return D3D_OK;
}

HRESULT DeviceImpl::BeginScene()
{
    std::lock_guard lock(core_->mutex);
    // BeginScene and EndScene only switch inScene_; CheckDraw refuses draws outside a scene.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT DeviceImpl::EndScene()
{
    std::lock_guard lock(core_->mutex);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT DeviceImpl::Present(const RECT* sourceRect, const RECT* destRect, HWND overrideWindow,
                            const void* dirtyRegion)
{
    // Dirty regions are refused outright.
    if (dirtyRegion) return D3DERR_INVALIDCALL;
    std::shared_ptr<plat::WindowSurface> surface;
    // The buffer outlives the call. Its data pointer, captured by the read job in PlayFrame, stays
    // valid because PlayFrame waits for that job.
    thread_local std::vector<uint32_t> pixels;   // kept between frames: no new buffer to clear each time
    RECT read{}, shown{};
    {
        std::lock_guard lock(core_->mutex);
        // By default the source is the whole back buffer and the destination starts at 0,0 with
        // the source's size.
        read = sourceRect ? *sourceRect : RECT{0, 0, buffers_.width, buffers_.height};
        const int64_t width = int64_t{read.right} - read.left, height = int64_t{read.bottom} - read.top;
        shown = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        if (int64_t{shown.right} - shown.left != width || int64_t{shown.bottom} - shown.top != height)
            return D3DERR_INVALIDCALL;   // no stretching
        // Only what lies inside the back buffer is shown (64 bits: the rectangles may hold any values).
        const LONG left = std::max<LONG>(read.left, 0), top = std::max<LONG>(read.top, 0);
        const LONG right = std::min<LONG>(read.right, buffers_.width), bottom = std::min<LONG>(read.bottom, buffers_.height);
        // Moves a destination edge by as much as the source edge was clipped. For example,
        // read.left -10 is clipped to 0, so shown.left 5 becomes 5 + 0 + 10 = 15.
        const auto shift = [](LONG to, LONG from, LONG by) {
            return static_cast<LONG>(std::clamp<int64_t>(int64_t{to} + by - from, INT32_MIN, INT32_MAX));
        };
        // Only the destination's top-left corner is used from here on; its size is that of the
        // clipped source.
        shown = RECT{shift(shown.left, read.left, left), shift(shown.top, read.top, top), 0, 0};
        read = RECT{left, top, right, bottom};
        surface = plat::FindSurface(overrideWindow ? overrideWindow : buffers_.window);
        if (!surface || read.right <= read.left || read.bottom <= read.top) {
            DropFrame();   // nothing to show; the back buffer's content is undefined after a present anyway
            return D3D_OK;
        }
        // Drawing and read-back happen under the lock, while the surface write below does not hold
        // it.
        const HRESULT result = PlayFrame(read, &pixels);
        if (FAILED(result)) return result;
    }
    // After clipping, the source lies inside the back buffer, so these differences fit in an int.
    const int width = read.right - read.left, height = read.bottom - read.top;
    if (shown.left >= surface->Width() || shown.top >= surface->Height() || int64_t{shown.left} + width <= 0 ||
        int64_t{shown.top} + height <= 0)
        return D3D_OK;   // entirely outside the window
    // The surface clips whatever still lies partly outside the window.
    surface->Write(shown.left, shown.top, width, height, pixels.data(), width);
    return D3D_OK;
}

namespace {

// Clearing units also drops the frame's references to the textures' data.
void Empty(Frame& frame)
{
    frame.commands.clear();
    frame.vertices.clear();
    frame.units.clear();
    frame.records.clear();
    frame.indices.clear();
}

}  // namespace

// Drops only the part being recorded; parts already handed to the GL thread still draw. Its
// records are gone, so the record indices must be reset with it.
void DeviceImpl::DropFrame()
{
    Empty(*frame_);
    worldRecord_ = screenRecord_ = -1;
}

// First recycles finished parts, and waits for the oldest when kMaxHandedParts are out. The spare
// frame and the room in handed_ are secured before Post, so after the job is posted nothing can
// throw, and its frame stays in handed_ until its ticket is done.
void DeviceImpl::HandOff()
{
    TakeBack(false);
    if (spare_.empty()) spare_.push_back(std::make_unique<Frame>());
    handed_.reserve(handed_.size() + 1);
    const Frame* part = frame_.get();
    // The buffers are copied by value, since Reset may change buffers_ before the GL thread runs
    // the job.
    const BufferSetup buffers = buffers_;
    const uint64_t ticket = gl_->Post([this, part, buffers] {
        renderer_.DeleteTextures(core_->garbage->Take());
        // The failure is only flagged here; PlayFrame reports it at the next present.
        if (!renderer_.Draw(buffers.width, buffers.height, buffers.depth, *part)) drawFailed_ = true;
    });
    handed_.push_back(HandedPart{std::move(frame_), ticket});   // reserved: cannot throw
    frame_ = std::move(spare_.back());
    spare_.pop_back();
    // The new part has no records yet, so the next draw must append its own.
    worldRecord_ = screenRecord_ = -1;
}

// Parts leave handed_ from the front while their ticket is at most Done(), so handed_ stays in
// posting order. The first part not yet done ends the loop.
void DeviceImpl::TakeBack(bool finish)
{
    if (finish)
        gl_->Finish();
    else if (handed_.size() >= kMaxHandedParts)
        gl_->WaitFor(handed_.front().ticket);
    const uint64_t done = gl_->Done();
    size_t taken = 0;
    for (; taken < handed_.size() && handed_[taken].ticket <= done; ++taken) {
        // Emptied here, not on the GL thread: the textures' texels are released under the device lock.
        std::unique_ptr<Frame> frame = std::move(handed_[taken].frame);
        Empty(*frame);
        try {
            spare_.push_back(std::move(frame));
        } catch (const std::bad_alloc&) {   // freed instead
        }
    }
    handed_.erase(handed_.begin(), handed_.begin() + static_cast<std::ptrdiff_t>(taken));
}

// pixels is sized before anything is handed off, so a failure there leaves the GL thread
// untouched. On bad_alloc the current part is dropped and E_OUTOFMEMORY is returned.
// TakeBack(true) then waits for the draw and read jobs, so pixels is filled before this returns.
HRESULT DeviceImpl::PlayFrame(const RECT& read, std::vector<uint32_t>* pixels)
{
    const int width = read.right - read.left, height = read.bottom - read.top;
    HRESULT result = D3D_OK;
    try {
        pixels->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        HandOff();
        gl_->Post([this, read, width, height, out = pixels->data()] {
            // After a failed draw the read is skipped; the call then returns an error, and Present
            // writes nothing.
            if (!drawFailed_) renderer_.Read(read.left, read.top, width, height, out);
        });
    } catch (const std::bad_alloc&) {
        DropFrame();
        result = E_OUTOFMEMORY;
    }
    TakeBack(true);
    // exchange clears the flag, so a draw failure is reported once, at the present that follows
    // it.
    if (drawFailed_.exchange(false) && result == D3D_OK) result = D3DERR_DRIVERINTERNALERROR;
    return result;
}

// Only world, view and projection have slots; any other state gets null and is refused.
D3DMATRIX* DeviceImpl::TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    switch (state) {
    case D3DTS_VIEW: return &view_;
    case D3DTS_PROJECTION: return &projection_;
    default: return state == D3DTS_WORLD ? &world_ : nullptr;
    }
}

HRESULT DeviceImpl::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    if (std::memcmp(slot, matrix, sizeof *slot) == 0) return D3D_OK;   // draws keep sharing their constants
    *slot = *matrix;
    // viewChanged_ stays set until DrawWord passes the new view to the pipeline. A change to the
    // world matrix alone leaves it as it is.
    viewChanged_ = viewChanged_ || slot != &world_;
    WorldChanged();
    return D3D_OK;
}

HRESULT DeviceImpl::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT DeviceImpl::SetLight(DWORD index, const D3DLIGHT8* light)
{
    // Only directional lights are accepted.
    if (index >= kMaxLights || !light || light->Type != D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    const D3DVECTOR d = light->Direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A direction of zero, NaN or infinite length is refused; !(length > 0) also catches NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) return D3DERR_INVALIDCALL;
    lights_[index].light = *light;
    lightSet_[index] = true;
    // Only an enabled light affects drawing, so only then do the recorded lighting inputs change.
    if (lights_[index].enabled) LightingChanged();
    return D3D_OK;
}

HRESULT DeviceImpl::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    LightInput& light = lights_[index];
    if (!lightSet_[index]) {   // a white directional light along +Z
        light.light = D3DLIGHT8{};
        light.light.Type = D3DLIGHT_DIRECTIONAL;
        light.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        lightSet_[index] = true;
    }
    // LightingChanged runs only when the light actually switches; the new value is stored after
    // the comparison.
    if (light.enabled != (enable != FALSE)) LightingChanged();
    light.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT DeviceImpl::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    // The comparison is by bytes, so equal values with other bytes, such as -0.0 and 0.0, count as
    // a change.
    if (std::memcmp(&material_, material, sizeof material_) == 0) return D3D_OK;
    material_ = *material;
    LightingChanged();
    return D3D_OK;
}

HRESULT DeviceImpl::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage != 0) return D3DERR_INVALIDCALL;
    // Binding the bound texture again returns before any reference count changes.
    if (texture && texture == texture_) return D3D_OK;
    auto* ours = dynamic_cast<TextureImpl*>(texture);
    // Only textures made by this device, whose core is this core_, are accepted.
    if (texture && (!ours || ours->Core() != core_.get())) return D3DERR_INVALIDCALL;
    // The new texture gains a reference before the old one loses its own. Passing null just
    // releases the old one.
    if (ours) ours->AddRef();
    if (texture_) texture_->Release();
    texture_ = ours;
    return D3D_OK;
}

HRESULT DeviceImpl::SetVertexShader(DWORD fvf)
{
    VertexLayout layout;
    // On a refused format, the old format and layout stay.
    if (!ParseVertexFormat(fvf, &layout)) return D3DERR_INVALIDCALL;
    fvf_ = fvf;
    layout_ = layout;
    return D3D_OK;
}

DWORD* DeviceImpl::RenderStateSlot(D3DRENDERSTATETYPE state)
{
    RenderStates& r = renderStates_;
    switch (state) {
    case D3DRS_ZENABLE: return &r.zEnable;
    case D3DRS_SHADEMODE: return &r.shadeMode;
    case D3DRS_ZWRITEENABLE: return &r.zWrite;
    case D3DRS_SRCBLEND: return &r.srcBlend;
    case D3DRS_DESTBLEND: return &r.destBlend;
    case D3DRS_CULLMODE: return &r.cull;
    case D3DRS_ALPHABLENDENABLE: return &r.alphaBlend;
    case D3DRS_LIGHTING: return &r.lighting;
    case D3DRS_AMBIENT: return &r.ambient;
    case D3DRS_NORMALIZENORMALS: return &r.normalize;
    default: return nullptr;
    }
}

HRESULT DeviceImpl::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    DWORD* slot = RenderStateSlot(state);
    if (!slot || !ValidRenderStateValue(state, value)) return D3DERR_INVALIDCALL;
    // Both checks compare against the old value before it is stored: a new ambient colour changes
    // lighting, and switching lighting changes the world record.
    if (state == D3DRS_AMBIENT && *slot != value) LightingChanged();
    if (state == D3DRS_LIGHTING && *slot != value) WorldChanged();
    *slot = value;
    return D3D_OK;
}

HRESULT DeviceImpl::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    DWORD* slot = RenderStateSlot(state);
    if (!slot || !value) return D3DERR_INVALIDCALL;
    *value = *slot;
    return D3D_OK;
}

DWORD* DeviceImpl::StageStateSlot(D3DTEXTURESTAGESTATETYPE state)
{
    StageStates& s = stage_;
    switch (state) {
    case D3DTSS_COLOROP: return &s.colorOp;
    case D3DTSS_COLORARG1: return &s.colorArg1;
    case D3DTSS_COLORARG2: return &s.colorArg2;
    case D3DTSS_ALPHAOP: return &s.alphaOp;
    case D3DTSS_ALPHAARG1: return &s.alphaArg1;
    case D3DTSS_ALPHAARG2: return &s.alphaArg2;
    case D3DTSS_MAGFILTER: return &s.magFilter;
    case D3DTSS_MINFILTER: return &s.minFilter;
    case D3DTSS_MIPFILTER: return &s.mipFilter;
    default: return nullptr;
    }
}

HRESULT DeviceImpl::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    // Only stage 0 has states; any other stage is refused.
    DWORD* slot = stage == 0 ? StageStateSlot(state) : nullptr;
    if (!slot || !ValidStageStateValue(state, value)) return D3DERR_INVALIDCALL;
    *slot = value;
    return D3D_OK;
}

HRESULT DeviceImpl::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value)
{
    DWORD* slot = stage == 0 ? StageStateSlot(state) : nullptr;
    if (!slot || !value) return D3DERR_INVALIDCALL;
    *value = *slot;
    return D3D_OK;
}

HRESULT DeviceImpl::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture)
{
    // Only plain-usage A8R8G8B8 or X8R8G8B8 textures in the default, managed or system-memory
    // pool.
    if (!texture || width == 0 || height == 0 || usage != 0 ||
        (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(core_->mutex);
    const UINT maxSize = static_cast<UINT>(renderer_.MaxTextureSize());
    if (width > maxSize || height > maxSize) return D3DERR_INVALIDCALL;
    std::vector<LevelSize> sizes;
    // Halves each side down to 1 until both reach 1. For example, 8x2 gives 8x2, 4x1, 2x1, 1x1,
    // four levels. A levels of 0 keeps the whole chain, and more levels than that are refused.
    for (UINT w = width, h = height;; w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
        sizes.push_back(LevelSize{w, h});
        if (w == 1 && h == 1) break;
    }
    if (levels > sizes.size()) return D3DERR_INVALIDCALL;
    if (levels > 0) sizes.resize(levels);
    try {
        *texture = new TextureImpl(core_, std::move(sizes), format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT DeviceImpl::CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride,
                              DrawSetup* setup)
{
    // Only triangle and line lists, inside a scene, with a vertex format set and a stride at least
    // one vertex long.
    if ((type != D3DPT_TRIANGLELIST && type != D3DPT_LINELIST) || primitiveCount == 0 ||
        primitiveCount > kMaxPrimitives || !vertices || !inScene_ || fvf_ == 0 || stride < layout_.size)
        return D3DERR_INVALIDCALL;
    const Primitive primitive = type == D3DPT_LINELIST ? Primitive::Lines : Primitive::Triangles;

    DrawSetup d{};
    const bool bound = texture_ != nullptr;
    const StageStates& t = stage_;
    d.color = ResolveStage(t.colorOp, t.colorArg1, t.colorArg2, bound);
    // With colour disabled, the alpha stage uses the colour stage's combiner.
    d.alpha = t.colorOp == D3DTOP_DISABLE ? d.color : ResolveStage(t.alphaOp, t.alphaArg1, t.alphaArg2, bound);
    d.textured = ReadsTexture(d.color) || ReadsTexture(d.alpha);
    if (d.textured) {
        // A texture with any level locked cannot be drawn from.
        if (texture_->Data()->lockedLevels) return D3DERR_INVALIDCALL;
        d.magFilter = static_cast<uint8_t>(t.magFilter);
        d.minFilter = static_cast<uint8_t>(t.minFilter);
        d.mipFilter = static_cast<uint8_t>(t.mipFilter);
    }
    DrawState& s = d.state;
    s.primitive = primitive;
    const RenderStates& r = renderStates_;
    s.blend = r.alphaBlend != FALSE;
    if (s.blend) {
        s.srcBlend = static_cast<uint8_t>(r.srcBlend);
        s.destBlend = static_cast<uint8_t>(r.destBlend);
    }
    // The depth test needs both a depth buffer and zEnable; depth writes need the test. Lines are
    // never culled.
    s.depthTest = buffers_.depth && r.zEnable != D3DZB_FALSE;
    s.depthWrite = s.depthTest && r.zWrite != FALSE;
    s.cull = static_cast<uint8_t>(primitive == Primitive::Lines ? DWORD{D3DCULL_NONE} : r.cull);
    *setup = d;
    return D3D_OK;
}

// Returns the index of the record the draw's vertices are transformed by, with flag bits. A view
// change makes both records stale. Screen (rhw) draws share one screen record per part. World
// draws share the world record until worldRecord_ is reset, and the lighting flags are set only
// when lighting is on.
uint32_t DeviceImpl::DrawWord()
{
    if (viewChanged_) {
        pipeline_.SetView(view_, projection_, buffers_.width, buffers_.height);
        viewChanged_ = false;
        worldRecord_ = screenRecord_ = -1;
    }
    if (layout_.rhw) {
        if (screenRecord_ < 0) {
            pipeline_.AppendScreenRecord(frame_->records);
            screenRecord_ = static_cast<int64_t>(frame_->records.size()) - 1;
        }
        return static_cast<uint32_t>(screenRecord_) | DrawFlag::Screen;
    }
    const bool lit = renderStates_.lighting != FALSE;
    if (worldRecord_ < 0) {
        // The word names where the appended world record begins, however many entries
        // AppendWorldRecord adds.
        const int64_t start = static_cast<int64_t>(frame_->records.size());
        const VertexInputs inputs{&world_, lights_, kMaxLights, &material_, renderStates_.ambient, lit};
        pipeline_.AppendWorldRecord(inputs, frame_->records);
        worldRecord_ = start;
    }
    uint32_t word = static_cast<uint32_t>(worldRecord_);
    if (lit) {
        word |= DrawFlag::Lit;
        if (renderStates_.normalize != FALSE) word |= DrawFlag::Normalize;
        if (layout_.diffuse >= 0) word |= DrawFlag::Diffuse;
    }
    return word;
}

template <typename VertexAt, typename IndexAt>
HRESULT DeviceImpl::Record(const DrawSetup& setup, size_t vertexCount, VertexAt vertexAt, size_t indexCount,
                           IndexAt indexAt)
{
    // A part is handed off only when it already holds vertices, so even an oversized draw goes
    // into an empty part rather than failing.
    if (!frame_->vertices.empty() &&
        (frame_->vertices.size() >= kPartVertices || frame_->indices.size() >= 2 * kPartVertices ||
         frame_->records.size() + kMaxRecordTexels > renderer_.MaxRecordTexels())) {
        try {
            HandOff();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    const size_t base = frame_->vertices.size(), first = frame_->indices.size();
    uint32_t draw = 0;
    try {
        draw = DrawWord();
        // On failure, the sizes go back to base and first, leaving the part as it was before this
        // draw.
        frame_->vertices.resize(base + vertexCount);
        frame_->indices.resize(first + indexCount);
    } catch (const std::bad_alloc&) {
        frame_->vertices.resize(base);
        return E_OUTOFMEMORY;
    }
    const VertexBox box = BoxOf(layout_, vertexCount, vertexAt);
    float pixels = 0.0f;
    // Only triangles are given an area; lines count as 0 pixels in the batching cost.
    if (setup.state.primitive == Primitive::Triangles)
        pixels = layout_.rhw ? ScreenArea(box, buffers_.width, buffers_.height)
                             : ScreenArea(box, pipeline_.Clip(), buffers_.width, buffers_.height);
    uint32_t unit = 0;
    try {
        // Untextured draws pass an empty pointer, which Batch does not read.
        static const std::shared_ptr<TextureData> none;
        unit = Batch(*frame_, setup, setup.textured ? texture_->Data() : none, first, indexCount, pixels);
    } catch (const std::bad_alloc&) {
        frame_->vertices.resize(base);
        frame_->indices.resize(first);
        return E_OUTOFMEMORY;
    }
    // The combiners and the texture unit from Batch make up the stage word handed to CopyVertices,
    // along with the draw word.
    const uint32_t stage = StageWord(CombinerCode(setup.color), CombinerCode(setup.alpha), unit);
    CopyVertices(layout_, vertexCount, vertexAt, stage, draw, frame_->vertices.data() + base);
    uint32_t* indices = frame_->indices.data() + first;
    // Indices come back draw-local from indexAt and are offset by base, where this draw's vertices
    // start in the part.
    for (size_t i = 0; i < indexCount; ++i) indices[i] = static_cast<uint32_t>(base + indexAt(i));
    return D3D_OK;
}

HRESULT DeviceImpl::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    std::lock_guard lock(core_->mutex);
    DrawSetup setup;
    if (HRESULT result = CheckDraw(type, primitiveCount, vertices, stride, &setup); FAILED(result)) return result;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // Without indices, each primitive uses 2 or 3 vertices, and index i names vertex i.
    const size_t count = size_t{primitiveCount} * (setup.state.primitive == Primitive::Lines ? 2 : 3);
    return Record(
        setup, count, [&](size_t i) { return bytes + i * stride; }, count, [](size_t i) { return i; });
}

HRESULT DeviceImpl::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                           UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, UINT stride)
{
    std::lock_guard lock(core_->mutex);
    DrawSetup setup;
    if (HRESULT result = CheckDraw(type, primitiveCount, vertices, stride, &setup); FAILED(result)) return result;
    // Computed in 64 bits, so that minIndex + vertexCount cannot wrap.
    if (!indices || vertexCount == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        uint64_t{minIndex} + vertexCount > (uint64_t{1} << 32))
        return D3DERR_INVALIDCALL;
    const size_t count = size_t{primitiveCount} * (setup.state.primitive == Primitive::Lines ? 2 : 3);
    const auto index = [&](size_t i) -> uint64_t {
        return indexFormat == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices)[i]
                                             : static_cast<const uint32_t*>(indices)[i];
    };
    // Every index is checked against minIndex..minIndex+vertexCount-1 before anything is recorded.
    for (size_t i = 0; i < count; ++i)
        if (index(i) < minIndex || index(i) - minIndex >= vertexCount) return D3DERR_INVALIDCALL;

    // A mesh subset names the whole vertex range but uses part of it: the vertices it uses go in once each.
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    try {
        // The slot tables only grow and are reused across calls.
        if (indexedSlots_.size() < vertexCount) {
            indexedSlots_.resize(vertexCount);
            indexedStamps_.resize(vertexCount, 0);
        }
        indexedVertices_.clear();
        indexedIndices_.resize(count);
        // Reserving here means the push_back below cannot throw.
        indexedVertices_.reserve(std::min<size_t>(count, vertexCount));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // A slot whose stamp equals indexedStamp_ has been copied in this call, so raising the stamp
    // clears every slot at once. After a wrap to 0, untouched slots would match, hence the fill.
    if (++indexedStamp_ == 0) {   // the stamps wrapped: start them again
        std::fill(indexedStamps_.begin(), indexedStamps_.end(), 0);
        indexedStamp_ = 1;
    }
    // For example, with minIndex 5, the indices 5, 7, 5 use slots 0, 2, 0. Slot 0 becomes vertex 0
    // and slot 2 vertex 1, so the recorded indices are 0, 1, 0.
    for (size_t i = 0; i < count; ++i) {
        const size_t slot = index(i) - minIndex;
        if (indexedStamps_[slot] != indexedStamp_) {
            indexedStamps_[slot] = indexedStamp_;
            indexedSlots_[slot] = static_cast<uint32_t>(indexedVertices_.size());
            indexedVertices_.push_back(bytes + (size_t{minIndex} + slot) * stride);   // reserved: cannot throw
        }
        indexedIndices_[i] = indexedSlots_[slot];
    }
    return Record(
        setup, indexedVertices_.size(), [&](size_t i) { return indexedVertices_[i]; }, count,
        [&](size_t i) { return indexedIndices_[i]; });
}

}  // namespace d3d8
