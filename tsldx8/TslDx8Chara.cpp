// Character layer: character instances loaded from character files, their part meshes, motions and frames.

#include "TslDx8Chara.h"

#include "Cp932.h"

#include <new>
#include <string>

namespace {

// Ambient render state that DrawOffset sets once its checks pass, and leaves set for later draws.
constexpr D3DCOLOR kCharaAmbient = 0xff3c3c3c;

// The motion curMotion names, or none when it lies outside the motion table.
const MrlMotion* SelectedMotion(const TslDx8CharaInstance& inst)
{
    // A null table or a curMotion outside 0..motionCount-1 gives none, so no caller indexes past
    // the motion table.
    if (!inst.motions || inst.curMotion < 0 || inst.curMotion >= inst.header.motionCount) return nullptr;
    return &inst.motions[inst.curMotion];
}

// The current frame of the selected motion, or none.
const MrlFrame* CurrentFrame(const TslDx8CharaInstance& inst)
{
    const MrlMotion* motion = SelectedMotion(inst);
    // The frame is checked against the motion's own frameCount, not curFrameCount, which is only a
    // copy taken when the motion was selected.
    if (!motion || !motion->frames || inst.curFrame < 0 || inst.curFrame >= motion->frameCount) return nullptr;
    return &motion->frames[inst.curFrame];
}

// The selected motion of a drawable instance, or none: stepping needs both.
const MrlMotion* SteppableMotion(const TslDx8CharaInstance* inst)
{
    // A null or non-drawable instance gives none, so MotionNext and MotionPrev return false
    // without touching curFrame.
    return inst && inst->drawable ? SelectedMotion(*inst) : nullptr;
}

}  // namespace

TslDx8Chara::TslDx8Chara() = default;

TslDx8Chara::~TslDx8Chara() = default;

void TslDx8Chara::TslDx8_Chara_Init(TslDx8CharaInstance* inst)
{
    if (!inst) return;
    // Mrl_Func_ObjectInit resets the MrlChara part, and the fields below are this layer's own.
    // partMeshes is only set to null here, so an instance still holding meshes must go through
    // Delete first.
    Mrl_Func_ObjectInit(inst);
    inst->partMeshes = nullptr;
    // Identity placement: scale 1 on each axis, the origin, and no rotation.
    for (int i = 0; i < 3; ++i) {
        inst->instScale[i] = 1.0;
        inst->instPosition[i] = 0.0;
        inst->instRotation[i] = 0;
    }
    inst->curFrameCount = 0;
    inst->curMotion = 0;
    inst->curFrame = 0;
    inst->drawable = 0;
}

int TslDx8Chara::TslDx8_Chara_Load(TslDx8CharaInstance* inst, const char* path, const char* userCode)
{
    if (!inst) return -1;
    inst->drawable = 0;
    // Delete and then Init release the old meshes and character before the new file is read, and
    // restore scale, placement, motion 0 and frame 0.
    TslDx8_Chara_Delete(inst);
    TslDx8_Chara_Init(inst);
    const int result = Mrl_Func_Load(inst, path, userCode);
    if (result != 0) return result;   // the instance stays empty
    // This returns before drawable is set. MotionSet looks only at the motions, so it can still
    // make such an instance drawable later.
    if (!TslDx8_Chara_LoadMeshes(inst)) return -4;
    inst->drawable = 1;               // motion 0, frame 0
    return 0;
}

void TslDx8Chara::TslDx8_Chara_Delete(TslDx8CharaInstance* inst)
{
    if (!inst) return;
    inst->drawable = 0;
    TslDx8_Chara_ReleaseMeshes(inst);
    Mrl_Func_Delete(inst);
}

bool TslDx8Chara::TslDx8_Chara_Copy(TslDx8CharaInstance* dst, const TslDx8CharaInstance* src)
{
    if (!dst || !src || dst == src) return true;   // a copy onto itself would delete its own source
    // dst is released before the copy because ReleaseMeshes loops over header.meshCount, which
    // must still be dst's old count and not src's.
    TslDx8_Chara_Delete(dst);
    Mrl_Func_Copy(dst, src);
    // Meshes are reloaded from the file names in the copied mesh records, not taken from src's
    // slots. A failure only leaves that slot empty.
    TslDx8_Chara_LoadMeshes(dst);
    for (int i = 0; i < 3; ++i) {
        dst->instPosition[i] = src->instPosition[i];
        dst->instRotation[i] = src->instRotation[i];
    }
    // Because drawable stays 0, Draw and the step functions refuse dst until MotionSet runs, and
    // MotionSet resets curFrame to 0.
    dst->curFrameCount = src->curFrameCount;
    dst->curMotion = src->curMotion;
    dst->curFrame = src->curFrame;
    return true;   // instScale stays dst's, drawable stays 0
}

bool TslDx8Chara::TslDx8_Chara_LoadMeshes(TslDx8CharaInstance* inst)
{
    if (!inst) return false;
    // Earlier slots are released first, so calling this again does not leave an old array behind.
    TslDx8_Chara_ReleaseMeshes(inst);
    const int count = inst->header.meshCount;
    // With no records or no record table, partMeshes stays null and DrawOffset then skips every
    // part.
    if (count == 0 || !inst->meshes) return true;
    // The trailing () value-initialises every slot before any load runs.
    inst->partMeshes = new (std::nothrow) TslDx8Mesh[count]();
    if (!inst->partMeshes) return false;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const MrlMeshEntry& entry = inst->meshes[i];
        // fileName is a fixed-size field. FieldLength bounds the copy by the field size, so the
        // name passed on is terminated even when the field is not.
        const std::string name(entry.fileName, plat::FieldLength(entry.fileName, sizeof entry.fileName));
        if (!TslDx8_Mesh_Load(name.c_str(), &inst->partMeshes[i])) {
            // The failed slot is released at once and the loop goes on, so one bad file does not
            // stop the later records.
            TslDx8_Mesh_Release(&inst->partMeshes[i]);
            all = false;
        }
    }
    return all;
}

