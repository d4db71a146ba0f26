// The object list of the cursor block (add, set, delete, move) and the templates of new block objects.

#include "TslDx8Edit.h"

#include "TslDx8EditInternal.h"

#include <cstring>
#include <utility>

using namespace tsledit;

namespace {

// Rebuilds the cursor block's list through a temporary copy of the map: objects is the new list.
bool ReplaceList(TslMap& map, Cursor at, std::vector<TslBlockObject> objects)
{
    // The new list goes into a copy of the map, not into map itself. Map sees the edit only
    // through Commit, whose result is the function's result. If Ready fails, nothing has been
    // copied or changed.
    Rebuild rebuild(map);
    if (!rebuild.Ready()) return false;
    // The grid is indexed row first, so the cursor's row picks the outer array and its column the
    // inner one.
    TslBlock& cell = rebuild.Copy().grid[at.row][at.col];
    rebuild.Put(cell.objects, cell.count, std::move(objects));
    return rebuild.Commit(map);
}

// A cleared record of the kind with the header's initial flags and the given scale.
TslBlockObject NewObject(int16_t kind, uint32_t flags)
{
    TslBlockObject object;
    // Zeroing every byte leaves each field that is not set afterwards at zero. For example, the
    // scale of every kind stays 0.0 until a template sets it, and a message object stays all zero
    // apart from its kind.
    std::memset(&object, 0, sizeof object);
    object.kind = kind;
    object.flags = flags;
    return object;
}

void SetScale(double (&scale)[3], const double (&from)[3])
{
    std::memcpy(scale, from, sizeof scale);
}

}  // namespace

bool TslDx8Edit::TslDx8_BlockObject_Add(TslMap* map, const TslBlockObject* object)
{
    // A null map or object is refused before the cursor is read.
    if (!map || !object) return false;
    const Cursor at = CursorOf(*map);
    const TslBlock* cell = CellAt(*map, at.col, at.row);
    // A null cell or a list already at MaxCount is refused before any copy is made, so the list
    // never grows past MaxCount.
    if (!cell || cell->count >= MaxCount) return false;
    return Guarded([&] {
        // The existing records are copied in order and the new one is appended. With three
        // objects, the new object gets index 3 and the rebuilt list holds four.
        std::vector<TslBlockObject> objects(cell->objects, cell->objects + RecordCount(cell->count));
        objects.push_back(*object);
        return ReplaceList(*map, at, std::move(objects));
    });
}

bool TslDx8Edit::TslDx8_BlockObject_Set(TslMap* map, int32_t index, const TslBlockObject* object)
{
    // Set overwrites the record in place without a rebuild, since the list keeps its length. A
    // null map or object yields a null cell and so returns false.
    TslBlock* cell = map && object ? CursorBlock(*map) : nullptr;
    if (!cell || index < 0 || index >= cell->count) return false;
    std::memcpy(&cell->objects[index], object, sizeof *object);
    return true;
}

bool TslDx8Edit::TslDx8_BlockObject_Delete(TslMap* map, int32_t index)
{
    // A null map, a null cell or an index outside 0..count-1 deletes nothing but still returns
    // true. Only the guarded rebuild can make Delete return false.
    if (!map) return true;
    const Cursor at = CursorOf(*map);
    const TslBlock* cell = CellAt(*map, at.col, at.row);
    if (!cell || index < 0 || index >= cell->count) return true;
    return Guarded([&] {
        // The new list is the records before index followed by those after it. With four objects
        // and index 1, it holds the old records 0, 2 and 3.
        std::vector<TslBlockObject> objects(cell->objects, cell->objects + index);
        objects.insert(objects.end(), cell->objects + index + 1, cell->objects + cell->count);
        return ReplaceList(*map, at, std::move(objects));
    });
}

bool TslDx8Edit::TslDx8_BlockObject_MoveUp(TslMap* map, int32_t index)
{
    TslBlock* cell = map ? CursorBlock(*map) : nullptr;
    // Index 0, an index past the end and a null map leave the list as it is, and MoveUp still
    // returns true. MoveDown instead returns false when it cannot move.
    if (cell && index > 0 && index < cell->count) std::swap(cell->objects[index - 1], cell->objects[index]);
    return true;
}

