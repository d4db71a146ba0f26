// Animation tick: flash phase, water wave, rotations and character frames of the visible window.

#include "TslDx8Map.h"

#include "TslDx8MapInternal.h"

#include <algorithm>
#include <cmath>

namespace {

using tslmap::LoadShared;
using tslmap::StoreShared;

// Phase of the water wave, one for the whole program: opening another map does not reset it. UI thread only.
double g_wavePhase = 0.0;

// Phase step per tick by waterDelay: 2, then 1/n to four decimals (a larger index is a slower wave).
constexpr double kWaveStep[21] = {2.0,    1.0,    0.5,    0.3333, 0.25,   0.2,    0.1667, 0.1429, 0.125,  0.1111, 0.1,
                                  0.0909, 0.0833, 0.0769, 0.0714, 0.0667, 0.0625, 0.0588, 0.0556, 0.0526, 0.05};
constexpr double kTwoPiSingle = 6.2831854820251465;   // two pi in single precision, carried as a double

int16_t NextWaveHeight(int16_t waterLevel, int16_t waterDelay)
{
    if (waterLevel == 0) return 0;
    g_wavePhase += kWaveStep[waterDelay];
    if (g_wavePhase >= waterLevel) g_wavePhase = 0.0;
    if (g_wavePhase == 0.0) return 0;
    return static_cast<int16_t>(std::trunc(std::sin(kTwoPiSingle * g_wavePhase / waterLevel) * waterLevel));
}

// curAngle += angle per axis in 16-bit arithmetic; wrap once (a speed beyond 360 can leave 0..359).
void Turn(const int16_t (&angle)[3], int16_t (&curAngle)[3], bool wrapOnce)
{
    for (int a = 0; a < 3; ++a) {
        int16_t next = static_cast<int16_t>(LoadShared(curAngle[a]) + angle[a]);
        if (wrapOnce && angle[a] >= 0 && next >= 360) next = static_cast<int16_t>(next - 360);
        if (wrapOnce && angle[a] < 0 && next < 0) next = static_cast<int16_t>(next + 360);
        StoreShared(curAngle[a], next);
    }
}

// The wait, rotation and frame step of a character object.
void AnimateChara(TslDx8MapRecord& doc, TslBlockObject& object)
{
    TslCharaBody& body = object.chara;
    if (body.charaNo < 0 || body.charaNo >= doc.header.charaCount) return;
    if (body.slow != 0) {   // advances on every (slow + 1)-th tick
        if (body.slowCount != 0) {
            --body.slowCount;
            return;
        }
        body.slowCount = static_cast<int16_t>(body.slow);
    }
    if (object.flags & TslFlag::ROTATION) Turn(body.angle, body.curAngle, true);
    const TslDx8CharaInstance* inst = tslmap::CharaSlot(doc, body.charaNo);
    const int32_t motion = inst ? tslmap::FindMotion(*inst, body.motionName, sizeof body.motionName) : -1;
    if (motion < 0) return;
    StoreShared(body.frame, tslmap::NextFrame(LoadShared(body.frame), inst->motions[motion].frameCount, object.flags));
}

}  // namespace

void TslDx8Map::TslDx8_Map_Animate(TslDx8MapRecord* doc)
{
    flashPhase.fetch_xor(1, std::memory_order_relaxed);
    if (!doc || !doc->loaded) return;
    TslMapHeader& h = doc->header;
    h.waterDelay = std::clamp<int16_t>(h.waterDelay, 0, 20);
    waveHeight.store(NextWaveHeight(h.waterLevel, h.waterDelay), std::memory_order_relaxed);

    tslmap::ForEachVisibleObject(*doc, [&](TslBlockObject& object, int32_t, int32_t, int32_t) {
        const bool rotates = object.flags & TslFlag::ROTATION;
        switch (object.kind) {
        case TslKind::TEXTURE:
            if (h.textureCount > 0 && rotates) Turn(object.texture.angle, object.texture.curAngle, false);
            break;
        case TslKind::MESH:
            if (h.meshCount > 0 && rotates) Turn(object.mesh.angle, object.mesh.curAngle, true);
            break;
        case TslKind::CHARA: AnimateChara(*doc, object); break;
        default: break;
        }
    });
}
