/*
 * Implements the IDirect3D8 entry point. Direct3DCreate8 returns a reference-counted object only
 * when the SDK version matches. Its CreateDevice validates the adapter, device type,
 * vertex-processing flags and present parameters, opens an OpenGL context of the matching kind,
 * and passes it to DeviceImpl::Create.
 */
#include "Device.h"
#include "RefCounted.h"

namespace d3d8 {

namespace {

class Direct3DImpl final : public RefCounted<IDirect3D8> {
public:
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
        *mode = D3DDISPLAYMODE{0, 0, 0, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override
    {
        constexpr DWORD processing = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                     D3DCREATE_MIXED_VERTEXPROCESSING;
        const DWORD chosen = behaviorFlags & processing;
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        // Exactly one processing flag must be chosen: chosen & (chosen - 1) clears the lowest set
        // bit, so SOFTWARE|HARDWARE leaves a nonzero value and is refused, as is no flag at all.
        if (adapter != D3DADAPTER_DEFAULT || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) || chosen == 0 ||
            (chosen & (chosen - 1)) != 0)
            return D3DERR_INVALIDCALL;
        BufferSetup setup;
        if (FAILED(ResolvePresentParameters(params, focusWindow, &setup))) return D3DERR_INVALIDCALL;
        auto gl = GlContext::Create(type == D3DDEVTYPE_HAL ? GlKind::Hardware : GlKind::Software);
        if (!gl) return D3DERR_NOTAVAILABLE;
        return DeviceImpl::Create(std::move(gl), setup, device);
    }

private:
    ~Direct3DImpl() override = default;
};

}  // namespace

}  // namespace d3d8

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new (std::nothrow) d3d8::Direct3DImpl();
}
