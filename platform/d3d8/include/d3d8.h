#pragma once
// The Direct3D 8 subset the renderer draws with, over OpenGL through EGL (no window system needed).
//
// What the layer offers: the Direct3D object (Direct3DCreate8), a windowed device with an automatic 16-bit depth
// buffer, the fixed-function pipeline of texture stage 0 (transforms, one or more directional lights, materials,
// vertex colours, MODULATE / ADDSIGNED / SELECTARG combiners, alpha blending, depth, culling), user-pointer drawing
// of triangle and line lists, 2D textures of 32-bit texels kept on the CPU, and Present into the window's
// plat::WindowSurface. Results follow Direct3D 8: row-vector matrices, clip depth 0..w, pixel centres at integer
// coordinates, colours 0xAARRGGBB. Values the layer does not support are refused with D3DERR_INVALIDCALL.
//
// Threads: every method may be called from any thread, as long as the callers do not overlap on one device, as for a
// Direct3D device made without D3DCREATE_MULTITHREADED: the state calls take no lock. CreateTexture, the textures'
// own calls and Release may overlap the device's draws, Clear, Present and Reset, which share one lock with them.
// OpenGL runs only inside Present (which draws the frame recorded since the last Present), CreateDevice and the
// device's final Release, each making the context current on the calling thread for the length of the call. So a
// device and its textures can be created and filled on one thread and drawn on another.

#include "WinTypes.h"

#include <cstdint>

#define D3D_SDK_VERSION 220
#define D3DADAPTER_DEFAULT 0

// Results.
#define D3D_OK S_OK
#define D3DERR_OUTOFVIDEOMEMORY static_cast<HRESULT>(0x8876017Cu)
#define D3DERR_DRIVERINTERNALERROR static_cast<HRESULT>(0x88760827u)
#define D3DERR_NOTAVAILABLE static_cast<HRESULT>(0x8876086Au)
#define D3DERR_INVALIDCALL static_cast<HRESULT>(0x8876086Cu)

typedef DWORD D3DCOLOR;   // 0xAARRGGBB: the bytes B, G, R, A in memory
#define D3DCOLOR_ARGB(a, r, g, b)                                                                                      \
    static_cast<D3DCOLOR>((((a) & 0xFFu) << 24) | (((r) & 0xFFu) << 16) | (((g) & 0xFFu) << 8) | ((b) & 0xFFu))

enum D3DDEVTYPE : uint32_t {
    D3DDEVTYPE_HAL = 1,   // a hardware OpenGL device
    D3DDEVTYPE_REF = 2,   // the software rasteriser
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7FFFFFFF
};

#define D3DCREATE_FPU_PRESERVE 0x00000002u
#define D3DCREATE_MULTITHREADED 0x00000004u
#define D3DCREATE_PUREDEVICE 0x00000010u
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,   // texels 0xAARRGGBB
    D3DFMT_X8R8G8B8 = 22,   // texels 0xXXRRGGBB: the top byte is ignored, alpha reads as 1
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_FORCE_DWORD = 0x7FFFFFFF };

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_FORCE_DWORD = 0x7FFFFFFF };

enum D3DSWAPEFFECT : uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7FFFFFFF
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;   // 0: the window's client width
    UINT BackBufferHeight;  // 0: the window's client height
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;   // none: the focus window given to CreateDevice
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

// Row-major 4 x 4 matrix used with row vectors: a point p becomes p * M, translation in the fourth row.
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_FORCE_DWORD = 0x7FFFFFFF
};
#define D3DTS_WORLDMATRIX(index) static_cast<D3DTRANSFORMSTATETYPE>((index) + 256)
#define D3DTS_WORLD D3DTS_WORLDMATRIX(0)

