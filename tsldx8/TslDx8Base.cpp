// Device layer: device creation, view and projection, scene bracket, view rectangle, eye.

#include "TslDx8Base.h"

#include <cmath>
#include <iterator>

namespace {

constexpr float kFieldOfView = 0.785398185f;   // pi / 4 in single precision
constexpr float kNearPlane = 1.0f, kFarPlane = 100000.0f;
// pi / 180 in single precision; TslDx8_Eye_Set multiplies whole degrees by it.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr D3DCOLOR kViewAmbient = 0xff404040u;

// Device types in the order they are tried; the index is the result of TslDx8_Device_Init.
constexpr struct {
    D3DDEVTYPE type;
    // The loop stops at the first entry that creates a device, so the order sets the preference
    // and its index is what Init returns.
    DWORD vertexProcessing;
} kDeviceChoices[] = {
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
};

D3DPRESENT_PARAMETERS WindowedParameters(D3DFORMAT displayFormat)
{
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = displayFormat;
    params.BackBufferCount = 1;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    return params;   // width and height 0: the window's client size
}

D3DLIGHT8 HeadLight()
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
    light.Ambient = {0.2f, 0.2f, 0.2f, 0.0f};
    return light;   // the frames set the direction before handing it over
}

// View from the eye to the origin, up +y.
D3DXMATRIX LookAtOrigin(const float (&eye)[3], bool rightHanded)
{
    const D3DXVECTOR3 from(eye[0], eye[1], eye[2]), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    if (rightHanded)
        D3DXMatrixLookAtRH(&view, &from, &at, &up);
    else
        D3DXMatrixLookAtLH(&view, &from, &at, &up);
    return view;
}

// right / bottom of the view rectangle (not its width and height); 1 for a rectangle that gives no sensible
// aspect (a minimised window has bottom 0).
float Aspect(const RECT& rect)
{
    // Uses right / bottom as given: {0, 0, 800, 600} gives 1.333, and {100, 0, 900, 600} gives 900
    // / 600 = 1.5, not the width ratio.
    if (rect.right <= 0 || rect.bottom <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(rect.right) / static_cast<double>(rect.bottom));
}

}  // namespace

TslDx8Base::TslDx8Base() = default;

TslDx8Base::~TslDx8Base()
{
    TslDx8_Device_Release();
}

int TslDx8Base::TslDx8_Device_Init(HWND window)
{
    // Releasing first lets Init be repeated without leaking the previous device and object.
    TslDx8_Device_Release();
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) return -1;
    D3DDISPLAYMODE mode{};
    // On this failure d3d is kept, so a later Release or the destructor frees it.
    if (d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode) != D3D_OK) return -1;
    // The back buffer takes the desktop's current format, as a windowed device shares the desktop.
    presentParams = WindowedParameters(mode.Format);

    int chosen = -1;
    for (int i = 0; i < static_cast<int>(std::size(kDeviceChoices)) && chosen < 0; ++i) {
        IDirect3DDevice8* created = nullptr;
        const HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, kDeviceChoices[i].type, window,
                                                 kDeviceChoices[i].vertexProcessing, &presentParams, &created);
        // Both the result and the pointer are checked before the device is taken.
        if (SUCCEEDED(result) && created) {
            device = created;
            chosen = i;
        }
    }
    if (chosen < 0) {
        d3d->Release();
        d3d = nullptr;
        return -1;
    }

    // The light's direction stays zero here; the frames set it before use.
    light = HeadLight();
    const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    } stage[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    };
    // SetModulateAndBlend sets these same stage states again on every View_Set, so they return
    // after a Reset.
    for (const auto& s : stage)
        if (device->SetTextureStageState(0, s.state, s.value) != D3D_OK) return -1;   // device and object stay
    return chosen;
}

void TslDx8Base::TslDx8_Device_Release()
{
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (d3d) {
        d3d->Release();
        d3d = nullptr;
    }
}

bool TslDx8Base::TslDx8_View_Set(int8_t cullMode, int8_t rightHanded, int8_t axisFlags)
{
    // -1 keeps the stored value, so View_Set(-1, -1, -1) reapplies the whole stored state to a
    // device.
    if (cullMode != -1) viewCullMode = cullMode;
    if (rightHanded != -1) viewRightHanded = rightHanded;
    if (axisFlags != -1) viewAxisFlags = axisFlags;

    // View and projection are rebuilt even without a device, so the fields stay current for later
    // calls.
    view = LookAtOrigin(eye, viewRightHanded != 0);
    if (viewRightHanded != 0)
        D3DXMatrixPerspectiveFovRH(&projection, kFieldOfView, Aspect(viewRect), kNearPlane, kFarPlane);
    else
        D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, Aspect(viewRect), kNearPlane, kFarPlane);
    if (!device) return true;

    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    switch (viewCullMode) {
    case 0: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); break;
    case 1: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); break;
    case 2: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); break;
    // Any value outside 0..2 leaves the device's current cull mode in place.
    default: break;   // left as it is
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_AMBIENT, kViewAmbient);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // Also turns alpha blending on, so every later draw blends unless something switches it off.
    SetModulateAndBlend();
    return true;
}

void TslDx8Base::SetModulateAndBlend()
{
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

bool TslDx8Base::TslDx8_Scene_Begin(D3DCOLOR colour)
{
    if (!d3d || !device) return false;
    // Clear must come before BeginScene here; depth 1.0 is the far end of the range, so the first
    // geometry drawn at each pixel passes.
    if (device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0) != D3D_OK) return false;
    return device->BeginScene() == D3D_OK;
}

bool TslDx8Base::TslDx8_Scene_End()
{
    if (!device) return false;
    if (device->EndScene() != D3D_OK) return false;   // nothing is presented
    // The same rectangle serves as source and destination, so the back buffer maps into the window
    // one to one.
    return device->Present(&viewRect, &viewRect, nullptr, nullptr) == D3D_OK;
}

void TslDx8Base::TslDx8_ViewRect_Set(const RECT& rect)
{
    // Takes effect only at the next View_Set (aspect) and Scene_End (present area); nothing is
    // handed to the device here.
    viewRect = rect;
}

bool TslDx8Base::TslDx8_Eye_Set(int32_t angleV, int32_t angleH, int32_t distance)
{
    // v is the elevation and h turns about y from +z: v = 0, h = 90, distance 10 gives eye = (10,
    // 0, about 0).
    const float a = static_cast<float>(angleV) * kDegreesToRadians, b = static_cast<float>(angleH) * kDegreesToRadians;
    const float d = static_cast<float>(distance);
    eye[0] = d * std::cos(a) * std::sin(b);
    eye[1] = d * std::sin(a);
    eye[2] = d * std::cos(a) * std::cos(b);
    // Only the view is rebuilt; the projection keeps the handedness from the last View_Set.
    return SetViewFromEye();
}

bool TslDx8Base::SetViewFromEye()
{
    view = LookAtOrigin(eye, viewRightHanded != 0);
    // View and eye are already updated when this answers false for a missing device or a refused
    // transform.
    return device && device->SetTransform(D3DTS_VIEW, &view) == D3D_OK;
}
