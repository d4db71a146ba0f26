// Object drawers: textured quads, meshes, characters and the blink boxes that stand in for BLOCKING meshes and
// characters while the editor's blink is on; the flash and the far-object colour effect.

#include "TslDx8Map.h"

#include "TslDx8MapInternal.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace {

using tslmap::LoadShared;
using tslmap::Scaled255;

// Bits of the header's displayFlags, one per drawer: while a kind's bit is clear, nothing of that
// kind is drawn.
constexpr uint32_t kShowQuads = 0x1, kShowMeshes = 0x2, kShowCharas = 0x4;
// Top bit of displayFlags: when set, BLOCKING objects are drawn as solid blink-colour shapes
// instead of their normal look, on frames where blinkCount is non-zero.
constexpr uint32_t kBlinkBlocking = 0x80000000u;
constexpr D3DCOLOR kObjectAmbient = 0xff3c3c3c;

// All three must hold: the header's blink bit, the object's BLOCKING flag and a non-zero blink
// count, so moving blinkCount between zero and non-zero makes the boxes appear and vanish.
bool BlinkShows(const TslMapHeader& h, uint32_t flags, int32_t blinkCount)
{
    return (h.displayFlags & kBlinkBlocking) && (flags & TslFlag::BLOCKING) && blinkCount != 0;
}

// Reorders the stored R, G, B, A bytes into D3DCOLOR's A, R, G, B packing, e.g. {255, 0, 0, 128}
// becomes 0x80ff0000.
D3DCOLOR BlinkColour(const TslMapHeader& h)
{
    const uint8_t* c = h.blinkColor;   // R, G, B, A
    return D3DCOLOR_ARGB(c[3], c[0], c[1], c[2]);
}

// Steps t of the far-object colour effect for a cell at pos: (x^2 + z^2 - (blockSize x effectStart)^2) /
// blockSize^2 when positive, else 0. Only the cell's position counts, not the object's own.
int64_t EffectSteps(const TslMapHeader& h, uint32_t flags, TslPos pos)
{
    // The blockSize test also keeps the division below from dividing by zero.
    if (!(flags & TslFlag::COLOR_EFFECT) || h.effectStart == 0 || h.blockSize == 0) return 0;
    // Worked example: blockSize 100 and effectStart 2 give start 200; a cell at x 300, z 400 gives
    // 90000 + 160000 - 40000 = 210000, and 210000 / 10000 = 21 steps, with integer division
    // truncating; coordinates are widened to 64 bits before squaring.
    const int64_t size = h.blockSize, start = size * h.effectStart;
    const int64_t far = int64_t{pos.x} * pos.x + int64_t{pos.z} * pos.z - start * start;
    return far > 0 ? far / (size * size) : 0;
}

// The rotation an object is drawn with: its running angle with ROTATION, else its fixed one.
void DrawnAngles(uint32_t flags, const int16_t (&angle)[3], const int16_t (&curAngle)[3], int32_t (&out)[3])
{
    for (int a = 0; a < 3; ++a) out[a] = flags & TslFlag::ROTATION ? LoadShared(curAngle[a]) : angle[a];
}

// Whole degrees of a camera angle, truncated toward zero.
int32_t WholeDegrees(float angle)
{
    // NaN maps to 0, and the clamp keeps the float inside int32 range so the cast is defined;
    // -45.7 gives -45.
    if (std::isnan(angle)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(angle), -2.0e9f, 2.0e9f));
}

// Quad corners 1 to 4 by imageAngle (any other angle keeps the stored order), then IMAGE_FLIP.
void QuadCorners(const TslTextureBody& quad, uint32_t flags, D3DXVECTOR3 (&out)[4])
{
    // Row r lists, for each output corner, which stored corner it takes; at 90 degrees the output
    // is stored corners 2, 0, 3, 1, and at 180 the order is reversed.
    static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};
    // Any angle other than exactly 90, 180 or 270, such as 0 or 45, selects row 0.
    const int row = quad.imageAngle == 90 ? 1 : quad.imageAngle == 180 ? 2 : quad.imageAngle == 270 ? 3 : 0;
    for (int c = 0; c < 4; ++c) {
        const int16_t (&v)[3] = quad.corners[kOrder[row][c]];
        out[c] = D3DXVECTOR3(v[0], v[1], v[2]);
    }
    // The flip swaps corners 1 with 2 and 3 with 4, after the rotation reordering, so it acts on
    // the rotated corners.
    if (flags & TslFlag::IMAGE_FLIP) {
        std::swap(out[0], out[1]);
        std::swap(out[2], out[3]);
    }
}

