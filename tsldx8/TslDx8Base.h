#pragma once
// The device layer of the renderer: level 1 of the class chain TslDx8Base -> [TslDx8Info] -> TslDx8Chara ->
// TslDx8Map -> ... It owns the Direct3D object and the windowed device, the view and projection, the head light,
// the eye point and the window rectangle frames are presented into; it draws the primitives and meshes every
// higher level draws with, composes world transforms and fills and empties texture and mesh slots.
//
// States: every render state, stage-0 state, transform, material and texture a call sets stays set for whatever is
// drawn next; nothing is restored. A device Reset drops them all: call TslDx8_View_Set(-1, -1, -1) after every
// successful Reset.
//
// Threads: the layer takes no locks. One thread at a time may call into one object (the editor's UI thread only
// while its render thread is paused).
//
// Without a device (before TslDx8_Device_Init, after it failed, after TslDx8_Device_Release) every drawing
// operation answers false and draws nothing, the loaders answer false and leave their slot empty, and
// TslDx8_View_Set / TslDx8_Eye_Set keep their values without handing them to a device.

#include "d3d8.h"
#include "d3dx8.h"

#include <cstdint>

// One loaded texture, or none.
struct TslDx8Texture {
    IDirect3DTexture8* texture;              // none: nothing loaded
};

// One mesh of an .x file with its materials and their textures, or none. A loaded mesh is always in the vertex
// format D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 and both arrays hold materialCount entries. Whoever creates a
// slot sets mesh to none before the first load (zero-initialise it).
struct TslDx8Mesh {
    ID3DXMesh* mesh;                         // none: nothing loaded; the other fields then mean nothing
    IDirect3DTexture8** subsetTextures;      // per material: its texture, or none
    D3DMATERIAL8* subsetMaterials;           // per material: as in the file, ambient replaced by diffuse
    ID3DXBuffer* adjacency;                  // kept until release, never read
    uint32_t materialCount;                  // = number of subsets drawn
};

class TslDx8Base {
public:
    // Every field starts as none or zero (the one renderer object of a program lives in static storage, so this
    // runs before main). Touches no device.
    TslDx8Base();
    // Releases the device, then the Direct3D object.
    virtual ~TslDx8Base();
    TslDx8Base(const TslDx8Base&) = delete;
    TslDx8Base& operator=(const TslDx8Base&) = delete;

    // ---- Device, view and scene ----

    // Creates the Direct3D object and a windowed device for window (back buffer of the window's client size until
    // presentParams says otherwise), trying a hardware device with hardware vertex processing (result 0), with
    // software vertex processing (1), then the reference device (2); fills the head light and sets stage 0 to
    // MODULATE texture x diffuse for colour and alpha. -1: no Direct3D object (none is kept), no display mode (the
    // object is kept), no device type worked (the object is released), or a stage state was refused (device and
    // object are kept). A device held before the call is released first.
    int TslDx8_Device_Init(HWND window);
    // Releases the device, then the Direct3D object; each becomes none. Repeating it does nothing.
    void TslDx8_Device_Release();
    // Stores each byte that is not -1 (cull 0 none, 1 clockwise, 2 counter-clockwise; right-handed 0 = left-handed;
    // axis flags kept only), then sets the view (eye to origin, up +y), the projection (fov pi/4, aspect
    // viewRect.right / viewRect.bottom, or 1 when either is not above 0; near 1, far 100000), the cull mode (any
    // other cull value leaves it), lighting, Gouraud shading, ambient 0xff404040, depth test and writes,
    // normalised normals, stage 0 MODULATE texture x diffuse and alpha blending SRCALPHA / INVSRCALPHA. Results of
    // the device calls are not looked at: always true.
    bool TslDx8_View_Set(int8_t cullMode, int8_t rightHanded, int8_t axisFlags);
    // Clears target and depth (depth 1.0) with colour (0xAARRGGBB) and begins the scene. False without a device or
    // when clearing or beginning fails.
    bool TslDx8_Scene_Begin(D3DCOLOR colour);
    // Ends the scene and presents viewRect of the back buffer into viewRect of the window (clipped to both). False,
    // presenting nothing, when ending fails; false without a device or when presenting fails.
    bool TslDx8_Scene_End();
    // The window rectangle frames are presented into; its right and bottom give the projection's aspect.
    void TslDx8_ViewRect_Set(const RECT& rect);
    // eye := distance x (cos v sin h, sin v, cos v cos h) for the angles v, h in degrees, and the view looks from
    // there at the origin with the stored handedness. True when the device took the view; false without a device
    // (eye and view are still computed).
    bool TslDx8_Eye_Set(int32_t angleV, int32_t angleH, int32_t distance);

    // ---- Drawing primitives (inside a scene) ----
    // Each answers whether its draw call succeeded. Texture slot none draws without texture.

