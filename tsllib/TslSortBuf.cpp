// The depth sort buffer: deferred objects ordered by squared distance from the camera point, farthest first.

#include "TslInternal.h"

#include <cmath>
#include <cstdlib>

namespace tsl {
namespace {

struct Point {
    float x, y, z;
};

// The camera's eye point around the focus point; the roundings are part of the result (keys are compared exactly).
Point CameraPoint(const float* cam)
{
    const float aV = cam[0] * 6.2831855f / 360.0f;
    const float aH = cam[1] * 6.2831855f / 360.0f;
    const float dist = cam[2];
    const float cosV = static_cast<float>(std::cos(double(aV)));
    const float sinV = static_cast<float>(std::sin(double(aV)));
    return {static_cast<float>(std::sin(double(aH)) * cosV) * dist, sinV * dist,
            static_cast<float>(std::cos(double(aH)) * cosV) * dist};
}

int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }

// The point whose distance orders the object: pos plus the object's position (a quad: its offset plus the mean
// of its corners, truncated toward zero), each axis wrapping at 16 bits.
void ReferencePoint(const TslBlockObject& obj, TslPos pos, int16_t out[3])
{
    const int16_t base[3] = {pos.x, pos.y, pos.z};
    for (int axis = 0; axis < 3; ++axis) {
        int32_t add = 0;
        if (obj.kind == TslKind::TEXTURE) {
            int32_t sum = 0;
            for (const auto& corner : obj.texture.corners) sum += corner[axis];
            add = int32_t(obj.texture.offset[axis]) + Wrap16(sum / 4);
        } else if (obj.kind == TslKind::MESH) {
            add = obj.mesh.position[axis];
        } else if (obj.kind == TslKind::CHARA) {
            add = obj.chara.position[axis];
        }
        out[axis] = Wrap16(int32_t(base[axis]) + Wrap16(add));
    }
}

// Squared distance truncated to 32 bits; distances beyond it (and NaN) saturate so they still sort first.
int32_t SquaredDistanceKey(const int16_t p[3], const Point& c)
{
    const float dx = std::fabs(float(p[0]) - c.x), dy = std::fabs(float(p[1]) - c.y), dz = std::fabs(float(p[2]) - c.z);
    const double sum = double(dx) * dx + double(dy) * dy + double(dz) * dz;
    if (!(sum < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(sum);
}

// Index in order at which to look for the first key not above the new one: a two-level guess.
int StartIndex(const TslSortBuf& sb, int n, int32_t key)
{
    if (n <= 4) return 0;
    auto keyAt = [&](int i) { return sb.entries[sb.order[i]].key; };
    const int h = n >> 1, q = n >> 2;
    if (keyAt(h) < key) return keyAt(q) < key ? 0 : q;
    return keyAt(h + q) < key ? h : h + q;
}

void PlaceInOrder(TslSortBuf& sb, int n, int32_t key)
{
    // Keys never rise along the order, so the first one not above the new key, from the guessed start on, is
    // found by halving.
    int lo = StartIndex(sb, n, key), hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (sb.entries[sb.order[mid]].key > key)
            lo = mid + 1;
        else
            hi = mid;
    }
    const size_t moved = size_t(n - lo) * sizeof(uint16_t);
    std::memcpy(sb.scratch, sb.order + lo, moved);
    std::memcpy(sb.order + lo + 1, sb.scratch, moved);
    sb.order[lo] = static_cast<uint16_t>(n);
}

}  // namespace
}  // namespace tsl

using namespace tsl;

void Tsl_Func_SortBuf_Create(TslSortBuf* sb, int16_t capacity)
{
    if (!sb) return;
    sb->entries = nullptr;
    sb->order = nullptr;
    sb->scratch = nullptr;
    sb->capacity = capacity;
    sb->count = 0;
    if (capacity <= 0) return;
    sb->entries = static_cast<TslSortEntry*>(std::malloc(size_t(capacity) * sizeof(TslSortEntry)));
    sb->order = static_cast<uint16_t*>(std::malloc(size_t(capacity) * sizeof(uint16_t)));
    sb->scratch = static_cast<uint16_t*>(std::malloc(size_t(capacity) * sizeof(uint16_t)));
    if (!sb->entries || !sb->order || !sb->scratch) Tsl_Func_SortBuf_Release(sb);
}

void Tsl_Func_SortBuf_Release(TslSortBuf* sb)
{
    if (!sb) return;
    std::free(sb->entries);
    std::free(sb->order);
    std::free(sb->scratch);
    sb->entries = nullptr;
    sb->order = nullptr;
    sb->scratch = nullptr;
    sb->capacity = 0;
    sb->count = 0;
}

void Tsl_Func_SortBuf_Crear(TslSortBuf* sb)
{
    if (!sb) return;
    sb->count = 0;
    if (!sb->entries || !sb->order) return;
    for (int i = 0; i < sb->capacity; ++i) {
        sb->entries[i].key = 0;
        sb->order[i] = 0;
    }
}

bool Tsl_Func_SortBuf_Insert(TslSortBuf* sb, const float* cam, TslBlockObject* obj, TslPos pos)
{
    if (!sb || !cam || !obj || !sb->entries || !sb->order || !sb->scratch) return false;
    if (sb->count >= sb->capacity) return false;
    int16_t p[3];
    ReferencePoint(*obj, pos, p);
    const int32_t key = SquaredDistanceKey(p, CameraPoint(cam));
    const int n = sb->count;
    sb->entries[n] = {key, pos, obj};
    sb->count = static_cast<int16_t>(n + 1);
    PlaceInOrder(*sb, n, key);
    return true;
}