// Corner signs of the six faces of a blink box, corners 1 to 4: bottom, front (+z), back, left, right, top.
constexpr int8_t kBoxFaces[6][4][3] = {
    {{-1, -1, +1}, {+1, -1, +1}, {-1, -1, -1}, {+1, -1, -1}},
    {{-1, +1, +1}, {+1, +1, +1}, {-1, -1, +1}, {+1, -1, +1}},
    {{+1, +1, -1}, {-1, +1, -1}, {+1, -1, -1}, {-1, -1, -1}},
    {{-1, +1, -1}, {-1, +1, +1}, {-1, -1, -1}, {-1, -1, +1}},
    {{+1, +1, +1}, {+1, +1, -1}, {+1, -1, +1}, {+1, -1, -1}},
    {{-1, +1, -1}, {+1, +1, -1}, {-1, +1, +1}, {+1, +1, +1}},
};

}  // namespace

// Sets the render state and world transform first, then draws one of three ways: a blink quad, an
// untextured colour quad for COLOR_ONLY, or the textured quad.
void TslDx8Map::TslDx8_Map_DrawTexture(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    if (!device || !doc || !object) return;
    const TslMapHeader& h = doc->header;
    if (!(h.displayFlags & kShowQuads)) return;
    const TslTextureBody& quad = object->texture;
    const uint32_t flags = object->flags;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, flags & TslFlag::FILTER_LINEAR ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);

    D3DXVECTOR3 c[4];
    QuadCorners(quad, flags, c);
    int32_t turn[3];
    DrawnAngles(flags, quad.angle, quad.curAngle, turn);
    float face[3] = {0, 0, 0};
    // Billboard face angles: X is 90 (0 with BILLBOARD_BOTTOM) minus the whole degrees of
    // focusAngleV, Y is the whole degrees of focusAngleH; focusAngleV 30.9 gives X = 60.
    if (flags & TslFlag::BILLBOARD) {
        face[0] = static_cast<float>((flags & TslFlag::BILLBOARD_BOTTOM ? 0 : 90) - WholeDegrees(h.focusAngleV));
        face[1] = static_cast<float>(WholeDegrees(h.focusAngleH));
    }
    const auto f = [](double v) { return static_cast<float>(v); };
    // The translation is the cell position plus the quad's offset, summed before conversion to
    // float.
    TslDx8_World_Set(f(quad.scale[0]), f(quad.scale[1]), f(quad.scale[2]), f(turn[0]), f(turn[1]), f(turn[2]), 0, 0,
                     0, 1, 1, 1, face[0], face[1], face[2], f(pos.x + quad.offset[0]), f(pos.y + quad.offset[1]),
                     f(pos.z + quad.offset[2]));

    if (BlinkShows(h, flags, blinkCount.load(std::memory_order_relaxed))) {
        // With blending off the blink quad replaces what is behind it, and the return skips the
        // colour effect and the texture lookup.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        TslDx8_Quad_Draw(c[0], c[1], c[2], c[3], BlinkColour(h));
        return;
    }

    // The colour is a signed offset on the texture under ADDSIGNED: 128 (alpha 255) leaves it as it is.
    int32_t channel[4];
    // Each channel sums a base (128 for R, G, B, 255 for alpha), the scaled diffuse, the scaled
    // shines on R, G, B only while flashing, and the effect steps times that channel's
    // coefficient; ColourByte turns the sum into the byte.
    const int64_t steps = EffectSteps(h, flags, pos);
    const bool flash = flashPhase.load(std::memory_order_relaxed) != 0 && object->shines != 0.0;
    for (int k = 0; k < 4; ++k) {
        double sum = Scaled255(quad.diffuse[k]) + (k == 3 ? 255 : 128);
        if (flash && k < 3) sum += Scaled255(object->shines);
        if (steps != 0) sum += Scaled255(static_cast<double>(steps) * h.effectCoef[k]);
        channel[k] = tslmap::ColourByte(sum);
    }
    const D3DCOLOR colour = D3DCOLOR_ARGB(channel[3], channel[0], channel[1], channel[2]);

    // COLOR_ONLY quads never look up a texture, so their textureNo is not range-checked.
    if (flags & TslFlag::COLOR_ONLY) {
        TslDx8_Quad_Draw(c[0], c[1], c[2], c[3], colour);
        return;
    }
    // A textureNo outside 0 to textureCount - 1 draws nothing, though the state and transform have
    // already been set.
    if (quad.textureNo < 0 || quad.textureNo >= h.textureCount) return;
    const TslDx8Texture* slot = tslmap::TextureSlot(*doc, quad.textureNo);
    if (!slot) return;   // textures not loaded
    TslDx8_TexQuad_Draw(c[0], c[1], c[2], c[3], colour, flags & TslFlag::IMAGE_MIRROR ? 1 : 0, slot);
}

