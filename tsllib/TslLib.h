#pragma once
// TslLib: the map data library (libTslLib.so). Map records, the map object and its block grid, the map file
// reader, the depth sort buffer, camera and position moves and the blocking search.
//
// Records without pointers (TslMapHeader, TslBlockObject, the three table records) have one byte layout, the same
// in files and in memory: little-endian, every field naturally aligned, no packing. Texts are CP932 bytes in
// fixed arrays, zero-terminated inside the array unless said otherwise; a field read from a file may lack its
// terminator, so read texts with a bounded length.
//
// Ownership: every array a TslMap, TslBlock or TslSortBuf points to is allocated by this library and freed only
// by it. The records themselves (TslMap, TslBlock, TslSortBuf) are caller memory. An array exists exactly while
// its count is above zero; a count of zero or below means "no array" in every operation, and a pointer whose
// count is not above zero is never read. The library keeps no state, starts no threads and takes no locks:
// callers serialise the calls on one map.

#include <cstddef>
#include <cstdint>

#define TSL_API extern "C" __attribute__((visibility("default")))

// Every byte of every map file record is stored XORed with the first byte of this text. The map file writer
// scrambles with the same text.
inline constexpr char TslMapKey[] = "\xA5TslFieldMap";
static_assert(TslMapKey[0] != 0, "a zero key byte would leave files unscrambled");

// Object flags (TslBlockObject::flags and TslMapHeader::initObjFlags).
namespace TslFlag {
inline constexpr uint32_t ENABLE = 0x80000000u;    // takes part in drawing, the blocking search, look-up by title
inline constexpr uint32_t DISPLAY = 0x8000u;       // drawn
inline constexpr uint32_t COLOR_EFFECT = 0x4000u;  // the far-object colour effect applies
inline constexpr uint32_t MOTION_SOUND = 0x2000u;  // stored and edited only
inline constexpr uint32_t FILTER_LINEAR = 0x1000u; // quad: linear texture magnification
inline constexpr uint32_t BILLBOARD_BOTTOM = 0x0800u; // quad: with BILLBOARD, anchored at its bottom
inline constexpr uint32_t WATER = 0x0400u;         // height follows the water wave
inline constexpr uint32_t ROTATION = 0x0200u;      // angle is added to curAngle every animation tick
inline constexpr uint32_t ENDLESS = 0x0100u;       // character: the motion loops
inline constexpr uint32_t MOTION = 0x0080u;        // character: the motion advances every tick
inline constexpr uint32_t REVERSE = 0x0040u;       // character: the motion runs backwards
inline constexpr uint32_t BLOCKING = 0x0020u;      // blocks movement (with ENABLE)
inline constexpr uint32_t COLOR_ONLY = 0x0008u;    // quad: colour only, no texture
inline constexpr uint32_t BILLBOARD = 0x0004u;     // quad: faces the camera; alone it is centre-anchored
inline constexpr uint32_t IMAGE_FLIP = 0x0002u;    // quad: corners 1/2 and 3/4 trade places
inline constexpr uint32_t IMAGE_MIRROR = 0x0001u;  // quad: texture mirrored left to right
// What a new map gives every new object.
inline constexpr uint32_t DEFAULT_INIT = ENABLE | DISPLAY | COLOR_EFFECT | ENDLESS | MOTION | BLOCKING;
}  // namespace TslFlag

// TslBlockObject::kind.
namespace TslKind {
inline constexpr int16_t TEXTURE = 0;  // textured quad
inline constexpr int16_t MESH = 1;
inline constexpr int16_t CHARA = 2;    // character
inline constexpr int16_t MESSAGE = 3;
}  // namespace TslKind

