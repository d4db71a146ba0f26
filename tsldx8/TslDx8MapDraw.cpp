// Field drawing: the frame set-up, the walk over the visible block window, the deferred pass through the depth sort
// buffer; the camera and the background panels.

#include "TslDx8Map.h"

#include "TslDx8MapInternal.h"

#include "Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

#if !defined(TSLDX8_HIDE_SELECTION)
#error "TSLDX8_HIDE_SELECTION is not set: build through TslDx8Editor or TslDx8Sample"
#endif
// The editor's build hides the selected object of the current block while the blink is off in edit modes 2 and
// above; the sample viewer's draws every object.
constexpr bool kHidesSelection = TSLDX8_HIDE_SELECTION != 0;

constexpr float kDegreesToRadians = 0.017453292f;
// The background turns its angle into radians as kTwoPi x angle / 360 rather than with
// kDegreesToRadians, so its rounding can differ slightly from the camera's.
constexpr float kTwoPi = 6.2831855f;             // single precision
// Bit of bgFlags that selects linear magnification for the background panels; when it is clear
// they are point-sampled.
constexpr uint32_t kBgFilterLinear = 0x1000;
// Width of one panel along x, in the units of the horizontal angle, and its height above bgPosY.
constexpr float kPanelSize = 45.0f;
// The twelve panels give each of the eight slots one panel, and slots 6, 7, 0 and 1 a second one
// at the far end. Example: n = 2 spans angleH - 45 .. angleH and shows slot 0.
constexpr int kPanelSlot[12] = {6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1};   // panel n shows background slot kPanelSlot[n]

// The texture's stored name ends in the lower-case letters "dds" (compared as stored, case-sensitively).
bool NamesDds(const TslTextureEntry& entry)
{
    const size_t length = plat::FieldLength(entry.fileName, sizeof entry.fileName);
    return length >= 3 && std::memcmp(entry.fileName + length - 3, "dds", 3) == 0;
}

// A NaN component compares unequal to 0 too, so it also sends the object to the deferred pass.
bool AnyNonZero(const double (&values)[4])
{
    return values[0] != 0.0 || values[1] != 0.0 || values[2] != 0.0 || values[3] != 0.0;
}

// A background colour byte: trunc(value x 255) + bias, clamped.
int BiasedChannel(double value, int bias)
{
    // Examples: 0.5 with bias 128 gives 127 + 128 = 255; 1.0 gives 383, clamped to 255; -0.6 gives
    // -153 + 128, clamped to 0.
    return tslmap::ColourByte(tslmap::Scaled255(value) + bias);
}

}  // namespace

bool TslDx8Map::TslDx8_Map_Draw(TslDx8MapRecord* doc)
{
    // Without a device or document nothing is set up, but the answer is still true.
    if (!device || !doc) return true;
    SetModulateAndBlend();
    // Emptied before the walk: otherwise the previous frame's deferred entries would be drawn
    // again.
    TslDx8_SortBuf_Clear();
    TslDx8_World_Reset();
    TslDx8_Map_DrawBackground(doc);
    // An unloaded document still gets its background panels.
    if (!doc->loaded) return true;

    const TslMapHeader& h = doc->header;
    // Same order that TslDx8_SortBuf_Insert expects: vertical, horizontal, distance.
    const float camera[3] = {h.focusAngleV, h.focusAngleH, h.focusDistance};
    const bool hideSelected = kHidesSelection && blinkCount.load(std::memory_order_relaxed) == 0 && h.editMode >= 2;
    const int32_t selected = selObject.load(std::memory_order_relaxed);
    // The focus point is read once, like the current block: the editor's cursor stepping moves it meanwhile.
    const int16_t offset[3] = {tslmap::LoadShared(h.mapOffset[0]), tslmap::LoadShared(h.mapOffset[1]),
                               tslmap::LoadShared(h.mapOffset[2])};
    tslmap::ForEachVisibleObject(*doc, [&](TslBlockObject& object, int32_t i, int32_t j, int32_t k) {
        // Window row 0 and column 0 is the current block, and k is the object's index in it.
        if (hideSelected && i == 0 && j == 0 && k == selected) return;
        // Example: blockSize 32, offset[0] 10, j = -1 gives x = -42. The row gives z the same way.
        const TslPos pos{static_cast<int16_t>(j * h.blockSize - offset[0]), offset[1],
                         static_cast<int16_t>(i * h.blockSize - offset[2])};
        DrawOrDefer(doc, &object, pos, camera);
    });

    // sortBuf.order holds the draw order of the entries. The world is reset for each entry because
    // every drawer sets its own world and restores none.
    for (int32_t n = 0; n < sortBuf.count; ++n) {
        const TslSortEntry& entry = sortBuf.entries[sortBuf.order[n]];
        TslDx8_World_Reset();
        DrawObject(doc, entry.object, entry.pos);
    }
    TslDx8_World_Reset();
    return true;
}

