/*
 * Fakes Direct3D 8's factory and device for tests: each call is appended as a text line to a
 * shared log, and a call whose exact text is in the log's failing set returns an error instead of
 * D3D_OK. The device keeps the last view, projection and world matrices, every material passed and
 * the float contents of each user-pointer draw, sized from the last accepted vertex format.
 * Direct3DCreate8 returns whatever RecordingDirect3D::next points to, and CreateDevice adds a
 * RecordingDevice to the log's device list.
 */
#include "RecordingDevice.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace recording {

namespace {

// Render states missing from the table are logged by their number.
std::string RenderStateName(D3DRENDERSTATETYPE state)
{
    static const std::map<D3DRENDERSTATETYPE, std::string> names = {
        {D3DRS_ZENABLE, "ZENABLE"},
        {D3DRS_SHADEMODE, "SHADEMODE"},
        {D3DRS_ZWRITEENABLE, "ZWRITEENABLE"},
        {D3DRS_SRCBLEND, "SRCBLEND"},
        {D3DRS_DESTBLEND, "DESTBLEND"},
        {D3DRS_CULLMODE, "CULLMODE"},
        {D3DRS_ALPHABLENDENABLE, "ALPHABLENDENABLE"},
        {D3DRS_LIGHTING, "LIGHTING"},
        {D3DRS_AMBIENT, "AMBIENT"},
        {D3DRS_NORMALIZENORMALS, "NORMALIZENORMALS"},
    };
    const auto found = names.find(state);
    return found != names.end() ? found->second : std::to_string(state);
}

std::string StageStateName(D3DTEXTURESTAGESTATETYPE state)
{
    static const std::map<D3DTEXTURESTAGESTATETYPE, std::string> names = {
        {D3DTSS_COLOROP, "COLOROP"},     {D3DTSS_COLORARG1, "COLORARG1"}, {D3DTSS_COLORARG2, "COLORARG2"},
        {D3DTSS_ALPHAOP, "ALPHAOP"},     {D3DTSS_ALPHAARG1, "ALPHAARG1"}, {D3DTSS_ALPHAARG2, "ALPHAARG2"},
        {D3DTSS_MAGFILTER, "MAGFILTER"}, {D3DTSS_MINFILTER, "MINFILTER"}, {D3DTSS_MIPFILTER, "MIPFILTER"},
    };
    const auto found = names.find(state);
    return found != names.end() ? found->second : std::to_string(state);
}

// Uppercase hex without padding: 0x3C prints as "0x3C".
std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Bytes per vertex for the format; XYZ | NORMAL | TEX1 gives 12 + 12 + 8 = 32 bytes.
size_t FvfSize(DWORD fvf)
{
    size_t size = (fvf & D3DFVF_XYZRHW) ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    return size + 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
}

}  // namespace

// Direct3DCreate8 returns null until a test sets this.
RecordingDirect3D* RecordingDirect3D::next = nullptr;

ULONG RecordingDevice::Release()
{
    if (--references_ == 0) {   // kept alive: the log owns the object and the test reads it afterwards
        released = true;
        log_.calls.push_back("Device released");
    }
    return static_cast<ULONG>(references_);
}

HRESULT RecordingDevice::Record(const std::string& call)
{
    log_.calls.push_back(call);
    // Failure is matched on the whole call text, arguments included, e.g. "RS LIGHTING 0".
    return log_.failing.count(call) ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT RecordingDevice::Present(const RECT* source, const RECT* dest, HWND, const void*)
{
    if (source) log_.presentSource = *source;
    if (dest) log_.presentDest = *dest;
    return Record("Present");
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    const char* name = state == D3DTS_VIEW ? "VIEW" : state == D3DTS_PROJECTION ? "PROJECTION" : "WORLD";
    // A failing transform is logged but its matrix is not kept.
    const HRESULT result = Record(std::string("Transform ") + name);
    if (result != D3D_OK) return result;
    D3DMATRIX& kept = state == D3DTS_VIEW ? log_.view : state == D3DTS_PROJECTION ? log_.projection : log_.world;
    kept = *matrix;
    return result;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material)
{
    // The material is kept even when the call is set to fail, since it is stored before Record.
    log_.materials.push_back(*material);
    return Record("Material");
}

HRESULT RecordingDevice::SetTexture(DWORD, IDirect3DBaseTexture8* texture)
{
    return Record(texture ? "Texture set" : "Texture none");
}

HRESULT RecordingDevice::SetVertexShader(DWORD fvf)
{
    const HRESULT result = Record("FVF " + Hex(fvf));
    // Only an accepted format is kept, and later draws are sized from it.
    if (result == D3D_OK) fvf_ = fvf;
    return result;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    const bool lines = type == D3DPT_LINELIST;
    const HRESULT result = Record(std::string(lines ? "Draw LINELIST " : "Draw TRIANGLELIST ") + std::to_string(count));
    if (result != D3D_OK) return result;
    // Line lists use 2 vertices per primitive and triangle lists 3; two triangles in a 16-byte
    // format copy 6 vertices of 4 floats each, and any stride beyond the format's size is skipped.
    const size_t floats = FvfSize(fvf_) / 4, vertexCount = count * (lines ? 2 : 3);
    std::vector<float> values(vertexCount * floats);
    for (size_t v = 0; v < vertexCount; ++v)
        std::memcpy(&values[v * floats], static_cast<const char*>(vertices) + v * stride, floats * 4);
    log_.draws.push_back(std::move(values));
    // The optional hook runs after each recorded draw.
    if (log_.afterDraw) log_.afterDraw();
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // AMBIENT values are logged in hex and all others in decimal, e.g. "RS ALPHABLENDENABLE 1".
    return Record("RS " + RenderStateName(state) + " " + (state == D3DRS_AMBIENT ? Hex(value) : std::to_string(value)));
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    // Stage 0 logs as "TSS", and other stages carry their number, e.g. "TSS1".
    return Record("TSS" + (stage ? std::to_string(stage) : std::string()) + " " + StageStateName(state) + " " +
                  std::to_string(value));
}

ULONG RecordingDirect3D::Release()
{
    if (--references_ == 0) {
        released = true;
        log_.calls.push_back("Direct3D released");
    }
    return static_cast<ULONG>(references_);
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode)
{
    log_.calls.push_back("DisplayMode");
    if (log_.failing.count("DisplayMode")) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{0, 0, 0, displayFormat};
    return D3D_OK;
}

HRESULT RecordingDirect3D::CreateDevice(UINT, D3DDEVTYPE type, HWND, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                                        IDirect3DDevice8** device)
{
    // The call text, e.g. "CreateDevice HAL HW", is also the failing key, so a test can refuse one
    // device type and processing pair.
    const std::string call = std::string("CreateDevice ") + (type == D3DDEVTYPE_HAL ? "HAL" : "REF") +
                             ((behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING) ? " HW" : " SW");
    log_.calls.push_back(call);
    // The parameters are recorded even when creation is set to fail.
    createdWith = *params;
    if (log_.failing.count(call)) return D3DERR_NOTAVAILABLE;
    log_.devices.push_back(std::make_unique<RecordingDevice>(log_));
    created = log_.devices.back().get();
    *device = created;
    return D3D_OK;
}

}  // namespace recording

IDirect3D8* Direct3DCreate8(UINT)
{
    return recording::RecordingDirect3D::next;
}
