// Cursor-block edits: link, offset, transform and angle edits, the colour average and the single animation step.

#include "TslDx8Edit.h"

#include "TslDx8EditInternal.h"

#include <atomic>

using namespace tsledit;

namespace {

// The block's first object of kind 0, or none.
TslBlockObject* FirstQuad(TslBlock* cell)
{
    if (!cell) return nullptr;
    // Scans in list order, so a block holding several quads yields the lowest-indexed one; a count
    // of zero or below yields none.
    for (int32_t k = 0; k < cell->count; ++k)
        if (cell->objects[k].kind == TslKind::TEXTURE) return &cell->objects[k];
    return nullptr;
}

// For each selected corner, the three neighbours that share its point: (column offset, row offset) and the corner
// of the neighbour's quad that lies on it.
struct SharedCorner {
    int32_t dc, dr, corner;
};
// Row c lists the neighbours meeting at corner c's point: corner 0 meets the upper-left
// neighbour's corner 3, the upper one's corner 2 and the left one's corner 1. So corners 0 to 3
// lie at (low column, low row), (high, low), (low, high), (high, high).
constexpr SharedCorner kSharedCorners[4][3] = {
    {{-1, -1, 3}, {0, -1, 2}, {-1, 0, 1}},
    {{0, -1, 3}, {+1, -1, 2}, {+1, 0, 0}},
    {{-1, 0, 3}, {-1, +1, 1}, {0, +1, 0}},
    {{+1, 0, 2}, {0, +1, 1}, {+1, +1, 0}},
};

void MoveCorner(TslBlockObject* quad, int32_t corner, int32_t dx, int32_t dy, int32_t dz)
{
    // A missing quad (a neighbour outside the grid, or one without a kind-0 object) is skipped.
    // The corner is not range-checked here, so callers pass 0 to 3.
    if (quad) Move3(quad->texture.corners[corner], dx, dy, dz);
}

// The three angles of an object of kind 0 to 2, or none for a message (or an unknown kind).
int16_t* AngleOf(TslBlockObject& object)
{
    // Each kind keeps its angles in its own member, so the switch picks the array that matches the
    // kind.
    switch (object.kind) {
    case TslKind::TEXTURE: return object.texture.angle;
    case TslKind::MESH: return object.mesh.angle;
    case TslKind::CHARA: return object.chara.angle;
    default: return nullptr;
    }
}

// The selected object of the cursor block, or none.
TslBlockObject* SelectedObject(const TslMap* map, int32_t selected)
{
    // Goes through CursorBlock, so the bounds check and the lookup use one reading of the cursor.
    TslBlock* cell = map ? CursorBlock(*map) : nullptr;
    if (!cell || selected < 0 || selected >= cell->count) return nullptr;
    return &cell->objects[selected];
}

}  // namespace

void TslDx8Edit::TslDx8_Cursor_Get(const TslMap* map, int32_t* col, int32_t* row)
{
    // The map is dereferenced without a check, so callers must pass a non-null map.
    const Cursor at = CursorOf(*map);
    *col = at.col;
    *row = at.row;
}

TslBlock* TslDx8Edit::TslDx8_CursorBlock_Get(const TslMap* map)
{
    return map ? CursorBlock(*map) : nullptr;
}

void TslDx8Edit::TslDx8_Anim_Step(TslDx8MapRecord* doc)
{
    TslDx8_Map_Animate(doc);
}

void TslDx8Edit::TslDx8_Edit_Link(TslMap* map, int32_t dx, int32_t dy, int32_t dz)
{
    // Read once, so the range check and all four moves use the same corner.
    const int32_t corner = selCorner;
    if (!map || corner < 0 || corner > 3) return;
    // The cursor is also read once, so the neighbours are taken relative to the same cell as the
    // centre quad.
    const Cursor at = CursorOf(*map);
    TslBlock* cell = CellAt(*map, at.col, at.row);
    if (!cell) return;
    MoveCorner(FirstQuad(cell), corner, dx, dy, dz);
    // For corner 3 this moves neighbour (+1,0) corner 2, (0,+1) corner 1 and (+1,+1) corner 0.
    for (const SharedCorner& n : kSharedCorners[corner])
        MoveCorner(FirstQuad(CellAt(*map, at.col + n.dc, at.row + n.dr)), n.corner, dx, dy, dz);
}