void TslDx8Map::DrawOrDefer(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos, const float* camera)
{
    // An object is drawn only when both ENABLE and DISPLAY are set.
    constexpr uint32_t kShown = TslFlag::ENABLE | TslFlag::DISPLAY;
    const uint32_t flags = object->flags;
    if ((flags & kShown) != kShown) return;
    TslDx8_World_Reset();

    const TslMapHeader& h = doc->header;
    // The wave is added before the height test, so it can move a WATER object out of range.
    if (flags & TslFlag::WATER) pos.y = static_cast<int16_t>(pos.y + waveHeight.load(std::memory_order_relaxed));
    // Worked in int32 so the product cannot overflow 16 bits. Example: dispBlocks[1] 2, blockSize
    // 32 gives ±64, so an object at height 70 is skipped.
    const int32_t heightLimit = int32_t{h.dispBlocks[1]} * h.blockSize;
    const auto inRange = [&](int32_t height) { return height >= -heightLimit && height <= heightLimit; };

    bool deferred = false;
    switch (object->kind) {
    case TslKind::TEXTURE: {
        const TslTextureBody& quad = object->texture;
        if (!inRange(pos.y + quad.offset[1])) return;
        // A non-zero alpha in diffuse makes the quad translucent, so it is deferred.
        deferred = quad.diffuse[3] != 0.0;
        if (!(flags & TslFlag::COLOR_ONLY)) {
            const TslDx8Texture* slot = tslmap::TextureSlot(*doc, quad.textureNo);
            // The header's count is checked as well as the slot, because the slot array keeps the
            // table's length from load time. The check also guards the textures[] read below.
            if (quad.textureNo >= h.textureCount || !slot || !slot->texture) return;
            deferred = deferred || NamesDds(doc->textures[quad.textureNo]);
        }
        break;
    }
    case TslKind::MESH:
        // Meshes and characters are skipped while their table is empty; the height test uses the
        // object's own position[1].
        if (h.meshCount <= 0 || !inRange(pos.y + object->mesh.position[1])) return;
        deferred = AnyNonZero(object->mesh.diffuse);
        break;
    case TslKind::CHARA:
        if (h.charaCount <= 0 || !inRange(pos.y + object->chara.position[1])) return;
        deferred = AnyNonZero(object->chara.diffuse);
        break;
    // Kinds other than these three are never drawn.
    default:
        return;
    }
    if (deferred)
        TslDx8_SortBuf_Insert(camera, object, pos);   // a full buffer drops the object for this frame
    else
        DrawObject(doc, object, pos);
}

void TslDx8Map::DrawObject(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    switch (object->kind) {
    case TslKind::TEXTURE: TslDx8_Map_DrawTexture(doc, object, pos); break;
    case TslKind::MESH: TslDx8_Map_DrawMesh(doc, object, pos); break;
    case TslKind::CHARA: TslDx8_Map_DrawChara(doc, object, pos); break;
    default: break;
    }
}

// ---- Camera ----

bool TslDx8Map::TslDx8_Map_SetCamera(const TslDx8MapRecord* doc)
{
    // Without a document eye is left unchanged.
    if (!doc) return false;
    const TslMapHeader& h = doc->header;
    const float a = h.focusAngleV * kDegreesToRadians, b = h.focusAngleH * kDegreesToRadians;
    const float d = h.focusDistance;
    // Example: V 0, H 0, d 100 gives eye (0, 0, 100); V 90 puts the eye above the focus point.
    eye[0] = static_cast<float>(std::cos(double{a}) * std::sin(double{b}) * d);
    eye[1] = static_cast<float>(std::sin(double{a}) * d);
    eye[2] = static_cast<float>(std::cos(double{a}) * std::cos(double{b}) * d);
    // The answer is that of SetViewFromEye.
    return SetViewFromEye();
}

void TslDx8Map::TslDx8_Map_FocusMove(TslDx8MapRecord* doc, uint8_t absolute, float angleV, float angleH,
                                     float distance)
{
    if (!doc) return;
    // The map library changes the header first, so the view is rebuilt from the moved camera.
    Tsl_Func_FocusMove(doc, absolute, angleV, angleH, distance);
    TslDx8_Map_SetCamera(doc);
}

// ---- Background panels ----

void TslDx8Map::TslDx8_Map_DrawBackground(const TslDx8MapRecord* doc)
{
    if (!device || !doc) return;
    const TslMapHeader& h = doc->header;
    // Lighting is off, so panels show their vertex colour modulated with the texture.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, h.bgFlags & kBgFilterLinear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);

    const float angleH = h.focusAngleH, angleV = h.focusAngleV, d = h.focusDistance;
    const float a = kTwoPi * angleH / 360.0f;
    const double reach = double{d} * h.bgSizeCoef;
    // The x and z passed are the eye's horizontal direction, negated and scaled by distance x
    // bgSizeCoef. The world is set even when no panel follows.
    TslDx8_World_Set(d, d, d, -angleV, angleH, 0, static_cast<float>(-std::sin(double{a}) * reach), 0,
                     static_cast<float>(-std::cos(double{a}) * reach), 1, 1, 1, 0, 0, 0, 0, 0, 0);
    if (h.textureCount <= 0) return;

    // Alpha is biased by 255 and the colours by 128: a zero bgDiffuse gives opaque mid-grey.
    const D3DCOLOR colour = D3DCOLOR_ARGB(BiasedChannel(h.bgDiffuse[3], 255), BiasedChannel(h.bgDiffuse[0], 128),
                                          BiasedChannel(h.bgDiffuse[1], 128), BiasedChannel(h.bgDiffuse[2], 128));
    const float bottom = h.bgPosY, top = bottom + kPanelSize;
    for (int n = 0; n < 12; ++n) {
        const int slot = kPanelSlot[n];
        const int16_t textureNo = h.bgTexNo[slot];
        // Example: bgTexEnable 0x05 draws only the panels of slots 0 and 2.
        if (!(h.bgTexEnable >> slot & 1u) || textureNo < 0 || textureNo >= h.textureCount) continue;
        const float left = angleH - kPanelSize * static_cast<float>(n - 1);
        const float right = angleH - kPanelSize * static_cast<float>(n - 2);
        TslDx8_TexQuad_Draw(D3DXVECTOR3(left, top, 0), D3DXVECTOR3(right, top, 0), D3DXVECTOR3(left, bottom, 0),
                            D3DXVECTOR3(right, bottom, 0), colour, 0, tslmap::TextureSlot(*doc, textureNo));
    }
}