void TslDx8Map::TslDx8_Map_DrawMesh(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    if (!device || !doc || !object) return;
    const TslMapHeader& h = doc->header;
    const TslMeshBody& mesh = object->mesh;
    // Unlike the quad drawer, the range and show-bit checks come before any state change.
    if (mesh.meshNo < 0 || mesh.meshNo >= h.meshCount || !(h.displayFlags & kShowMeshes)) return;
    // Ambient and MODULATE are set before the blink test, so DrawMeshBox is reached with them
    // already set.
    device->SetRenderState(D3DRS_AMBIENT, kObjectAmbient);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    if (BlinkShows(h, object->flags, blinkCount.load(std::memory_order_relaxed))) {
        TslDx8_Map_DrawMeshBox(doc, object, pos);
        return;
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);

    // Unlike the quad colour, the mesh diffuse is not scaled to bytes, and flash and effect are
    // added to all four channels, alpha included.
    const double flash = flashPhase.load(std::memory_order_relaxed) ? static_cast<float>(object->shines) : 0.0f;
    const double steps = static_cast<double>(EffectSteps(h, object->flags, pos));
    double diffuse[4];
    for (int k = 0; k < 4; ++k) diffuse[k] = flash + mesh.diffuse[k] + steps * h.effectCoef[k];
    int32_t turn[3];
    DrawnAngles(object->flags, mesh.angle, mesh.curAngle, turn);
    // The cell position and the mesh's own position go in as separate arguments rather than being
    // summed here.
    TslDx8_Mesh_Draw(tslmap::MeshSlot(*doc, mesh.meshNo), mesh.ambient[0], mesh.ambient[1], mesh.ambient[2],
                     mesh.ambient[3], diffuse[0], diffuse[1], diffuse[2], diffuse[3], mesh.scale[0], mesh.scale[1],
                     mesh.scale[2], pos.x, pos.y, pos.z, turn[0], turn[1], turn[2], 1, 1, 1, mesh.position[0],
                     mesh.position[1], mesh.position[2], 0, 0, 0);
}

