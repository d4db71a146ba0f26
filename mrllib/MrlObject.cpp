// Character object operations: defaults, free, deep copy, version.

#include "MrlArrays.h"
#include "MrlLib.h"

#include <cstring>

namespace mrl {

namespace {

// Frees are keyed on the counts: a frame whose partCount is 0 has its parts pointer nulled but not
// freed. A motion with no frames, or null frames, is left untouched.
void ReleaseFrames(MrlMotion& motion)
{
    if (motion.frameCount == 0 || !motion.frames) return;
    for (uint16_t f = 0; f < motion.frameCount; ++f) {
        MrlFrame& frame = motion.frames[f];
        if (frame.partCount > 0) std::free(frame.parts);
        frame.parts = nullptr;
    }
    std::free(motion.frames);
    motion.frames = nullptr;
}

bool CopyMeshes(const MrlChara& src, MrlChara& dst)
{
    const uint16_t count = src.header.meshCount;
    if (count == 0) return true;
    dst.meshes = NewArray<MrlMeshEntry>(count);
    if (!dst.meshes) return false;
    // Entries are copied byte for byte, just as the loader reads them straight from the file.
    std::memcpy(dst.meshes, src.meshes, count * sizeof(MrlMeshEntry));
    return true;
}

// Frames of one motion, each without parts yet.
bool CopyFrames(const MrlMotion& src, MrlMotion& dst)
{
    // Each frame gets its count and label, but a null parts pointer, so a failure before CopyParts
    // leaves nothing that ReleaseArrays would free twice.
    if (src.frameCount == 0) return true;
    dst.frames = NewArray<MrlFrame>(src.frameCount);
    if (!dst.frames) return false;
    for (uint16_t f = 0; f < src.frameCount; ++f) {
        MrlFrame& frame = dst.frames[f];
        frame.partCount = src.frames[f].partCount;
        std::memcpy(frame.label, src.frames[f].label, sizeof frame.label);
        frame.parts = nullptr;
    }
    return true;
}

bool CopyParts(const MrlFrame& src, MrlFrame& dst)
{
    if (src.partCount == 0) return true;
    dst.parts = NewArray<MrlPart>(src.partCount);
    if (!dst.parts) return false;
    // Parts are copied whole, one memcpy per frame.
    std::memcpy(dst.parts, src.parts, src.partCount * sizeof(MrlPart));
    return true;
}

// Every motion record first (frames null), so that a failure part-way leaves a character ReleaseArrays can free.
bool CopyMotions(const MrlChara& src, MrlChara& dst)
{
    const uint16_t count = src.header.motionCount;
    if (count == 0) return true;
    dst.motions = NewArray<MrlMotion>(count);
    if (!dst.motions) return false;
    for (uint16_t m = 0; m < count; ++m) {
        dst.motions[m].frameCount = src.motions[m].frameCount;
        std::memcpy(dst.motions[m].name, src.motions[m].name, sizeof dst.motions[m].name);
        dst.motions[m].frames = nullptr;
    }
    // Frames and then parts are copied motion by motion. A failure returns with the copy partly
    // filled; every pointer in it is either null or owned by the copy.
    for (uint16_t m = 0; m < count; ++m) {
        if (!CopyFrames(src.motions[m], dst.motions[m])) return false;
        for (uint16_t f = 0; f < src.motions[m].frameCount; ++f)
            if (!CopyParts(src.motions[m].frames[f], dst.motions[m].frames[f])) return false;
    }
    return true;
}

}  // namespace

// Frees according to the header counts but leaves the counts as they are, so Delete follows it
// with ObjectInit to zero them. Any caller that frees one array itself must also zero its count.
void ReleaseArrays(MrlChara& chara)
{
    if (chara.header.meshCount > 0) std::free(chara.meshes);
    if (chara.header.motionCount > 0 && chara.motions) {
        for (uint16_t m = 0; m < chara.header.motionCount; ++m) ReleaseFrames(chara.motions[m]);
        std::free(chara.motions);
    }
    chara.meshes = nullptr;
    chara.motions = nullptr;
}

// After the release, target takes all of built, header included. Built's pointers are then nulled
// so each array has exactly one owner; built's counts stay as they were.
void Commit(MrlChara& target, MrlChara& built)
{
    ReleaseArrays(target);
    target = built;
    built.meshes = nullptr;
    built.motions = nullptr;
}

}  // namespace mrl

// Writes the default header and null pointers without freeing anything, so a character that holds
// arrays should go through Delete instead. Zeroing the header first makes every byte not set below
// 0.
MRL_API void Mrl_Func_ObjectInit(MrlChara* chara)
{
    if (!chara) return;
    MrlCharaHeader& h = chara->header;
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, MrlMagic, sizeof h.magic);
    std::memcpy(h.version, MrlVersion, sizeof h.version);
    const uint8_t light36[5] = {0, 0, 0, 255, 1};
    const uint8_t light41[5] = {200, 200, 200, 255, 1};
    const uint8_t colour46[4] = {200, 200, 200, 255};
    std::memcpy(h.carried36, light36, sizeof light36);
    std::memcpy(h.carried41, light41, sizeof light41);
    std::memcpy(h.carried46, colour46, sizeof colour46);
    // Stored in the host's little-endian order as bytes 0x2C 0x01.
    h.carried60 = 300;
    h.carried88 = 2;
    for (double& v : h.carried96) v = 100.0;
    h.carried121 = 7;
    chara->meshes = nullptr;
    chara->motions = nullptr;
}

MRL_API bool Mrl_Func_Delete(MrlChara* chara)
{
    if (!chara) return false;
    // Frees first and then resets, so a second Delete finds zero counts and frees nothing.
    mrl::ReleaseArrays(*chara);
    Mrl_Func_ObjectInit(chara);
    return true;
}

MRL_API bool Mrl_Func_Copy(MrlChara* dst, const MrlChara* src)
{
    if (!dst || !src) return false;
    // Returns early, so the object keeps its own arrays at the same addresses.
    if (dst == src) return true;
    mrl::LocalChara copy;            // built aside: *dst changes only once the copy is complete
    copy.chara.header = src->header;
    // The header is copied first because Commit takes it along with the arrays, and CopyMotions
    // reads the counts from src.
    if (!mrl::CopyMeshes(*src, copy.chara) || !mrl::CopyMotions(*src, copy.chara)) return false;
    mrl::Commit(*dst, copy.chara);
    return true;
}

// Uses the same free that ReleaseArrays uses on library arrays; a null pointer is allowed.
MRL_API void Mrl_Func_Ram_Release(void* p) { std::free(p); }

MRL_API void Mrl_Func_GetVersion(char* out)
{
    if (!out) return;
    // Writes "1.00" plus its terminator, five bytes, so out must hold at least five.
    std::memcpy(out, "1.00", 5);
}