// The map header: 664 bytes, file and memory alike. The values in brackets are what Tsl_Func_ObjectInit writes;
// every other byte is zero. Reserved bytes have no meaning and are carried unchanged by reads, copies and writes.
struct TslMapHeader {
    char magic[4];              // ["TSL1"] no terminator
    char version[4];            // ["1.00"] no terminator; the reader does not check it, the writer stamps "1.00"
    char userCode[18];          // [""] the reader accepts the file only for a caller code equal to it
    uint8_t cullMode;           // [2] 0 none, 1 clockwise, 2 counter-clockwise
    uint8_t rightHanded;        // [0] 1 right-handed view and projection
    uint8_t axisFlags;          // [7] bit 0 X, bit 1 Y, bit 2 Z
    uint8_t reserved29[3];
    float focusAngleV;          // [45] camera vertical angle, degrees
    float focusAngleH;          // [45] camera horizontal angle, degrees
    float focusDistance;        // [500] camera distance from the focus point, world units
    int16_t mapSize[3];         // [0,0,0] [0] columns (X), [1] unused, [2] rows (Z)
    int16_t dispBlocks[3];      // [2,2,2] visible block window; export file: [0] width, [2] depth of the range
    int16_t mapPos[3];          // [0,0,0] current block: [0] column, [2] row
    int16_t mapOffset[3];       // [0,0,0] focus point inside the block ([1] a height); export: first column, row
    uint8_t reserved68[4];
    double meshScale[3];        // [100,100,100] scale of a new mesh table record
    double charaScale[3];       // [1,1,1] scale of a new character table record
    int16_t blockSize;          // [100] block edge length, world units
    int16_t textureCount;       // number of TslTextureEntry records
    int16_t meshCount;          // number of TslMeshEntry records
    int16_t charaCount;         // number of TslCharaEntry records
    uint8_t reserved128[20];
    uint8_t bgColor[4];         // [0,0,0,200] clear colour RGBA
    uint8_t gridColor[4];       // [200,200,200,200]
    uint8_t blinkColor[4];      // [255,0,0,200] blinking BLOCKING objects
    uint8_t cursorColor[4];     // [0,200,200,200]
    uint8_t iconColor[4];       // [255,255,255,200]
    uint32_t displayFlags;      // [0xF] bits 0-3 draw TEXTURE, MESH, CHARA, MESSAGE; bit 31 blocking blink
    int16_t waterLevel;         // [0] water wave amplitude, world units; 0 = no wave
    int16_t waterDelay;         // [1] water wave speed index 0..20 (larger is slower)
    uint32_t bgTexEnable;       // [0] bits 0-7: background panel slots shown
    int16_t bgTexNo[8];         // [0] texture table number of each background slot
    uint8_t reserved196[24];
    uint32_t bgFlags;           // [0] 0x1000 FILTER_LINEAR
    uint8_t reserved224[96];
    double bgDiffuse[4];        // [.5,.5,.5,0] background panel colour offsets RGBA
    uint8_t reserved352[56];
    int32_t bgSizeCoef;         // [50] distance factor of the background panels
    int16_t bgPosY;             // [0] height of the background panels
    int16_t effectStart;        // [0] far-object colour effect start, blocks; 0 = off
    double effectCoef[4];       // [0] colour RGBA added per squared block beyond the start
    uint32_t viewFlags;         // [7] editor overlays: bit 0 edit cursor, bit 1 grid, bit 2 icon cursor
    uint32_t initObjFlags;      // [TslFlag::DEFAULT_INIT] flags of every new object
    uint32_t timerMs;           // [33] animation timer interval, milliseconds
    uint16_t sortBufSize;       // [500] capacity of the renderer's depth sort buffer
    uint16_t editMode;          // [0] the editor's edit mode, 0..5
    uint8_t reserved464[200];
};

// Asset table records, file and memory alike, copied whole.
struct TslTextureEntry {        // 312 bytes
    char fileName[64];          // .bmp or .dds, relative to the map file's folder unless absolute
    uint8_t reserved64[2];
    char comment[16];
    uint8_t reserved82[102];
    double defaultScale[3];     // scale of a new quad using this texture
    uint8_t reserved208[104];
};

struct TslMeshEntry {           // 312 bytes
    char fileName[64];          // .x mesh file
    uint8_t reserved64[2];
    char comment[16];
    uint8_t reserved82[78];
    double defaultScale[3];
    uint8_t reserved184[70];
    int16_t defaultBlockingCentre[3];
    int16_t defaultBlockingSize[3];
    uint8_t reserved266[46];
};