void TslDx8Chara::TslDx8_Chara_ReleaseMeshes(TslDx8CharaInstance* inst)
{
    if (!inst || !inst->partMeshes) return;
    // This loops over header.meshCount, so that count must still describe the array LoadMeshes
    // allocated.
    for (int i = 0; i < inst->header.meshCount; ++i) TslDx8_Mesh_Release(&inst->partMeshes[i]);
    delete[] inst->partMeshes;
    inst->partMeshes = nullptr;
}

bool TslDx8Chara::TslDx8_Chara_MotionSet(TslDx8CharaInstance* inst, const char* name)
{
    if (!inst) return false;
    // drawable is cleared before the search, so a null or unmatched name stops the instance
    // drawing even if another motion was playing.
    inst->drawable = 0;
    if (!name || !inst->motions) return false;
    for (int i = 0; i < inst->header.motionCount; ++i) {
        if (!plat::SameFieldText(inst->motions[i].name, sizeof inst->motions[i].name, name)) continue;
        inst->curMotion = i;
        // curFrameCount is a snapshot. Stepping and drawing read motion->frameCount instead.
        inst->curFrameCount = inst->motions[i].frameCount;
        inst->curFrame = 0;
        inst->drawable = 1;
        return true;
    }
    return false;
}

bool TslDx8Chara::TslDx8_Chara_MotionNext(TslDx8CharaInstance* inst)
{
    const MrlMotion* motion = SteppableMotion(inst);
    if (!motion) return false;
    const int count = motion->frameCount;
    // The frame is incremented first and then wrapped. With 4 frames, 2 -> 3 returns true and 3 ->
    // 4 wraps to 0 and returns false. With 1 frame, every step returns true.
    if (++inst->curFrame >= count) inst->curFrame = 0;
    return inst->curFrame >= count - 1;
}

bool TslDx8Chara::TslDx8_Chara_MotionPrev(TslDx8CharaInstance* inst)
{
    const MrlMotion* motion = SteppableMotion(inst);
    if (!motion) return false;
    // With 4 frames, 0 wraps to 3 and returns false, and 1 -> 0 returns true.
    inst->curFrame = inst->curFrame == 0 ? motion->frameCount - 1 : inst->curFrame - 1;
    return inst->curFrame == 0;
}

bool TslDx8Chara::TslDx8_Chara_FrameIs(const TslDx8CharaInstance* inst, const char* label)
{
    if (!inst || !label) return false;
    const MrlFrame* frame = CurrentFrame(*inst);
    // A bad motion or frame index has no current frame, and that gives false.
    return frame && plat::SameFieldText(frame->label, sizeof frame->label, label);
}

bool TslDx8Chara::TslDx8_Chara_Draw(TslDx8CharaInstance* inst)
{
    return TslDx8_Chara_DrawOffset(inst, 0, 0, 0, 0, 0, 0, 0, 0);
}

bool TslDx8Chara::TslDx8_Chara_DrawOffset(TslDx8CharaInstance* inst, double a0, double a1, double a2, double a3,
                                          double d0, double d1, double d2, double d3)
{
    // These checks run before any render state is touched, so a refused draw leaves the device as
    // it was.
    if (!device || !inst || !inst->drawable || inst->header.meshCount == 0) return false;
    const MrlFrame* frame = CurrentFrame(*inst);
    if (!frame || frame->partCount == 0 || !frame->parts) return false;

    device->SetRenderState(D3DRS_AMBIENT, kCharaAmbient);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int i = 0; i < frame->partCount; ++i) {
        const MrlPart& p = frame->parts[i];
        // A part with no slot array or an out-of-range meshIndex is skipped on its own. The rest
        // of the frame still draws and the result stays true.
        if (!inst->partMeshes || p.meshIndex < 0 || p.meshIndex >= inst->header.meshCount) continue;
        // Each offset adds to the part's colour and the sum is added to every material: a0 0.1
        // plus part ambient[0] 0.2 raises each material's ambient red by 0.3. The part transform
        // is applied before the instance transform.
        TslDx8_Mesh_Draw(&inst->partMeshes[p.meshIndex], a0 + p.ambient[0], a1 + p.ambient[1], a2 + p.ambient[2],
                         a3 + p.ambient[3], d0 + p.diffuse[0], d1 + p.diffuse[1], d2 + p.diffuse[2],
                         d3 + p.diffuse[3], p.scale[0], p.scale[1], p.scale[2], p.position[0], p.position[1],
                         p.position[2], p.rotation[0], p.rotation[1], p.rotation[2], inst->instScale[0],
                         inst->instScale[1], inst->instScale[2], inst->instPosition[0], inst->instPosition[1],
                         inst->instPosition[2], inst->instRotation[0], inst->instRotation[1],
                         inst->instRotation[2]);
    }
    return true;
}