bool TslDx8Edit::TslDx8_BlockObject_MoveDown(TslMap* map, int32_t index)
{
    TslBlock* cell = map ? CursorBlock(*map) : nullptr;
    // The last record cannot move down. With three objects, indices 0 and 1 swap with their
    // successor and index 2 is refused. With no objects, every index is refused.
    if (!cell || index < 0 || index >= cell->count - 1) return false;
    std::swap(cell->objects[index], cell->objects[index + 1]);
    return true;
}

// ---- Templates ----

bool TslDx8Edit::TslDx8_BlockObject_NewTexture(const TslMap* map, int32_t tableIndex, TslBlockObject* out)
{
    if (!map || !out) return false;
    const TslMapHeader& h = map->header;
    // With an empty texture table, tableIndex is ignored, COLOR_ONLY is added to the header's
    // flags and the scale is set to 1 on each axis.
    const bool noTextures = h.textureCount <= 0;
    if (!noTextures && (tableIndex < 0 || tableIndex >= h.textureCount)) return false;
    TslBlockObject object = NewObject(TslKind::TEXTURE, h.initObjFlags | (noTextures ? TslFlag::COLOR_ONLY : 0));
    if (noTextures) {
        object.texture.scale[0] = object.texture.scale[1] = object.texture.scale[2] = 1.0;
    } else {
        SetScale(object.texture.scale, map->textures[tableIndex].defaultScale);
    }
    // The quad is centred on the block. With blockSize 100, half is 50 and low is -50; with 101,
    // integer division still gives 50 and -50.
    const int16_t s = h.blockSize, half = static_cast<int16_t>(s / 2), low = static_cast<int16_t>(-half);
    const uint32_t standing = TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM;
    const int16_t floor[4][3] = {{low, 0, low}, {half, 0, low}, {low, 0, half}, {half, 0, half}};
    const int16_t upright[4][3] = {{low, s, 0}, {half, s, 0}, {low, 0, 0}, {half, 0, 0}};
    // A quad whose flags hold both billboard bits stands in the XY plane from y 0 to the block
    // size, top corners first. Any other quad lies flat at y 0 in the XZ plane. Both arrays hold
    // 12 int16_t values, so sizeof floor fits either.
    std::memcpy(object.texture.corners, (object.flags & standing) == standing ? upright : floor, sizeof floor);
    *out = object;
    return true;
}

bool TslDx8Edit::TslDx8_BlockObject_NewMesh(const TslMap* map, int32_t tableIndex, TslBlockObject* out)
{
    // Unlike textures, a mesh has no fallback for an empty table: the index must name an existing
    // record.
    if (!map || !out || tableIndex < 0 || tableIndex >= map->header.meshCount) return false;
    TslBlockObject object = NewObject(TslKind::MESH, map->header.initObjFlags);
    SetScale(object.mesh.scale, map->meshes[tableIndex].defaultScale);
    *out = object;
    return true;
}

bool TslDx8Edit::TslDx8_BlockObject_NewChara(const TslMap* map, int32_t tableIndex, TslBlockObject* out)
{
    if (!map || !out || tableIndex < 0 || tableIndex >= map->header.charaCount) return false;
    TslBlockObject object = NewObject(TslKind::CHARA, map->header.initObjFlags);
    SetScale(object.chara.scale, map->charas[tableIndex].defaultScale);
    *out = object;
    return true;
}

bool TslDx8Edit::TslDx8_BlockObject_NewMessage(const TslMap* map, TslBlockObject* out)
{
    // The map is not used here, and the flags are 0 rather than the header's initial flags.
    if (!out) return false;
    *out = NewObject(TslKind::MESSAGE, 0);
    return true;
}

const TslDx8CharaInstance* TslDx8Edit::TslDx8_Chara_Loaded(const TslDx8MapRecord* doc, int32_t charaNo)
{
    // The character number is checked against the header's count before the slot is looked up, and
    // nullptr is returned when it is out of range.
    if (!doc || charaNo < 0 || charaNo >= doc->header.charaCount) return nullptr;
    return tslmap::CharaSlot(*doc, charaNo);
}

int32_t TslDx8Edit::TslDx8_Motion_Find(const TslDx8CharaInstance* chara, const char* name, size_t size)
{
    // A null character returns -1; otherwise the result is whatever FindMotion returns.
    return chara ? tslmap::FindMotion(*chara, name, size) : -1;
}