struct TslCharaEntry {          // 328 bytes
    char fileName[64];          // .mrl character file
    uint8_t reserved64[2];
    char userCode[16];          // handed to the character reader; may lack a terminator
    uint8_t reserved82[2];
    char comment[16];
    uint8_t reserved100[68];
    double defaultScale[3];
    uint8_t reserved192[100];
    int16_t defaultBlockingCentre[3];
    int16_t defaultBlockingSize[3];
    uint8_t reserved304[24];
};

// Block object bodies by kind; offsets in the comments are those within TslBlockObject.
struct TslTextureBody {         // kind 0: textured quad
    int16_t textureNo;          // 56: texture table number (-2 with COLOR_ONLY)
    int16_t corners[4][3];      // 58: corners 1-4, X Y Z, relative to the block's origin
    int16_t imageAngle;         // 82: 0, 90, 180 or 270
    int16_t offset[3];          // 84
    int16_t angle[3];           // 90: degrees; with ROTATION the rotation per tick
    double scale[3];            // 96
    double diffuse[4];          // 120: RGBA offsets
    int16_t curAngle[3];        // 152: accumulated rotation
    uint8_t reserved158[50];
};

struct TslMeshBody {            // kind 1
    int16_t meshNo;             // 56
    int16_t position[3];        // 58: relative to the block's origin
    int16_t angle[3];           // 64
    uint8_t reserved70[2];
    double scale[3];            // 72
    double ambient[4];          // 96
    double diffuse[4];          // 128
    int16_t curAngle[3];        // 160
    int16_t blockingCentre[3];  // 166: relative to position
    int16_t blockingSize[3];    // 172: full size X Y Z
    uint8_t reserved178[30];
};

struct TslCharaBody {           // kind 2: character
    int16_t charaNo;            // 56
    int16_t position[3];        // 58
    double scale[3];            // 64
    int16_t angle[3];           // 88
    uint8_t reserved94[2];
    double ambient[4];          // 96
    double diffuse[4];          // 128
    char motionName[16];        // 160
    int16_t frame;              // 176
    uint16_t slow;              // 178: frame wait in ticks
    int16_t slowCount;          // 180
    int16_t curAngle[3];        // 182
    int16_t blockingCentre[3];  // 188: relative to position
    int16_t blockingSize[3];    // 194
    uint8_t reserved200[8];
};

struct TslMessageBody {         // kind 3
    char message[134];          // 56: not drawn
    uint8_t reserved190[18];
};

// One block object: 208 bytes, file and memory alike. Read the body that kind names.
struct TslBlockObject {
    int16_t kind;               // TslKind
    char title[18];
    uint32_t flags;             // TslFlag
    uint32_t userBits;          // bits 0-7: the eight user check boxes
    uint8_t userValues[4];
    double shines;              // flash amount
    uint8_t reserved40[16];
    union {
        TslTextureBody texture;
        TslMeshBody mesh;
        TslCharaBody chara;
        TslMessageBody message;
    };
};

// One grid cell (memory form). In a file it is 12 bytes: reserved[4], a 4-byte pointer slot stored as zero and
// never read, count (i16), reserved2[2].
struct TslBlock {
    uint8_t reserved[4];
    TslBlockObject* objects;    // count records; meaningful only while count > 0
    int16_t count;
    uint8_t reserved2[2];
};

// The map object (memory only). grid holds mapSize[2] rows of mapSize[0] cells; the cell of column c and row r is
// grid[r][c]. grid exists only while mapSize[2] > 0, and its sizes change only while there is no grid.
struct TslMap {
    TslMapHeader header;
    TslTextureEntry* textures;  // textureCount records
    TslMeshEntry* meshes;       // meshCount records
    TslCharaEntry* charas;      // charaCount records
    TslBlock** grid;
};

struct TslPos {
    int16_t x, y, z;
};

