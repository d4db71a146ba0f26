// Camera focus and map position moves, the blocking search and the box hit test. Sums that can leave 32 bits are
// taken in 64 bits; for every input whose 32-bit sums fit, the results are those of 32-bit arithmetic.

#include "TslInternal.h"

#include <algorithm>

namespace tsl {
namespace {

// A closed interval [lo, hi], held in 64 bits so that centre plus or minus half a size cannot
// overflow.
struct Span {
    int64_t lo, hi;
};

// Half the size is taken with a shift, so an odd size loses one unit: centre 10, size 5 gives [8,
// 12].
Span AxisSpan(int32_t centre, int32_t size) { return {int64_t(centre) - (size >> 1), int64_t(centre) + (size >> 1)}; }

bool Inside(int64_t v, Span s) { return s.lo <= v && v <= s.hi; }

bool AxisOverlaps(Span a, Span b)
{
    // Ends that touch count as overlapping: [0, 5] and [5, 9] overlap. The containment terms catch
    // an interval lying wholly inside the other.
    return Inside(a.lo, b) || Inside(a.hi, b) || (b.lo <= a.lo && a.hi <= b.hi) || (a.lo <= b.lo && b.hi <= a.hi);
}

// Cells [first, last] that the search covers along one axis: from the mover's centre cell to the cell of its far
// edge, widened by margin and kept inside 0..cells-1.
Span CellRange(int32_t centre, int32_t size, int32_t margin, int64_t blockSize, int64_t cells)
{
    // Division truncates toward zero, so centres from -99 to 99 with a block size of 100 all map
    // to cell 0.
    const int64_t first = int64_t(centre) / blockSize;
    const int64_t q = (int64_t(centre) + size - 1) / blockSize;
    // Example: centre -300, size 10, block 100 gives q = -291 / 100 = -2, and last becomes -1. The
    // clamp then lifts it to 0.
    const int64_t last = q >= 0 ? q : q + 1;   // a truncated q + 0.9: one cell further on the negative side
    // The caller guarantees cells >= 1, so cells - 1 is a valid index.
    auto clamp = [cells](int64_t v) { return v < 0 ? 0 : (v >= cells ? cells - 1 : v); };
    return {clamp(first - margin), clamp(last + margin)};
}

// The BLOCKING box of an object standing in the cell whose origin is base; false for kinds without a box.
bool ObjectBox(const TslBlockObject& obj, const int64_t base[3], TslBox& box)
{
    // Each axis gets a centre and a full size in 64 bits, then they are narrowed into the box.
    int64_t centre[3], size[3];
    if (obj.kind == TslKind::TEXTURE) {
        // A quad's box is the extent of its corners. With x corners at -10 and 30 the centre is 10
        // plus offset plus base, and the size is 40.
        for (int axis = 0; axis < 3; ++axis) {
            int32_t lo = obj.texture.corners[0][axis], hi = lo;
            for (const auto& corner : obj.texture.corners) {
                lo = std::min<int32_t>(lo, corner[axis]);
                hi = std::max<int32_t>(hi, corner[axis]);
            }
            centre[axis] = (lo + hi) / 2 + obj.texture.offset[axis] + base[axis];
            size[axis] = hi - lo;
        }
    } else if (obj.kind == TslKind::MESH || obj.kind == TslKind::CHARA) {
        const bool mesh = obj.kind == TslKind::MESH;
        const int16_t* position = mesh ? obj.mesh.position : obj.chara.position;
        const int16_t* boxCentre = mesh ? obj.mesh.blockingCentre : obj.chara.blockingCentre;
        const int16_t* boxSize = mesh ? obj.mesh.blockingSize : obj.chara.blockingSize;
        for (int axis = 0; axis < 3; ++axis) {
            // The blocking centre is relative to the object's position, which is relative to the
            // cell origin.
            centre[axis] = int64_t(boxCentre[axis]) + position[axis] + base[axis];
            size[axis] = boxSize[axis];
        }
    } else {
        return false;
    }
    box = {int32_t(centre[0]), int32_t(centre[1]), int32_t(centre[2]),
           int32_t(size[0]), int32_t(size[1]), int32_t(size[2])};
    return true;
}

// An object blocks only when both the ENABLE and BLOCKING bits are set.
bool Blocks(const TslBlockObject& obj)
{
    return (obj.flags & TslFlag::ENABLE) && (obj.flags & TslFlag::BLOCKING);
}

}  // namespace
}  // namespace tsl

using namespace tsl;