void TslDx8Map::TslDx8_Map_DrawChara(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    if (!device || !doc || !object) return;
    const TslMapHeader& h = doc->header;
    TslCharaBody& body = object->chara;
    if (body.charaNo < 0 || body.charaNo >= h.charaCount || !(h.displayFlags & kShowCharas)) return;
    if (BlinkShows(h, object->flags, blinkCount.load(std::memory_order_relaxed))) {
        TslDx8_Map_DrawCharaBox(doc, object, pos);
        return;
    }
    const double flash = flashPhase.load(std::memory_order_relaxed) ? static_cast<float>(object->shines) : 0.0f;
    const double steps = static_cast<double>(EffectSteps(h, object->flags, pos));

    // One instance serves every object of its character record: motion, frame and placement come from the object.
    TslDx8CharaInstance* inst = tslmap::CharaSlot(*doc, body.charaNo);
    if (!inst) return;
    // Cleared first so that a motion that cannot be found leaves the shared instance marked not
    // drawable.
    inst->drawable = 0;
    // The name is searched within the field's size; a negative result means no such motion, and
    // nothing is drawn.
    const int32_t motion = tslmap::FindMotion(*inst, body.motionName, sizeof body.motionName);
    if (motion < 0) return;
    const int32_t count = inst->motions[motion].frameCount;
    inst->curMotion = motion;
    inst->curFrameCount = count;
    int16_t stored = LoadShared(body.frame);
    const int16_t frame = tslmap::FrameInMotion(stored, count, object->flags);
    if (frame != stored)   // written back unless the tick has stepped it meanwhile (into the motion)
        std::atomic_ref<int16_t>(body.frame).compare_exchange_strong(stored, frame, std::memory_order_relaxed);
    inst->curFrame = frame;
    inst->drawable = 1;
    int32_t turn[3];
    DrawnAngles(object->flags, body.angle, body.curAngle, turn);
    for (int a = 0; a < 3; ++a) {
        inst->instScale[a] = body.scale[a];
        inst->instRotation[a] = turn[a];
    }
    // The instance position is the cell position plus the body's offset, summed here.
    inst->instPosition[0] = pos.x + body.position[0];
    inst->instPosition[1] = pos.y + body.position[1];
    inst->instPosition[2] = pos.z + body.position[2];
    // Per channel, the offset is flash plus effect steps times the coefficient plus the body's
    // diffuse, alpha included.
    TslDx8_Chara_DrawOffset(inst, body.ambient[0], body.ambient[1], body.ambient[2], body.ambient[3],
                            flash + steps * h.effectCoef[0] + body.diffuse[0],
                            flash + steps * h.effectCoef[1] + body.diffuse[1],
                            flash + steps * h.effectCoef[2] + body.diffuse[2],
                            flash + steps * h.effectCoef[3] + body.diffuse[3]);
}

void TslDx8Map::TslDx8_Map_DrawMeshBox(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    if (!device || !doc || !object) return;
    const TslMeshBody& mesh = object->mesh;
    DrawBox(doc->header, pos, mesh.position, mesh.blockingCentre, mesh.blockingSize);
}

void TslDx8Map::TslDx8_Map_DrawCharaBox(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos)
{
    if (!device || !doc || !object) return;
    // DrawMesh sets these before calling DrawMeshBox; DrawChara does not, so they are set here.
    device->SetRenderState(D3DRS_AMBIENT, kObjectAmbient);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    const TslCharaBody& body = object->chara;
    DrawBox(doc->header, pos, body.position, body.blockingCentre, body.blockingSize);
}

// Draws the six faces of kBoxFaces as quads in the blink colour, with lighting and blending off.
void TslDx8Map::DrawBox(const TslMapHeader& h, TslPos pos, const int16_t (&position)[3], const int16_t (&centre)[3],
                        const int16_t (&size)[3])
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The box centre is the cell position plus the object's position plus its blocking centre.
    const int32_t at[3] = {pos.x + position[0] + centre[0], pos.y + position[1] + centre[1],
                           pos.z + position[2] + centre[2]};
    // Integer halving: a size of 5 gives a half of 2, so a box centred at 10 spans 8 to 12 and odd
    // sizes lose one unit.
    const int32_t half[3] = {size[0] / 2, size[1] / 2, size[2] / 2};
    const D3DCOLOR colour = BlinkColour(h);
    for (const auto& face : kBoxFaces) {
        D3DXVECTOR3 c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = D3DXVECTOR3(static_cast<float>(at[0] + face[k][0] * half[0]),
                               static_cast<float>(at[1] + face[k][1] * half[1]),
                               static_cast<float>(at[2] + face[k][2] * half[2]));
        TslDx8_Quad_Draw(c[0], c[1], c[2], c[3], colour);
    }
}