// A box: centre x, y, z and full size w, h, d. Per axis it covers centre - (size >> 1) to centre + (size >> 1).
struct TslBox {
    int32_t x, y, z, w, h, d;
};

struct TslSortEntry {
    int32_t key;                // squared distance from the camera point
    TslPos pos;                 // as handed to Tsl_Func_SortBuf_Insert
    TslBlockObject* object;     // not owned
};

// The depth sort buffer: caller memory, arrays owned by the library.
struct TslSortBuf {
    TslSortEntry* entries;      // capacity entries, filled from 0 in insertion order
    uint16_t* order;            // order[0..count-1]: entry indices, farthest first
    uint16_t* scratch;          // working space of the ordered insert
    int16_t capacity;
    int16_t count;
};

// ---- Map object and block grid ----

// Resets *map to the default map: the default header, no tables, no grid. Frees nothing: a map holding arrays is
// emptied with Tsl_Func_Delete. Returns true.
TSL_API bool Tsl_Func_ObjectInit(TslMap* map);

// Frees the tables and the grid of *map and resets it to the default map. Returns true.
TSL_API bool Tsl_Func_Delete(TslMap* map);

// Makes *dst a deep copy of *src (header, tables, every cell and object; no array shared). dst's previous content
// is freed. Copying a map onto itself changes nothing. Returns false only when memory runs out; dst then keeps
// what it held.
TSL_API bool Tsl_Func_Copy(TslMap* dst, const TslMap* src);

// Copies the cell *src into *dst with a new object array. dst's previous array is not freed: callers free it
// first with Tsl_Func_BlockDelete. When memory runs out dst is left with count 0.
TSL_API void Tsl_Func_BlockCopy(TslBlock* dst, const TslBlock* src);

// Frees the cell's object array and sets count to 0; the reserved bytes stay.
TSL_API void Tsl_Func_BlockDelete(TslBlock* cell);

// Gives *map an empty grid of mapSize[2] rows by mapSize[0] cells (none when mapSize[2] <= 0). A previous grid is
// not freed: callers delete it first. Returns false only when memory runs out; the map then has no grid.
TSL_API bool Tsl_Func_MapCreate(TslMap* map);

// Frees the grid and every cell's objects; the header and the tables stay. Returns true.
TSL_API bool Tsl_Func_MapDelete(TslMap* map);

// Copies the overlap of src's grid (low rows and columns) into dst's new, empty grid; dst cells beyond src stay
// empty, src cells beyond dst are dropped. dst's header and tables are not touched. Returns false only when memory
// runs out; cells that could not be copied are left empty.
TSL_API bool Tsl_Func_MapResizeCopy(TslMap* dst, const TslMap* src);

// Frees memory this library allocated (a table array taken over from a library-made map).
TSL_API void Tsl_Func_Ram_Release(void* p);

// Writes the library version "1.00" and a zero byte: five bytes.
TSL_API void Tsl_Func_GetVersion(char* out);

// ---- Map file ----

// dst[i] = src[i] XOR key[0] for i < len; dst may be src. Nothing is written for len <= 0.
TSL_API void Tsl_Func_Shuffle(void* dst, const void* src, int32_t len, const char* key);

// Reads the map file at path (CP932, may be Windows-style) into *map, which must be initialised. Results:
//   0  read; *map's previous content was freed and *map holds the file's header, tables and grid;
//  -1  the file cannot be opened, or it is shorter than its counts claim (checked before allocating);
//  -2  the file is not a map file (the unscrambled magic is not "TSL1");
//  -3  the file's user identification code differs from userCode (compared exactly, case-sensitive; a null
//      userCode is taken as "").
// On every failure *map keeps exactly what it held and nothing allocated stays behind. Counts and sizes of zero
// or below are read as they are and contribute no records.
TSL_API int Tsl_Func_Load(TslMap* map, const char* path, const char* userCode);

// ---- Depth sort buffer ----