void TslDx8Edit::TslDx8_Edit_Offset(TslMap* map, int32_t dx, int32_t dy, int32_t dz)
{
    TslBlockObject* object = SelectedObject(map, selObject.load(std::memory_order_relaxed));
    if (!object) return;
    // Only one of the three kinds can match; a message matches none and stays where it is.
    if (object->kind == TslKind::TEXTURE) Move3(object->texture.offset, dx, dy, dz);
    if (object->kind == TslKind::MESH) Move3(object->mesh.position, dx, dy, dz);
    if (object->kind == TslKind::CHARA) Move3(object->chara.position, dx, dy, dz);
}

void TslDx8Edit::TslDx8_Edit_Transform(TslMap* map, int32_t dx, int32_t dy, int32_t dz)
{
    TslBlockObject* object = SelectedObject(map, selObject.load(std::memory_order_relaxed));
    if (!object) return;
    if (object->kind == TslKind::TEXTURE) {
        // Only this quad's corner moves, and a selCorner outside 0..3 leaves the quad unchanged.
        if (selCorner >= 0 && selCorner <= 3) Move3(object->texture.corners[selCorner], dx, dy, dz);
        return;
    }
    double* scale = object->kind == TslKind::MESH    ? object->mesh.scale
                    : object->kind == TslKind::CHARA ? object->chara.scale
                                                     : nullptr;
    if (!scale) return;
    const int32_t delta[3] = {dx, dy, dz};
    const long double step = 0.1f;   // the single-precision 0.1, multiplied at extended precision
    // Scale 1.0 with dx 3 becomes about 1.30000000447, because 0.1f is slightly above 0.1.
    for (int a = 0; a < 3; ++a) scale[a] = static_cast<double>(scale[a] + delta[a] * step);
}

void TslDx8Edit::TslDx8_Edit_Angle(TslMap* map, int32_t dx, int32_t dy, int32_t dz)
{
    TslBlockObject* object = SelectedObject(map, selObject.load(std::memory_order_relaxed));
    if (!object || (object->flags & TslFlag::ROTATION)) return;
    int16_t* angle = AngleOf(*object);
    if (!angle) return;
    const int32_t delta[3] = {dx, dy, dz};
    for (int a = 0; a < 3; ++a) {
        // One correction step per axis: 350 + 20 gives 370, then 10; 5 - 10 gives -5, then 355.
        int16_t v = Add16(angle[a], delta[a]);
        if (v < 0) v = static_cast<int16_t>(v + 360);
        if (v > 359) v = static_cast<int16_t>(v - 360);
        angle[a] = v;
    }
}

bool TslDx8Edit::TslDx8_Color_Average(TslMap* map)
{
    if (!map) return false;
    const Cursor at = CursorOf(*map);
    TslBlockObject* target = FirstQuad(CellAt(*map, at.col, at.row));
    if (!target) return false;
    // Sums are kept per channel (R, G, B, A), and every channel is divided by the same count.
    double sum[4] = {};
    int32_t n = 0;
    // Of the nine cells of the 3x3 window, three are skipped, which leaves six neighbours.
    for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dc = -1; dc <= 1; ++dc) {
            if (dc + dr == 0) continue;   // the cursor block itself, (+1,-1) and (-1,+1)
            const TslBlockObject* quad = FirstQuad(CellAt(*map, at.col + dc, at.row + dr));
            if (!quad) continue;
            for (int i = 0; i < 4; ++i) sum[i] += quad->texture.diffuse[i];
            ++n;
        }
    }
    // No neighbour has a quad, so the target keeps its colour.
    if (n == 0) return false;
    // Two neighbours with red 0.2 and 0.6 give the target red 0.4.
    for (int i = 0; i < 4; ++i) target->texture.diffuse[i] = sum[i] / n;
    return true;
}
