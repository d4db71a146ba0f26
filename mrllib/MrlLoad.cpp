// The character file reader and the record scramble.

#include "MrlArrays.h"
#include "MrlLib.h"

#include "Cp932.h"
#include "Files.h"
#include "ScrambledFile.h"

#include <bit>
#include <cstring>
#include <vector>

// Records such as the header, mesh entries and parts are read straight into structs by raw byte
// reads, so on a big-endian host every multi-byte field would come out reversed; the build refuses
// such hosts instead.
static_assert(std::endian::native == std::endian::little, "records are stored little-endian and copied as they are");

namespace {

// Reads whole records from a character file and unscrambles them.
class CharaReader : public plat::ScrambledFile {
public:
    // Only the first byte of MrlCharaKey is used as the scramble byte, the same single-byte rule
    // that Mrl_Func_Shuffle applies to its key.
    bool Open(const char* path) { return ScrambledFile::Open(path, static_cast<uint8_t>(MrlCharaKey[0])); }
    using ScrambledFile::Read;
    // Resizes the buffer before reading into it, so a buffer reused across calls keeps its
    // capacity; a failed resize throws, and Mrl_Func_Load catches that.
    bool Read(std::vector<unsigned char>& buffer, size_t bytes)
    {
        buffer.resize(bytes);
        return Read(buffer.data(), bytes);
    }
};

// Builds a little-endian 16-bit value from two bytes without an unaligned load; for example, bytes
// 0x2C 0x01 give 0x012C = 300.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Mesh entries are read straight into the new array, count * MESH bytes. A zero count leaves
// meshes null, which is what callers see for an empty table.
bool ReadMeshes(CharaReader& in, MrlChara& chara)
{
    const uint16_t count = chara.header.meshCount;
    if (count == 0) return true;
    chara.meshes = mrl::NewArray<MrlMeshEntry>(count);
    return chara.meshes && in.Read(chara.meshes, count * MrlFileSize::MESH);
}

bool ReadMotions(CharaReader& in, MrlChara& chara)
{
    const uint16_t count = chara.header.motionCount;
    if (count == 0) return true;
    std::vector<unsigned char> raw;
    // Motion records are read into a raw buffer and decoded field by field, because each record
    // holds a 4-byte pointer place that cannot be copied over the in-memory pointer.
    if (!in.Read(raw, count * MrlFileSize::MOTION)) return false;
    chara.motions = mrl::NewArray<MrlMotion>(count);
    if (!chara.motions) return false;
    for (uint16_t m = 0; m < count; ++m) {
        const unsigned char* record = raw.data() + m * MrlFileSize::MOTION;
        MrlMotion& motion = chara.motions[m];
        // The first two bytes hold frameCount, and the name follows from byte 2 for sizeof name
        // bytes.
        motion.frameCount = Le16(record);
        std::memcpy(motion.name, record + 2, sizeof motion.name);
        motion.frames = nullptr;                       // bytes 84..87 are a pointer place: never read
    }
    return true;
}

// All frames of all motions come before the first part.
bool ReadFrames(CharaReader& in, MrlChara& chara)
{
    // Sums every motion's frames in 64 bits, which cannot overflow at 65535 × 65535, and checks
    // the total against the bytes left before any frame array is allocated. A motion claiming
    // 65535 frames in a short file fails here with nothing allocated.
    uint64_t frames = 0;
    for (uint16_t m = 0; m < chara.header.motionCount; ++m) frames += chara.motions[m].frameCount;
    if (frames * MrlFileSize::FRAME > in.Remaining()) return false;
    std::vector<unsigned char> raw;
    // All frames sit together in motion order, so one buffer is reused per motion. Motions with no
    // frames keep a null frames pointer.
    for (uint16_t m = 0; m < chara.header.motionCount; ++m) {
        MrlMotion& motion = chara.motions[m];
        if (motion.frameCount == 0) continue;
        if (!in.Read(raw, motion.frameCount * MrlFileSize::FRAME)) return false;
        motion.frames = mrl::NewArray<MrlFrame>(motion.frameCount);
        if (!motion.frames) return false;
        for (uint16_t f = 0; f < motion.frameCount; ++f) {
            const unsigned char* record = raw.data() + f * MrlFileSize::FRAME;
            MrlFrame& frame = motion.frames[f];
            frame.partCount = Le16(record);
            std::memcpy(frame.label, record + 2, sizeof frame.label);
            frame.parts = nullptr;                     // bytes 20..23 are a pointer place: never read
        }
    }
    return true;
}

bool ReadParts(CharaReader& in, MrlChara& chara)
{
    // Parts follow every frame. The same up-front total check stops a hostile partCount before
    // allocation, and frames of zero-frame motions are never visited.
    uint64_t parts = 0;
    for (uint16_t m = 0; m < chara.header.motionCount; ++m)
        for (uint16_t f = 0; f < chara.motions[m].frameCount; ++f) parts += chara.motions[m].frames[f].partCount;
    if (parts * MrlFileSize::PART > in.Remaining()) return false;
    for (uint16_t m = 0; m < chara.header.motionCount; ++m) {
        for (uint16_t f = 0; f < chara.motions[m].frameCount; ++f) {
            MrlFrame& frame = chara.motions[m].frames[f];
            if (frame.partCount == 0) continue;
            frame.parts = mrl::NewArray<MrlPart>(frame.partCount);
            // Parts, like meshes, are read directly into their array in frame order.
            if (!frame.parts || !in.Read(frame.parts, frame.partCount * MrlFileSize::PART)) return false;
        }
    }
    return true;
}

int LoadChara(MrlChara& chara, const char* path, const char* userCode)
{
    CharaReader in;
    if (!in.Open(path)) return MrlLoadResult::CANNOT_READ;
    mrl::LocalChara loaded;                            // built aside: chara changes only once all is read
    MrlChara& c = loaded.chara;
    // Reads the header first, then checks the magic before the user code, so a wrong magic reports
    // BAD_MAGIC whatever code is given.
    if (!in.Read(&c.header, MrlFileSize::HEADER)) return MrlLoadResult::CANNOT_READ;
    if (std::memcmp(c.header.magic, MrlMagic, sizeof MrlMagic) != 0) return MrlLoadResult::BAD_MAGIC;
    if (!plat::SameFieldText(c.header.userCode, MrlUserCodeSize, userCode)) return MrlLoadResult::OTHER_USER;
    // The mesh and motion tables must fit in the rest of the file before either is allocated; for
    // example, 65535 meshes in a 192-byte file stop here.
    const uint64_t tables = uint64_t(c.header.meshCount) * MrlFileSize::MESH +
                            uint64_t(c.header.motionCount) * MrlFileSize::MOTION;
    if (tables > in.Remaining()) return MrlLoadResult::CANNOT_READ;
    // Order matters: ReadFrames walks the motions that ReadMotions built, and ReadParts walks the
    // frames that ReadFrames built. The short-circuit stops at the first failure.
    if (!ReadMeshes(in, c) || !ReadMotions(in, c) || !ReadFrames(in, c) || !ReadParts(in, c))
        return MrlLoadResult::CANNOT_READ;
    // Frees what chara held and hands it the new arrays, only after every read succeeded.
    mrl::Commit(chara, c);
    return MrlLoadResult::OK;
}

}  // namespace

// XORs each byte with key[0] only, so applying it twice restores the input, and dst may equal src.
// For example, 0x0F ^ 0x5A = 0x55. A len of zero or less does nothing.
MRL_API void Mrl_Func_Shuffle(void* dst, const void* src, int32_t len, const char* key)
{
    if (len <= 0 || !dst || !src || !key) return;
    plat::XorBytes(dst, src, static_cast<size_t>(len), static_cast<uint8_t>(key[0]));
}

MRL_API int Mrl_Func_Load(MrlChara* chara, const char* path, const char* userCode)
{
    if (!chara || !path) return MrlLoadResult::CANNOT_READ;
    try {
        // A null userCode is compared as "", which matches a file whose code field is empty.
        return LoadChara(*chara, path, userCode ? userCode : "");
    } catch (...) {                                    // out of memory inside the path resolver or a buffer
        return MrlLoadResult::CANNOT_READ;
    }
}