    // A screen rectangle from (x, y), w x h pixels, as two triangles of pre-transformed vertices without colour
    // (white) or texture coordinates; binds no texture (takes whatever is bound).
    bool TslDx8_Rect_Draw(int32_t x, int32_t y, int32_t width, int32_t height);
    // A one-colour quad as the triangles C2 C3 C1 and C1 C0 C2, in the current world transform; unbinds the texture.
    bool TslDx8_Quad_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2, const D3DXVECTOR3& c3,
                          D3DCOLOR colour);
    // A one-colour triangle C0 C1 C2 in the current world transform; unbinds the texture.
    bool TslDx8_Triangle_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2, D3DCOLOR colour);
    // A textured quad like TslDx8_Quad_Draw with u, v: C0 (1, 0), C1 (0, 0), C2 (1, 1), C3 (0, 1); mirror not 0
    // turns u into 1 - u. Binds the slot's texture.
    bool TslDx8_TexQuad_Draw(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                             const D3DXVECTOR3& c3, D3DCOLOR colour, uint8_t mirror, const TslDx8Texture* slot);
    // A textured square of half sizes halfWidth, halfHeight in the z = 0 plane, u running from +x to -x and v from
    // +y to -y, placed by scale, rotation about X, Y, Z (degrees), translation; that world transform stays set.
    bool TslDx8_Billboard_Draw(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy,
                               float sz, float halfWidth, float halfHeight, D3DCOLOR colour,
                               const TslDx8Texture* slot);
    // A one-colour line in the current world transform; unbinds the texture.
    bool TslDx8_Line_Draw(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour);
    // TslDx8_Line_Draw with line = x1, y1, z1, x2, y2, z2.
    bool TslDx8_LineRec_Draw(const float (&line)[6], D3DCOLOR colour);
    // A textured screen rectangle (u, v 0..1 from the top left), unlit, with alpha blending on: blend mode 0
    // SRCALPHA / INVSRCALPHA, 1 ONE / ONE (additive), any other keeps the factors. Sets stage 0 arguments texture
    // x diffuse for colour and alpha and alpha MODULATE, but not the colour operation.
    bool TslDx8_Sprite_Draw(int32_t x, int32_t y, int32_t width, int32_t height, int32_t blendMode, D3DCOLOR colour,
                            const TslDx8Texture* slot);
    // Draws every subset of the slot's mesh with its material, the colour offsets added channel by channel (not
    // clamped) to its ambient (a0..a3) and diffuse (d0..d3), specular 1, emissive 0, power 50, and its texture;
    // world := TslDx8_World_Set(S1, R1, T1, S2, R2, T2). Mind the order of the arguments: each triple comes as
    // scale, translation, rotation (degrees). Unbinds the texture at the end. A slot without mesh draws nothing,
    // sets no transform and answers true; otherwise true, or false without a device.
    bool TslDx8_Mesh_Draw(const TslDx8Mesh* slot, double a0, double a1, double a2, double a3, double d0, double d1,
                          double d2, double d3, double s1x, double s1y, double s1z, double t1x, double t1y,
                          double t1z, int32_t r1x, int32_t r1y, int32_t r1z, double s2x, double s2y, double s2z,
                          double t2x, double t2y, double t2z, int32_t r2x, int32_t r2y, int32_t r2z);

    // ---- World transforms ----

    // World := identity.
    void TslDx8_World_Reset();
    // World := S1 x Rx1 x Ry1 x Rz1 x T1 x S2 x Rx2 x Ry2 x Rz2 x T2 (row vectors: the first factor acts first;
    // rotations in degrees).
    void TslDx8_World_Set(float s1x, float s1y, float s1z, float r1x, float r1y, float r1z, float t1x, float t1y,
                          float t1z, float s2x, float s2y, float s2z, float r2x, float r2y, float r2z, float t2x,
                          float t2y, float t2z);

    // ---- Mesh and texture slots ----
    // Paths are CP932 and may be Windows-style; relative ones resolve against the current folder. A slot that
    // holds something is released before it is loaded again. Slots must be released while the device exists.

    // Loads the .x file into the slot: its materials (ambient := diffuse) and the textures they name, looked up
    // in the mesh file's folder; a texture that fails leaves its subset untextured. A mesh not in the position,
    // normal, texture coordinate format is cloned into it and gets computed normals. False, leaving the slot
    // empty, when the file cannot be loaded or converted.
    bool TslDx8_Mesh_Load(const char* path, TslDx8Mesh* slot);
    // Releases the textures, arrays, mesh and adjacency; the slot becomes empty. An empty slot: nothing.
    void TslDx8_Mesh_Release(TslDx8Mesh* slot);
    // Loads an image file (BMP, DDS, PNG, JPEG) with a full mip chain. False, slot empty, on failure.
    bool TslDx8_Texture_Load(const char* path, TslDx8Texture* slot);
    // Loads the program's bitmap resource name (a string or MAKEINTRESOURCEA id). False, slot empty, on failure.
    bool TslDx8_Texture_LoadResource(HMODULE module, const char* name, TslDx8Texture* slot);
    // Releases the texture; the slot becomes empty. Always true.
    bool TslDx8_Texture_Release(TslDx8Texture* slot);

    // ---- Fields, read and written by the higher levels and the programs ----

    IDirect3D8* d3d{};
    IDirect3DDevice8* device{};
    D3DPRESENT_PARAMETERS presentParams{};  // the programs set the back-buffer size here before a Reset
    D3DXMATRIX projection{};                // as last set by TslDx8_View_Set
    D3DXMATRIX view{};                      // as last set by TslDx8_View_Set, TslDx8_Eye_Set or the camera
    D3DLIGHT8 light{};                      // head light; the frames set its direction to -eye and hand it over
    int8_t viewCullMode{};                  // 0 none, 1 clockwise, 2 counter-clockwise
    int8_t viewRightHanded{};               // 0 left-handed, else right-handed
    int8_t viewAxisFlags{};                 // the map's axisFlags; kept only
    float eye[3]{};                         // eye point x, y, z
    RECT viewRect{};                        // left, top, right, bottom in the window

protected:
    // Stage 0 MODULATE texture x diffuse for alpha, then for colour; alpha blending SRCALPHA / INVSRCALPHA. The
    // device's answers are not looked at.
    void SetModulateAndBlend();
    // view := from eye to the origin, up +y, with the stored handedness. True when the device took it.
    bool SetViewFromEye();
};
