// Field renderer object: construction, documents, the depth sort buffer, the services over the map library and the
// character frame rules the drawing and the tick share.

#include "TslDx8Map.h"

#include "TslDx8MapInternal.h"

#include "Cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kSortBufLimit = 32767;   // the library's capacity is a signed 16-bit count

// The first enabled object of cell (col, row) titled exactly name, or none.
TslBlockObject* FindTitled(const TslDx8MapRecord* doc, int32_t col, int32_t row, const char* name)
{
    // A null doc or grid, or a cell outside mapSize[0] columns by mapSize[2] rows, gives none.
    if (!doc || !doc->grid) return nullptr;
    const TslMapHeader& h = doc->header;
    if (col < 0 || col >= h.mapSize[0] || row < 0 || row >= h.mapSize[2]) return nullptr;
    // grid is indexed by row first, then by column.
    TslBlock& cell = doc->grid[row][col];
    // A null objects array ends the search even when count is positive.
    for (int32_t k = 0; k < cell.count && cell.objects; ++k) {
        TslBlockObject& object = cell.objects[k];
        // Disabled objects are passed over, so a disabled one never hides a later enabled object
        // with the same title.
        if ((object.flags & TslFlag::ENABLE) && plat::SameFieldText(object.title, sizeof object.title, name))
            return &object;
    }
    return nullptr;
}

}  // namespace

TslDx8Map::TslDx8Map()
{
    blockingMargin = 2;   // two blocks around the mover, not one
}

TslDx8Map::~TslDx8Map() = default;

void TslDx8Map::TslDx8_Map_Init(TslDx8MapRecord* doc)
{
    if (!doc) return;
    // Tsl_Func_ObjectInit resets the library part. The slot pointers below are only nulled and
    // never freed here.
    Tsl_Func_ObjectInit(doc);
    doc->textureSlots = nullptr;
    doc->meshSlots = nullptr;
    doc->charaInstances = nullptr;
    doc->textureSlotCount = doc->meshSlotCount = doc->charaSlotCount = 0;
    doc->loaded = 0;
}

// ---- Sort buffer ----

void TslDx8Map::TslDx8_SortBuf_Create(int32_t capacity)
{
    // The capacity is clamped before narrowing to int16_t, so 40000 becomes 32767 and -5 becomes 0
    // instead of wrapping.
    Tsl_Func_SortBuf_Create(&sortBuf, static_cast<int16_t>(std::clamp(capacity, 0, kSortBufLimit)));
}

void TslDx8Map::TslDx8_SortBuf_Clear()
{
    Tsl_Func_SortBuf_Crear(&sortBuf);
}

bool TslDx8Map::TslDx8_SortBuf_Insert(const float* camera, TslBlockObject* object, TslPos pos)
{
    return Tsl_Func_SortBuf_Insert(&sortBuf, camera, object, pos);
}

void TslDx8Map::TslDx8_SortBuf_Release()
{
    Tsl_Func_SortBuf_Release(&sortBuf);
}

// ---- Services ----

bool TslDx8Map::TslDx8_Map_BlockingJudge(TslDx8MapRecord* doc, TslBox box)
{
    if (!doc) return false;
    // The results go into judgeBox, judgeCell and judgeObject, and the next judge overwrites them,
    // so read them before calling again.
    return Tsl_Func_BlockingJudge(doc, box, blockingMargin, &judgeBox, &judgeCell, &judgeObject);
}

bool TslDx8Map::TslDx8_Map_BlockingJudgeValues(TslDx8MapRecord* doc, int32_t x, int32_t y, int32_t z, int32_t w,
                                               int32_t h, int32_t d)
{
    return TslDx8_Map_BlockingJudge(doc, TslBox{x, y, z, w, h, d});
}

