#pragma once
// MrlLib: the character data library. A character is a set of .x meshes plus named motions; each motion is a
// sequence of frames, each frame a list of parts that place one mesh. Characters come from character files (.mrl),
// which this library reads and never writes.
//
// Ownership: the mesh table, the motion table, every motion's frame array and every frame's part array are
// allocated by this library and freed only by it (Mrl_Func_Delete, Mrl_Func_Ram_Release). An array exists exactly
// when its count is above zero; a pointer whose count is zero is null and never read. The MrlChara record itself is
// caller memory. The library keeps no state between calls; callers serialise access to one character.
//
// File form: every record is stored XORed with MrlCharaKey[0], little-endian, records back to back:
//   header (192), meshCount mesh entries (66 each), motionCount motions (88 each), then for each motion in order
//   its frames (24 each), then for each motion and each of its frames in order the frame's parts (128 each).
// The header, mesh entry and part have the same byte layout in the file and in memory. A motion and a frame hold
// a 4-byte pointer place in the file (ignored on reading) and a native pointer in memory, so in memory they are
// larger than in the file and are read field by field.

#include <cstddef>
#include <cstdint>

#define MRL_API extern "C" __attribute__((visibility("default")))

// Every byte of every character file record is stored XORed with the first byte of this text. Differs from the
// map format's key.
inline constexpr char MrlCharaKey[] = "CharaShuffle";
static_assert(MrlCharaKey[0] != 0, "a zero key byte would leave files unscrambled");
inline constexpr char MrlMagic[4] = {'M', 'R', 'L', '1'};      // no terminator
inline constexpr char MrlVersion[4] = {'1', '.', '0', '0'};    // no terminator; the reader does not compare it
inline constexpr size_t MrlUserCodeSize = 18;

// Sizes of the records as stored in a character file.
namespace MrlFileSize {
inline constexpr size_t HEADER = 192;
inline constexpr size_t MESH = 66;
inline constexpr size_t MOTION = 88;
inline constexpr size_t FRAME = 24;
inline constexpr size_t PART = 128;
}  // namespace MrlFileSize

// Results of Mrl_Func_Load.
namespace MrlLoadResult {
inline constexpr int OK = 0;
inline constexpr int CANNOT_READ = -1;   // cannot open, ends before a record is complete, or out of memory
inline constexpr int BAD_MAGIC = -2;     // the unscrambled header does not start with "MRL1"
inline constexpr int OTHER_USER = -3;    // the header's user identification code differs from the caller's
}  // namespace MrlLoadResult

struct MrlFrame;
struct MrlPart;

// The character header. "carried" fields are settings of the authoring tool: defaults are written, they are copied
// and have no meaning here; reserved bytes likewise. Field names after "carried"/"reserved" give the byte offset.
struct MrlCharaHeader {
    char magic[4];                    // "MRL1"
    char version[4];                  // "1.00"
    char userCode[18];                // zero-terminated unless all 18 bytes are used
    uint16_t meshCount;
    uint16_t motionCount;
    uint8_t reserved30[2];
    uint32_t carried32;               // 0
    uint8_t carried36[5];             // 0, 0, 0, 255, 1
    uint8_t carried41[5];             // 200, 200, 200, 255, 1
    uint8_t carried46[4];             // 200, 200, 200, 255
    uint8_t reserved50[2];
    int16_t carried52[3];             // 0, 0, 0
    uint8_t reserved58[2];
    uint32_t carried60;               // 300
    double carried64[3];              // 0.0 x 3
    uint8_t carried88;                // 2
    uint8_t reserved89[7];
    double carried96[3];              // 100.0 x 3
    uint8_t carried120;               // 0
    uint8_t carried121;               // 7
    uint8_t reserved122[6];
    double carried128[8];             // 0.0 x 8
};

// One mesh of the character.
struct MrlMeshEntry {
    char fileName[64];                // .x file, zero-terminated, relative to the character file's folder
    uint16_t carried64;
};

// A named motion: frameCount frames.
struct MrlMotion {
    uint16_t frameCount;
    char name[82];                    // zero-terminated; bytes behind the terminator are carried
    MrlFrame* frames;                 // file: 4-byte place at offset 84, ignored
};

// One frame of a motion: partCount parts.
struct MrlFrame {
    uint16_t partCount;
    char label[18];                   // zero-terminated
    MrlPart* parts;                   // file: 4-byte place at offset 20, ignored
};

// One mesh placed in a frame: scaled, rotated about X, then Y, then Z (degrees), then moved; its colours are added
// to the caller's offsets.
struct MrlPart {
    int16_t meshIndex;                // index into the mesh table; not checked here
    uint8_t reserved2[6];
    double ambient[4];                // R, G, B, A
    double diffuse[4];                // R, G, B, A
    double scale[3];
    double position[3];
    int16_t rotation[3];              // X, Y, Z in degrees
    uint8_t reserved126[2];
};

// A character in memory only.
struct MrlChara {
    MrlCharaHeader header;
    MrlMeshEntry* meshes;             // header.meshCount entries
    MrlMotion* motions;               // header.motionCount entries
};

