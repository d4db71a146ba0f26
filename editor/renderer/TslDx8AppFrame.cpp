// The editor's frame: the overlays (edit cursor with its axis letters, block grid, icon cursor) around the field,
// and the overlay bitmaps.

#include "TslDx8App.h"

#include "TslDx8EditInternal.h"

#include <algorithm>

using tslmap::LoadShared;

namespace {

// overlayTextures slots, in the order the bitmaps load.
namespace Overlay {
constexpr int FontX = 0, Link = 3, Transformation = 4, Count = 5;
}
const char* const kOverlayNames[Overlay::Count] = {"IDB_FONT_X", "IDB_FONT_Y", "IDB_FONT_Z", "IDB_LINK",
                                                   "IDB_TRANSFORMATION"};

namespace ViewFlag {
constexpr uint32_t EditCursor = 1, Grid = 2, IconCursor = 4;
}

namespace EditMode {
constexpr uint16_t Link = 2, Transform = 4;
}

constexpr float kHalfPicture = 10; // half size of a letter or icon before scaling
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// A header colour stored as R, G, B, A bytes.
D3DCOLOR HeaderColour(const uint8_t (&rgba)[4])
{
    return D3DCOLOR_ARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
}

struct Point {
    float x, y, z;
    void Add(const int16_t (&v)[3]) { x += v[0], y += v[1], z += v[2]; }
};

} // namespace

bool TslDx8App::TslDx8_Overlay_Load(HMODULE module)
{
    for (int i = 0; i < Overlay::Count; ++i)
        if (!TslDx8_Texture_LoadResource(module, kOverlayNames[i], &overlayTextures[i])) return false;
    return true;
}

void TslDx8App::TslDx8_Overlay_Release()
{
    for (TslDx8Texture& slot : overlayTextures) TslDx8_Texture_Release(&slot);
}

bool TslDx8App::TslDx8_Overlay_Draw(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy,
                                    float sz, float halfWidth, float halfHeight, D3DCOLOR colour,
                                    const TslDx8Texture* slot)
{
    if (!device) return false;
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    return TslDx8_Billboard_Draw(tx, ty, tz, rx, ry, rz, sx, sy, sz, halfWidth, halfHeight, colour, slot);
}

bool TslDx8App::TslDx8_Frame_Render(TslDx8MapRecord* map)
{
    if (!map) return false;
    const TslMapHeader& h = map->header;
    const D3DCOLOR clear = D3DCOLOR_ARGB(200, h.bgColor[0], h.bgColor[1], h.bgColor[2]);
    if (!TslDx8_Scene_Begin(clear)) return false;
    TslDx8_World_Reset();

    light.Direction = {-eye[0], -eye[1], -eye[2]}; // a head light: from the camera toward the focus point
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    const float s = h.focusDistance / 300.0f / 2.0f;   // scale of the letters and icons
    const float a = h.focusDistance / 300.0f * 100.0f; // half length of the axes
    if (h.viewFlags & ViewFlag::EditCursor) DrawEditCursor(h, s, a);
    if (h.viewFlags & ViewFlag::Grid) DrawGrid(h);
    if ((h.viewFlags & ViewFlag::IconCursor) && blinkCount.load(std::memory_order_relaxed) != 0)
        DrawIconCursor(*map, s);

    // The overlays leave linear minification with mipmaps: the field is drawn with the device's default (point,
    // no mipmaps) instead, as the sample viewer shows it, whatever overlays this or an earlier frame drew.
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    TslDx8_Map_Draw(map);
    TslDx8_Rect_Draw(0, 0, 0, 0);
    TslDx8_Scene_End();
    return true;
}

// Three axes through the focus point (the world origin) and their letters at the positive ends, drawn twice so
// that each can be read from both sides.
void TslDx8App::DrawEditCursor(const TslMapHeader& h, float s, float a)
{
    const D3DCOLOR colour = HeaderColour(h.cursorColor);
    TslDx8_Line_Draw(-a, 0, 0, a, 0, 0, colour);
    TslDx8_Line_Draw(0, -a, 0, 0, a, 0, colour);
    TslDx8_Line_Draw(0, 0, -a, 0, 0, a, colour);
    const float ends[3][3] = {{a, 0, 0}, {0, a, 0}, {0, 0, a}};
    for (const float turnX : {-h.focusAngleV, 180.0f - h.focusAngleV})
        for (int axis = 0; axis < 3; ++axis)
            TslDx8_Overlay_Draw(ends[axis][0], ends[axis][1], ends[axis][2], turnX, h.focusAngleH, 0, s, s, s,
                                kHalfPicture, kHalfPicture, kOpaqueWhite, &overlayTextures[Overlay::FontX + axis]);
    TslDx8_World_Reset();
}