// Allocates the buffer's arrays for capacity entries (none for capacity <= 0) and sets count to 0. Previous arrays
// are not freed: callers release first. Call Tsl_Func_SortBuf_Crear before the first insert. When memory runs out
// the buffer gets capacity 0.
TSL_API void Tsl_Func_SortBuf_Create(TslSortBuf* sb, int16_t capacity);

// Frees the arrays and leaves an empty buffer of capacity 0 (a second release does nothing).
TSL_API void Tsl_Func_SortBuf_Release(TslSortBuf* sb);

// Empties the buffer (the name is spelled this way on purpose: callers look it up by it).
TSL_API void Tsl_Func_SortBuf_Crear(TslSortBuf* sb);

// Stores obj with the squared distance of its reference point (pos plus the object's own position) from the
// camera point given by cam = {vertical angle, horizontal angle, distance} (callers pass &header.focusAngleV), and
// places it in order, farthest first; among equal keys the new entry goes in front of most of them. Distances
// beyond the 32-bit key are stored as the largest key. Returns false, storing nothing, when the buffer is full.
TSL_API bool Tsl_Func_SortBuf_Insert(TslSortBuf* sb, const float* cam, TslBlockObject* obj, TslPos pos);

// ---- Camera, position and blocking ----

// Sets (absolute != 0) or adds to the camera's two angles and distance, then brings each angle back into 0..360
// by one step of 360 at most (725 stays 365). The distance is never clamped.
TSL_API void Tsl_Func_FocusMove(TslMap* map, uint8_t absolute, float v, float h, float dist);

// Moves the focus point to (x, y, z) in world units (mode 1) or by (x, y, z) (any other mode), clamps X and Z to
// the origins of the first and last column and row, and stores the result in mapPos[0], [2] and mapOffset[0..2]
// (mapOffset[1] takes the height's low 16 bits). Returns bit 0 when X was clamped, bit 1 when Z was. A map
// without columns (rows) ends at column (row) -1. With blockSize < 1 nothing changes and the result is 0.
TSL_API uint8_t Tsl_Func_MapPositionMove(TslMap* map, uint8_t mode, int32_t x, int32_t y, int32_t z);

// Searches the cells around the mover (from its centre cell, widened by margin cells each way) for the first
// object with ENABLE and BLOCKING whose box overlaps mover. On a hit: *outBox = that box in world units, outCell
// x and z = its column and row (y untouched), *outObject = the object; returns true. Otherwise returns false and
// touches no output. Returns false on a map without cells or with blockSize < 1.
TSL_API bool Tsl_Func_BlockingJudge(TslMap* map, TslBox mover, int32_t margin, TslBox* outBox, TslPos* outCell,
                                    TslBlockObject** outObject);

// 1 when the boxes overlap on all three axes (boxes that only touch overlap), else 0.
TSL_API uint8_t Tsl_Func_MatrixHitCheck(TslBox a, TslBox b);

// ---- Layout checks ----