// The render states the layer supports, with their defaults after CreateDevice and Reset.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,              // D3DZB_TRUE with an automatic depth buffer, else D3DZB_FALSE
    D3DRS_SHADEMODE = 9,            // D3DSHADE_GOURAUD (the only mode supported)
    D3DRS_ZWRITEENABLE = 14,        // TRUE
    D3DRS_SRCBLEND = 19,            // D3DBLEND_ONE
    D3DRS_DESTBLEND = 20,           // D3DBLEND_ZERO
    D3DRS_CULLMODE = 22,            // D3DCULL_CCW
    D3DRS_ALPHABLENDENABLE = 27,    // FALSE
    D3DRS_LIGHTING = 137,           // TRUE
    D3DRS_AMBIENT = 139,            // 0: global ambient light, a D3DCOLOR whose alpha is ignored
    D3DRS_NORMALIZENORMALS = 143,   // FALSE
    D3DRS_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2, D3DZB_FORCE_DWORD = 0x7FFFFFFF };

enum D3DSHADEMODE : uint32_t {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_FORCE_DWORD = 0x7FFFFFFF
};

// Winding as the triangle appears on the screen: D3DCULL_CCW removes triangles seen counter-clockwise.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3, D3DCULL_FORCE_DWORD = 0x7FFFFFFF };

// The texture stage states the layer supports (stage 0 only), with their defaults.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,     // D3DTOP_MODULATE
    D3DTSS_COLORARG1 = 2,   // D3DTA_TEXTURE
    D3DTSS_COLORARG2 = 3,   // D3DTA_CURRENT (the diffuse colour at stage 0)
    D3DTSS_ALPHAOP = 4,     // D3DTOP_SELECTARG1
    D3DTSS_ALPHAARG1 = 5,   // D3DTA_TEXTURE
    D3DTSS_ALPHAARG2 = 6,   // D3DTA_CURRENT
    D3DTSS_MAGFILTER = 16,  // D3DTEXF_POINT
    D3DTSS_MINFILTER = 17,  // D3DTEXF_POINT
    D3DTSS_MIPFILTER = 18,  // D3DTEXF_NONE
    D3DTSS_FORCE_DWORD = 0x7FFFFFFF
};

// Combiner operations supported: DISABLE, SELECTARG1, SELECTARG2, MODULATE (arg1 * arg2) and ADDSIGNED
// (arg1 + arg2 - 0.5, clamped). Without a bound texture, an operation that reads D3DTA_TEXTURE passes the diffuse
// colour (or alpha) through unchanged.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_FORCE_DWORD = 0x7FFFFFFF
};

#define D3DTA_DIFFUSE 0x00000000u
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u

enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,   // supported
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,   // supported
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7FFFFFFF
};

// Vertex formats: a position (XYZ, or XYZRHW for screen coordinates that are neither transformed nor lit), then
// in this order an optional normal, diffuse colour, specular colour (ignored) and up to eight 2D texture
// coordinate sets (the first is used). All floats, colours as D3DCOLOR.
#define D3DFVF_XYZ 0x002u
#define D3DFVF_XYZRHW 0x004u
#define D3DFVF_POSITION_MASK 0x00Eu
#define D3DFVF_NORMAL 0x010u
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u
#define D3DFVF_TEXCOUNT_MASK 0xF00u
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000u
#define D3DFVF_TEX1 0x100u

enum D3DLIGHTTYPE : uint32_t {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,   // the only type supported
    D3DLIGHT_FORCE_DWORD = 0x7FFFFFFF
};

struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;   // world space, the way the light travels; need not be normalised, must not be zero
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