static_assert(sizeof(MrlCharaHeader) == 192);
static_assert(offsetof(MrlCharaHeader, magic) == 0);
static_assert(offsetof(MrlCharaHeader, version) == 4);
static_assert(offsetof(MrlCharaHeader, userCode) == 8);
static_assert(offsetof(MrlCharaHeader, meshCount) == 26);
static_assert(offsetof(MrlCharaHeader, motionCount) == 28);
static_assert(offsetof(MrlCharaHeader, reserved30) == 30);
static_assert(offsetof(MrlCharaHeader, carried32) == 32);
static_assert(offsetof(MrlCharaHeader, carried36) == 36);
static_assert(offsetof(MrlCharaHeader, carried41) == 41);
static_assert(offsetof(MrlCharaHeader, carried46) == 46);
static_assert(offsetof(MrlCharaHeader, reserved50) == 50);
static_assert(offsetof(MrlCharaHeader, carried52) == 52);
static_assert(offsetof(MrlCharaHeader, reserved58) == 58);
static_assert(offsetof(MrlCharaHeader, carried60) == 60);
static_assert(offsetof(MrlCharaHeader, carried64) == 64);
static_assert(offsetof(MrlCharaHeader, carried88) == 88);
static_assert(offsetof(MrlCharaHeader, reserved89) == 89);
static_assert(offsetof(MrlCharaHeader, carried96) == 96);
static_assert(offsetof(MrlCharaHeader, carried120) == 120);
static_assert(offsetof(MrlCharaHeader, carried121) == 121);
static_assert(offsetof(MrlCharaHeader, reserved122) == 122);
static_assert(offsetof(MrlCharaHeader, carried128) == 128);

static_assert(sizeof(MrlMeshEntry) == MrlFileSize::MESH);
static_assert(offsetof(MrlMeshEntry, fileName) == 0);
static_assert(offsetof(MrlMeshEntry, carried64) == 64);

static_assert(offsetof(MrlMotion, frameCount) == 0);
static_assert(offsetof(MrlMotion, name) == 2);
static_assert(offsetof(MrlMotion, frames) == (sizeof(void*) == 8 ? 88 : 84));
static_assert(sizeof(MrlMotion) == (sizeof(void*) == 8 ? 96 : 88));

static_assert(offsetof(MrlFrame, partCount) == 0);
static_assert(offsetof(MrlFrame, label) == 2);
static_assert(offsetof(MrlFrame, parts) == (sizeof(void*) == 8 ? 24 : 20));
static_assert(sizeof(MrlFrame) == (sizeof(void*) == 8 ? 32 : 24));

static_assert(sizeof(MrlPart) == MrlFileSize::PART);
static_assert(offsetof(MrlPart, meshIndex) == 0);
static_assert(offsetof(MrlPart, reserved2) == 2);
static_assert(offsetof(MrlPart, ambient) == 8);
static_assert(offsetof(MrlPart, diffuse) == 40);
static_assert(offsetof(MrlPart, scale) == 72);
static_assert(offsetof(MrlPart, position) == 96);
static_assert(offsetof(MrlPart, rotation) == 120);
static_assert(offsetof(MrlPart, reserved126) == 126);

static_assert(offsetof(MrlChara, header) == 0);
static_assert(offsetof(MrlChara, meshes) == 192);
static_assert(offsetof(MrlChara, motions) == 192 + sizeof(void*));

// dst[i] = src[i] XOR key[0] for i from 0 while i < len; dst may equal src. len <= 0, or a null pointer, writes
// nothing. Scrambling and unscrambling are the same operation.
MRL_API void Mrl_Func_Shuffle(void* dst, const void* src, int32_t len, const char* key);

// Reads the character file at path (CP932, may be Windows-style) into *chara, which must be initialised.
// Returns 0, or -1 (cannot open, ends early, out of memory; also for a null chara or path), -2 (not a character
// file: checked first), -3 (the file's user code differs from userCode; null is taken as ""); see MrlLoadResult.
// User codes compare byte for byte, case-sensitively; an empty code matches only an empty field.
// On success the previous content of *chara is freed and replaced; on any failure *chara is left exactly as it was
// and nothing allocated by the call remains. Bytes after the last record are ignored.
MRL_API int Mrl_Func_Load(MrlChara* chara, const char* path, const char* userCode);

// Sets *chara to the default character: the 192 header bytes as defaults, no arrays. Frees nothing: call it only
// on fresh memory or after Mrl_Func_Delete, or what *chara held leaks.
MRL_API void Mrl_Func_ObjectInit(MrlChara* chara);

// Frees every array of *chara and sets it to the default character. May be repeated. Returns true (false only for
// a null chara).
MRL_API bool Mrl_Func_Delete(MrlChara* chara);

// Replaces *dst with a deep copy of *src: dst shares no array with src and its previous arrays are freed.
// Copying a character onto itself changes nothing. Returns true; false when memory runs out (or for a null
// pointer), and then *dst is left exactly as it was.
MRL_API bool Mrl_Func_Copy(MrlChara* dst, const MrlChara* src);

// Frees one array this library allocated (null does nothing). The caller then sets that pointer to null and its
// count to zero.
MRL_API void Mrl_Func_Ram_Release(void* p);

// Writes the library version "1.00" and a zero byte: out holds at least 5 bytes.
MRL_API void Mrl_Func_GetVersion(char* out);