static_assert(sizeof(TslMapHeader) == 664);
static_assert(offsetof(TslMapHeader, version) == 4);
static_assert(offsetof(TslMapHeader, userCode) == 8);
static_assert(offsetof(TslMapHeader, cullMode) == 26);
static_assert(offsetof(TslMapHeader, rightHanded) == 27);
static_assert(offsetof(TslMapHeader, axisFlags) == 28);
static_assert(offsetof(TslMapHeader, reserved29) == 29);
static_assert(offsetof(TslMapHeader, focusAngleV) == 32);
static_assert(offsetof(TslMapHeader, focusAngleH) == 36);
static_assert(offsetof(TslMapHeader, focusDistance) == 40);
static_assert(offsetof(TslMapHeader, mapSize) == 44);
static_assert(offsetof(TslMapHeader, dispBlocks) == 50);
static_assert(offsetof(TslMapHeader, mapPos) == 56);
static_assert(offsetof(TslMapHeader, mapOffset) == 62);
static_assert(offsetof(TslMapHeader, reserved68) == 68);
static_assert(offsetof(TslMapHeader, meshScale) == 72);
static_assert(offsetof(TslMapHeader, charaScale) == 96);
static_assert(offsetof(TslMapHeader, blockSize) == 120);
static_assert(offsetof(TslMapHeader, textureCount) == 122);
static_assert(offsetof(TslMapHeader, meshCount) == 124);
static_assert(offsetof(TslMapHeader, charaCount) == 126);
static_assert(offsetof(TslMapHeader, reserved128) == 128);
static_assert(offsetof(TslMapHeader, bgColor) == 148);
static_assert(offsetof(TslMapHeader, gridColor) == 152);
static_assert(offsetof(TslMapHeader, blinkColor) == 156);
static_assert(offsetof(TslMapHeader, cursorColor) == 160);
static_assert(offsetof(TslMapHeader, iconColor) == 164);
static_assert(offsetof(TslMapHeader, displayFlags) == 168);
static_assert(offsetof(TslMapHeader, waterLevel) == 172);
static_assert(offsetof(TslMapHeader, waterDelay) == 174);
static_assert(offsetof(TslMapHeader, bgTexEnable) == 176);
static_assert(offsetof(TslMapHeader, bgTexNo) == 180);
static_assert(offsetof(TslMapHeader, reserved196) == 196);
static_assert(offsetof(TslMapHeader, bgFlags) == 220);
static_assert(offsetof(TslMapHeader, reserved224) == 224);
static_assert(offsetof(TslMapHeader, bgDiffuse) == 320);
static_assert(offsetof(TslMapHeader, reserved352) == 352);
static_assert(offsetof(TslMapHeader, bgSizeCoef) == 408);
static_assert(offsetof(TslMapHeader, bgPosY) == 412);
static_assert(offsetof(TslMapHeader, effectStart) == 414);
static_assert(offsetof(TslMapHeader, effectCoef) == 416);
static_assert(offsetof(TslMapHeader, viewFlags) == 448);
static_assert(offsetof(TslMapHeader, initObjFlags) == 452);
static_assert(offsetof(TslMapHeader, timerMs) == 456);
static_assert(offsetof(TslMapHeader, sortBufSize) == 460);
static_assert(offsetof(TslMapHeader, editMode) == 462);
static_assert(offsetof(TslMapHeader, reserved464) == 464);

static_assert(sizeof(TslTextureEntry) == 312);
static_assert(offsetof(TslTextureEntry, reserved64) == 64);
static_assert(offsetof(TslTextureEntry, comment) == 66);
static_assert(offsetof(TslTextureEntry, reserved82) == 82);
static_assert(offsetof(TslTextureEntry, defaultScale) == 184);
static_assert(offsetof(TslTextureEntry, reserved208) == 208);

static_assert(sizeof(TslMeshEntry) == 312);
static_assert(offsetof(TslMeshEntry, reserved64) == 64);
static_assert(offsetof(TslMeshEntry, comment) == 66);
static_assert(offsetof(TslMeshEntry, reserved82) == 82);
static_assert(offsetof(TslMeshEntry, defaultScale) == 160);
static_assert(offsetof(TslMeshEntry, reserved184) == 184);
static_assert(offsetof(TslMeshEntry, defaultBlockingCentre) == 254);
static_assert(offsetof(TslMeshEntry, defaultBlockingSize) == 260);
static_assert(offsetof(TslMeshEntry, reserved266) == 266);

static_assert(sizeof(TslCharaEntry) == 328);
static_assert(offsetof(TslCharaEntry, reserved64) == 64);
static_assert(offsetof(TslCharaEntry, userCode) == 66);
static_assert(offsetof(TslCharaEntry, reserved82) == 82);
static_assert(offsetof(TslCharaEntry, comment) == 84);
static_assert(offsetof(TslCharaEntry, reserved100) == 100);
static_assert(offsetof(TslCharaEntry, defaultScale) == 168);
static_assert(offsetof(TslCharaEntry, reserved192) == 192);
static_assert(offsetof(TslCharaEntry, defaultBlockingCentre) == 292);
static_assert(offsetof(TslCharaEntry, defaultBlockingSize) == 298);
static_assert(offsetof(TslCharaEntry, reserved304) == 304);