bool TslDx8Map::TslDx8_Object_Get(const TslDx8MapRecord* doc, int32_t col, int32_t row, const char* name,
                                  TslBlockObject* dest)
{
    const TslBlockObject* found = FindTitled(doc, col, row, name);
    // A null dest returns false after the search. Otherwise the whole object is copied out.
    if (!found || !dest) return false;
    *dest = *found;
    return true;
}

bool TslDx8Map::TslDx8_Object_Set(TslDx8MapRecord* doc, int32_t col, int32_t row, const char* name,
                                  TslBlockObject source)
{
    TslBlockObject* found = FindTitled(doc, col, row, name);
    if (!found) return false;
    *found = source;
    return true;
}

uint8_t TslDx8Map::TslDx8_Map_PositionMove(TslDx8MapRecord* doc, uint8_t mode, int32_t x, int32_t y, int32_t z)
{
    return doc ? Tsl_Func_MapPositionMove(doc, mode, x, y, z) : 0;
}

uint8_t TslDx8Map::TslDx8_Map_MatrixHitCheck(TslBox a, TslBox b)
{
    return Tsl_Func_MatrixHitCheck(a, b);
}

// ---- Character frames ----

namespace tslmap {

int32_t FindMotion(const TslDx8CharaInstance& chara, const char* name, size_t size)
{
    // Returns -1 when there is no motion table or no motion matches.
    if (!chara.motions) return -1;
    const size_t length = plat::FieldLength(name, size);
    for (int32_t m = 0; m < chara.header.motionCount; ++m) {
        const MrlMotion& motion = chara.motions[m];
        // Lengths are compared first, so "run" never matches "runfast". Both names are bounded by
        // their field sizes, so neither needs to be terminated.
        if (plat::FieldLength(motion.name, sizeof motion.name) == length &&
            std::memcmp(motion.name, name, length) == 0)
            return m;
    }
    return -1;
}

// An object's frame is a signed 16-bit number: the frames of a longer motion beyond it cannot be shown.
static int32_t ShownFrames(int32_t count)
{
    // For example, a motion of 40000 frames shows only frames 0 to 32767.
    return std::min<int32_t>(count, INT16_MAX + 1);
}

int16_t FrameInMotion(int32_t frame, int32_t count, uint32_t flags)
{
    count = ShownFrames(count);
    if (count <= 0) return 0;
    if (frame >= 0 && frame < count) return static_cast<int16_t>(frame);
    // An ENDLESS frame out of range restarts: with count 10, frame 12 gives 9 with REVERSE and 0
    // without.
    if (flags & TslFlag::ENDLESS) return static_cast<int16_t>(flags & TslFlag::REVERSE ? count - 1 : 0);
    // Otherwise the frame is clamped: with count 10, frame -3 gives 0 and frame 12 gives 9.
    return static_cast<int16_t>(std::clamp(frame, 0, count - 1));
}

int16_t NextFrame(int32_t frame, int32_t count, uint32_t flags)
{
    count = ShownFrames(count);
    // Without MOTION the frame goes back to 0 on each tick.
    if (count <= 0 || !(flags & TslFlag::MOTION)) return 0;
    const bool reverse = flags & TslFlag::REVERSE;
    if (flags & TslFlag::ENDLESS) {
        // A reverse loop with count 10: frame 5 gives 4, and frame 0 or any out-of-range frame
        // gives 9.
        if (reverse) return static_cast<int16_t>(frame <= 0 || frame >= count ? count - 1 : frame - 1);
        // A forward loop with count 10: frame 9 or any out-of-range frame gives 0.
        return static_cast<int16_t>(frame < 0 || frame + 1 >= count ? 0 : frame + 1);
    }
    const int32_t inside = std::clamp(frame, 0, count - 1);   // plays once and holds the end it reaches
    // For example, with count 10 a forward frame 9 stays at 9 and a reverse frame 0 stays at 0.
    return static_cast<int16_t>(reverse ? std::max(inside - 1, 0) : std::min(inside + 1, count - 1));
}

}  // namespace tslmap