// When absolute is set the values replace the current ones, otherwise they are added. Only one
// turn is corrected, so -400 ends at -40. The distance is neither wrapped nor clamped.
void Tsl_Func_FocusMove(TslMap* map, uint8_t absolute, float v, float h, float dist)
{
    if (!map) return;
    TslMapHeader& hd = map->header;
    if (absolute) {
        hd.focusAngleV = v;
        hd.focusAngleH = h;
        hd.focusDistance = dist;
    } else {
        hd.focusAngleV += v;
        hd.focusAngleH += h;
        hd.focusDistance += dist;
    }
    if (hd.focusAngleV < 0.0f) hd.focusAngleV += 360.0f;
    if (hd.focusAngleH < 0.0f) hd.focusAngleH += 360.0f;
    if (hd.focusAngleV >= 360.0f) hd.focusAngleV -= 360.0f;
    if (hd.focusAngleH >= 360.0f) hd.focusAngleH -= 360.0f;
}

// Mode 1 takes x, y, z as an absolute position; any other mode adds them to the current one (cell
// times blockSize plus offset). X and Z are clamped to 0 and the last cell's origin. Bit 1 reports
// a clamp on X and bit 2 a clamp on Z. The result is split back into cell and offset: with a block
// size of 100, X = 250 gives cell 2, offset 50. Y has no cell part and is stored truncated to 16
// bits.
uint8_t Tsl_Func_MapPositionMove(TslMap* map, uint8_t mode, int32_t x, int32_t y, int32_t z)
{
    if (!map || map->header.blockSize < 1) return 0;
    TslMapHeader& h = map->header;
    const int64_t s = h.blockSize;
    int64_t X = x, Y = y, Z = z;
    if (mode != 1) {
        X += h.mapPos[0] * s + h.mapOffset[0];
        Y += h.mapOffset[1];
        Z += h.mapPos[2] * s + h.mapOffset[2];
    }
    uint8_t bits = 0;
    if (X < 0) X = 0, bits |= 1;
    if (Z < 0) Z = 0, bits |= 2;
    const int64_t lastX = (int64_t(h.mapSize[0]) - 1) * s, lastZ = (int64_t(h.mapSize[2]) - 1) * s;
    if (X > lastX) X = lastX, bits |= 1;
    if (Z > lastZ) Z = lastZ, bits |= 2;
    h.mapPos[0] = static_cast<int16_t>(X / s);
    h.mapOffset[0] = static_cast<int16_t>(X - h.mapPos[0] * s);
    h.mapPos[2] = static_cast<int16_t>(Z / s);
    h.mapOffset[2] = static_cast<int16_t>(Z - h.mapPos[2] * s);
    h.mapOffset[1] = static_cast<int16_t>(Y);
    return bits;
}

// Cells are scanned row by row, columns within a row, and objects in array order. The first
// blocking object whose box hits the mover is reported. Each out pointer is optional.
bool Tsl_Func_BlockingJudge(TslMap* map, TslBox mover, int32_t margin, TslBox* outBox, TslPos* outCell,
                            TslBlockObject** outObject)
{
    if (!map || !map->grid) return false;
    const TslMapHeader& h = map->header;
    const int64_t s = h.blockSize, cols = h.mapSize[0], rows = h.mapSize[2];
    if (s < 1 || cols < 1 || rows < 1) return false;
    const Span colRange = CellRange(mover.x, mover.w, margin, s, cols);
    const Span rowRange = CellRange(mover.z, mover.d, margin, s, rows);
    for (int64_t r = rowRange.lo; r <= rowRange.hi; ++r) {
        for (int64_t c = colRange.lo; c <= colRange.hi; ++c) {
            TslBlock& cell = map->grid[r][c];
            if (cell.count <= 0 || !cell.objects) continue;
            // A cell's origin is its index times blockSize on x and z. Every cell shares the map's
            // vertical offset.
            const int64_t base[3] = {c * s, h.mapOffset[1], r * s};
            for (int i = 0; i < cell.count; ++i) {
                TslBlockObject& obj = cell.objects[i];
                TslBox box;
                if (!Blocks(obj) || !ObjectBox(obj, base, box) || !Tsl_Func_MatrixHitCheck(mover, box)) continue;
                if (outCell) {
                    outCell->x = static_cast<int16_t>(c);
                    outCell->z = static_cast<int16_t>(r);
                }
                if (outBox) *outBox = box;
                if (outObject) *outObject = &obj;
                return true;
            }
        }
    }
    return false;
}

// The boxes hit only when they overlap on all three axes; faces that touch count as a hit.
uint8_t Tsl_Func_MatrixHitCheck(TslBox a, TslBox b)
{
    const bool x = AxisOverlaps(AxisSpan(a.x, a.w), AxisSpan(b.x, b.w));
    const bool y = AxisOverlaps(AxisSpan(a.y, a.h), AxisSpan(b.y, b.h));
    const bool z = AxisOverlaps(AxisSpan(a.z, a.d), AxisSpan(b.z, b.d));
    return x && y && z ? 1 : 0;
}