static_assert(sizeof(TslBlockObject) == 208);
static_assert(offsetof(TslBlockObject, title) == 2);
static_assert(offsetof(TslBlockObject, flags) == 20);
static_assert(offsetof(TslBlockObject, userBits) == 24);
static_assert(offsetof(TslBlockObject, userValues) == 28);
static_assert(offsetof(TslBlockObject, shines) == 32);
static_assert(offsetof(TslBlockObject, reserved40) == 40);
static_assert(offsetof(TslBlockObject, texture) == 56);
static_assert(sizeof(TslTextureBody) == 152 && sizeof(TslMeshBody) == 152);
static_assert(sizeof(TslCharaBody) == 152 && sizeof(TslMessageBody) == 152);
static_assert(56 + offsetof(TslTextureBody, corners) == 58);
static_assert(56 + offsetof(TslTextureBody, imageAngle) == 82);
static_assert(56 + offsetof(TslTextureBody, offset) == 84);
static_assert(56 + offsetof(TslTextureBody, angle) == 90);
static_assert(56 + offsetof(TslTextureBody, scale) == 96);
static_assert(56 + offsetof(TslTextureBody, diffuse) == 120);
static_assert(56 + offsetof(TslTextureBody, curAngle) == 152);
static_assert(56 + offsetof(TslTextureBody, reserved158) == 158);
static_assert(56 + offsetof(TslMeshBody, position) == 58);
static_assert(56 + offsetof(TslMeshBody, angle) == 64);
static_assert(56 + offsetof(TslMeshBody, reserved70) == 70);
static_assert(56 + offsetof(TslMeshBody, scale) == 72);
static_assert(56 + offsetof(TslMeshBody, ambient) == 96);
static_assert(56 + offsetof(TslMeshBody, diffuse) == 128);
static_assert(56 + offsetof(TslMeshBody, curAngle) == 160);
static_assert(56 + offsetof(TslMeshBody, blockingCentre) == 166);
static_assert(56 + offsetof(TslMeshBody, blockingSize) == 172);
static_assert(56 + offsetof(TslMeshBody, reserved178) == 178);
static_assert(56 + offsetof(TslCharaBody, position) == 58);
static_assert(56 + offsetof(TslCharaBody, scale) == 64);
static_assert(56 + offsetof(TslCharaBody, angle) == 88);
static_assert(56 + offsetof(TslCharaBody, reserved94) == 94);
static_assert(56 + offsetof(TslCharaBody, ambient) == 96);
static_assert(56 + offsetof(TslCharaBody, diffuse) == 128);
static_assert(56 + offsetof(TslCharaBody, motionName) == 160);
static_assert(56 + offsetof(TslCharaBody, frame) == 176);
static_assert(56 + offsetof(TslCharaBody, slow) == 178);
static_assert(56 + offsetof(TslCharaBody, slowCount) == 180);
static_assert(56 + offsetof(TslCharaBody, curAngle) == 182);
static_assert(56 + offsetof(TslCharaBody, blockingCentre) == 188);
static_assert(56 + offsetof(TslCharaBody, blockingSize) == 194);
static_assert(56 + offsetof(TslCharaBody, reserved200) == 200);
static_assert(56 + offsetof(TslMessageBody, reserved190) == 190);

static_assert(sizeof(TslPos) == 6 && sizeof(TslBox) == 24);
static_assert(offsetof(TslMap, header) == 0 && offsetof(TslMap, textures) == sizeof(TslMapHeader));
static_assert(offsetof(TslMap, meshes) > offsetof(TslMap, textures) && offsetof(TslMap, charas) > offsetof(TslMap, meshes));
static_assert(offsetof(TslMap, grid) > offsetof(TslMap, charas));
static_assert(offsetof(TslBlock, objects) > offsetof(TslBlock, reserved));
static_assert(offsetof(TslBlock, count) > offsetof(TslBlock, objects));
static_assert(offsetof(TslBlock, reserved2) == offsetof(TslBlock, count) + 2);
static_assert(sizeof(bool) == 1, "bool results are one byte");