// Lighting per vertex: colour = Emissive + Ambient * (global ambient + sum of light ambients)
//                                + diffuse * sum(light diffuse * max(0, N.L)), clamped to 0..1;
// alpha = the diffuse alpha. The diffuse colour is the vertex's when it has one, else the material's.
struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DLOCKED_RECT {
    INT Pitch;     // bytes between rows
    void* pBits;   // the first texel of the locked rectangle
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;   // bytes
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

class IDirect3DBaseTexture8 : public IUnknown {
public:
    virtual DWORD GetLevelCount() = 0;
};

// A 2D texture of 32-bit texels (D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8) with a chain of mipmap levels, level 0 the
// largest, each level half the size of the one before (rounded down, at least 1). Row 0 is the top of the image
// and is addressed by v = 0. Addressing wraps.
//
// Texels live on the CPU: LockRect hands out the level's memory (Pitch = width * 4 bytes, texels 0xAARRGGBB as
// uint32_t) and the texture is uploaded to OpenGL when a frame that draws it is presented. Any thread may create,
// lock, fill and release a texture while another thread draws with the same device, as long as the calls on the
// device do not overlap. A draw records the texels as they are at that call: locking the texture again later
// does not change frames already drawn. A locked texture cannot be drawn (the draw answers D3DERR_INVALIDCALL).
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    // D3DERR_INVALIDCALL for a level out of range or no desc.
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // Locks a rectangle of a level (rect none: the whole level) for reading and writing; flags are accepted and
    // ignored. D3DERR_INVALIDCALL for a level out of range, a rectangle outside the level, or a level that is
    // already locked.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DDevice8;

class IDirect3D8 : public IUnknown {
public:
    // Adapter 0 only. There is no display: the mode reports D3DFMT_X8R8G8B8, the one back-buffer format, with
    // width, height and refresh rate 0.
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    // A windowed device on adapter 0. D3DDEVTYPE_HAL needs a hardware OpenGL device, D3DDEVTYPE_REF a software
    // rasteriser; D3DERR_NOTAVAILABLE when the machine has none of that kind. behaviorFlags must hold exactly one
    // of the vertex processing flags. The parameters must ask for a windowed X8R8G8B8 back buffer (one or none
    // given), no multisampling, and, when a depth buffer is wanted, D3DFMT_D16; anything else is
    // D3DERR_INVALIDCALL. Width or height 0 take the window's client size (its plat::WindowSurface), at least 1.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) = 0;
};

class IDirect3DDevice8 : public IUnknown {
public:
    // New back and depth buffers from params (checked as in CreateDevice), and every state back to its default:
    // render and stage states as listed above, identity transforms, no lights, a zero material, no texture, no
    // vertex format. Textures survive. What was drawn and not yet presented is dropped.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;

    // Clears the whole back buffer. Rectangles are not supported (count 0 and none); D3DCLEAR_ZBUFFER needs a
    // depth buffer, D3DCLEAR_STENCIL is refused (there is no stencil).
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Draws what was recorded since the last Present and copies the source rectangle of the back buffer (none:
    // all of it) to the destination rectangle (none: the same size at 0, 0) of the window's plat::WindowSurface
    // (overrideWindow, or the device window). Source and destination must have the same size (no stretching);
    // the parts outside the back buffer or the surface are left out. A window without a surface shows nothing.
    // dirtyRegion must be none.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND overrideWindow,
                            const void* dirtyRegion) = 0;

    // D3DTS_WORLD, D3DTS_VIEW or D3DTS_PROJECTION.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // Lights 0 to 7, directional only, with a direction that is not zero. Enabling a light never set gives a
    // white directional light along +Z.
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    // Material values are used as given, also outside 0..1.
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    // Stage 0; texture none unbinds. The device holds a reference to the bound texture.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    // The vertex format (a D3DFVF_ combination) of the next draws.
    virtual HRESULT SetVertexShader(DWORD fvf) = 0;

    // Inside BeginScene / EndScene: D3DPT_TRIANGLELIST or D3DPT_LINELIST, count > 0 primitives of the current
    // vertex format, stride at least the format's size.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) = 0;
    // As DrawPrimitiveUP, the vertices picked by D3DFMT_INDEX16 or D3DFMT_INDEX32 indices into the array at
    // vertices; every index must lie in minIndex .. minIndex + vertexCount - 1.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                           UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, UINT stride) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) = 0;

    // levels 0: the full chain down to 1 x 1. Formats D3DFMT_A8R8G8B8 and D3DFMT_X8R8G8B8; usage 0; any pool (all
    // are kept on the CPU). Every texel starts as 0.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) = 0;
};

// The Direct3D object for sdkVersion D3D_SDK_VERSION, else none. It needs no display: devices find OpenGL when
// they are created.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