// One square per cell of the visible window that lies in the grid, at the focus point's height, each as the lines
// P0-P1, P1-P3, P0-P2, P2-P3; all of them go to the device as one line list. Positions are 16-bit values, as the
// map stores them: they wrap at 16 bits.
void TslDx8App::DrawGrid(const TslMapHeader& h)
{
    const int32_t col = LoadShared(h.mapPos[0]), row = LoadShared(h.mapPos[2]);
    const int16_t offsetX = LoadShared(h.mapOffset[0]), height = LoadShared(h.mapOffset[1]);
    const int16_t offsetZ = LoadShared(h.mapOffset[2]);
    const int32_t b = h.blockSize, half = b / 2;
    const D3DCOLOR colour = HeaderColour(h.gridColor);
    const auto at = [](int32_t v) { return static_cast<float>(static_cast<int16_t>(v)); };

    const int32_t firstRow = std::max<int32_t>(-h.dispBlocks[2], -row);
    const int32_t lastRow = std::min<int32_t>(h.dispBlocks[2], h.mapSize[2] - 1 - row);
    const int32_t firstCol = std::max<int32_t>(-h.dispBlocks[0], -col);
    const int32_t lastCol = std::min<int32_t>(h.dispBlocks[0], h.mapSize[0] - 1 - col);
    const float y = height;
    gridLines_.clear();
    for (int32_t i = firstRow; i <= lastRow; ++i) {
        const int16_t z = static_cast<int16_t>(i * b - offsetZ);
        for (int32_t j = firstCol; j <= lastCol; ++j) {
            const int16_t x = static_cast<int16_t>(j * b - offsetX);
            const float x0 = at(x - half), x1 = at(x + half), z0 = at(z - half), z1 = at(z + half);
            const LineVertex p0{x0, y, z0, colour}, p1{x1, y, z0, colour}, p2{x0, y, z1, colour}, p3{x1, y, z1, colour};
            gridLines_.insert(gridLines_.end(), {p0, p1, p1, p3, p0, p2, p2, p3});
        }
    }
    if (gridLines_.empty()) return;
    device->SetTexture(0, nullptr);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(gridLines_.size() / 2), gridLines_.data(),
                            sizeof(LineVertex));
}

// The icon of the link edit over the first quad's selected corner, or of the transform edit over the selected
// object, its lower edge on the marked point.
void TslDx8App::DrawIconCursor(const TslDx8MapRecord& map, float s)
{
    const TslMapHeader& h = map.header;
    const uint16_t mode = h.editMode;
    if (mode != EditMode::Link && mode != EditMode::Transform) return;
    const TslBlock* cell = tsledit::CursorBlock(map);
    if (!cell || cell->count <= 0 || !cell->objects) return;

    const TslBlockObject* object = nullptr;
    if (mode == EditMode::Link) {
        const TslBlockObject* const end = cell->objects + cell->count;
        object = std::find_if(static_cast<const TslBlockObject*>(cell->objects), end,
                              [](const TslBlockObject& o) { return o.kind == TslKind::TEXTURE; });
        if (object == end) return;
    } else {
        const int32_t selected = selObject.load(std::memory_order_relaxed);
        if (selected < 0 || selected >= cell->count) return;
        object = &cell->objects[selected];
    }

    Point p{static_cast<float>(-LoadShared(h.mapOffset[0])), 10 * s, static_cast<float>(-LoadShared(h.mapOffset[2]))};
    if (object->kind == TslKind::TEXTURE) {
        if (selCorner < 0 || selCorner > 3) return;
        p.Add(object->texture.offset);
        p.Add(object->texture.corners[selCorner]);
    } else if (object->kind == TslKind::MESH) {
        p.Add(object->mesh.position);
    } else if (object->kind == TslKind::CHARA) {
        p.Add(object->chara.position);
    }
    p.y += LoadShared(h.mapOffset[1]);
    const TslDx8Texture* icon = &overlayTextures[mode == EditMode::Link ? Overlay::Link : Overlay::Transformation];
    const D3DCOLOR colour = HeaderColour(h.iconColor);
    for (const float turnX : {-h.focusAngleV, 180.0f - h.focusAngleV})
        TslDx8_Overlay_Draw(p.x, p.y, p.z, turnX, h.focusAngleH, 0, s, s, s, kHalfPicture, kHalfPicture, colour, icon);
}
