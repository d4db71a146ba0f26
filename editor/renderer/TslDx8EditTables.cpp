// Asset table edits: add, set, delete and move records of the texture, mesh and character tables, keeping the
// numbers of block objects and background slots in step.

#include "TslDx8Edit.h"

#include "TslDx8EditInternal.h"

#include <cstring>
#include <utility>

using namespace tsledit;

namespace {

// Each slot n pairs bgTexNo[n] with bit n of bgTexEnable.
constexpr int32_t kBackgroundSlots = 8;

// One asset table of a map and the kind of the objects that refer to its records.
template <typename Entry> struct Table {
    // Member pointers let one template reach the records and the header count of any of the three
    // tables, in the map or in its rebuild copy.
    Entry* TslMap::*records;
    int16_t TslMapHeader::*count;
    int16_t kind;
    bool backgrounds;   // the header's background slots refer to it
};
// Only the texture table has background slots that refer into it.
constexpr Table<TslTextureEntry> kTextures{&TslMap::textures, &TslMapHeader::textureCount, TslKind::TEXTURE, true};
constexpr Table<TslMeshEntry> kMeshes{&TslMap::meshes, &TslMapHeader::meshCount, TslKind::MESH, false};
constexpr Table<TslCharaEntry> kCharas{&TslMap::charas, &TslMapHeader::charaCount, TslKind::CHARA, false};

// The table number of an object of kind 0 to 2.
int16_t& NumberOf(TslBlockObject& object)
{
    // A reference is returned so callers can rewrite the number. Any kind other than mesh or
    // character falls to the texture field, so callers compare the kind first.
    switch (object.kind) {
    case TslKind::MESH: return object.mesh.meshNo;
    case TslKind::CHARA: return object.chara.charaNo;
    default: return object.texture.textureNo;
    }
}

void SwapNumbers(TslMap& map, int16_t kind, int16_t a, int16_t b)
{
    auto pass = [&](TslBlock& cell, int16_t from, int16_t to) {
        for (int32_t k = 0; k < cell.count; ++k)
            if (cell.objects[k].kind == kind && NumberOf(cell.objects[k]) == from) NumberOf(cell.objects[k]) = to;
    };
    // The three passes swap the numbers through -1. With a 2 and b 5, the objects numbered 2
    // become -1, those numbered 5 become 2, and then the -1s become 5. When a equals b, every
    // number ends where it started.
    ForEachCell(map, [&](TslBlock& cell) {
        pass(cell, a, -1);
        pass(cell, b, a);
        pass(cell, -1, b);
    });
}

template <typename Entry> int32_t CountOf(const TslMap& map, const Table<Entry>& t)
{
    // The header's 16-bit count passes through RecordCount before it is used as a record count.
    return RecordCount(map.header.*t.count);
}

template <typename Entry> bool Add(TslMap& map, const Table<Entry>& t, const Entry& record)
{
    const int32_t count = CountOf(map, t);
    // A full table is refused before the map is copied.
    if (count >= TslDx8Edit::MaxCount) return false;
    Rebuild rebuild(map);
    if (!rebuild.Ready()) return false;
    // The old records are read from map, while the longer vector is put into the copy's table and
    // count.
    const Entry* old = map.*t.records;
    std::vector<Entry> records(old, old + count);
    records.push_back(record);
    TslMap& copy = rebuild.Copy();
    rebuild.Put(copy.*t.records, copy.header.*t.count, std::move(records));
    return rebuild.Commit(map);
}

template <typename Entry> bool Set(TslMap& map, const Table<Entry>& t, int32_t index, const Entry& record)
{
    if (index < 0 || index >= CountOf(map, t)) return false;
    // Set overwrites the record in place. No object numbers or background slots change, because
    // the indices stay the same.
    std::memcpy(&(map.*t.records)[index], &record, sizeof record);
    return true;
}

// Background slots after record index is deleted from the texture table.
void DeleteBackground(TslMapHeader& h, int32_t index)
{
    for (int32_t n = 0; n < kBackgroundSlots; ++n) {
        // Slots above the deleted index move down one to follow their records. With index 2, a
        // slot holding 4 becomes 3. An enabled slot that held 2 is disabled and reset to 0, and a
        // disabled slot holding 2 keeps its number.
        if (h.bgTexNo[n] > index) {
            --h.bgTexNo[n];
        } else if (h.bgTexNo[n] == index && (h.bgTexEnable & (1u << n))) {
            h.bgTexEnable &= ~(1u << n);
            h.bgTexNo[n] = 0;
        }
    }
}

// The objects of a cell without those of kind using record index, higher numbers one lower; in the copy.
void DeleteFromCell(Rebuild& rebuild, TslBlock& cell, int16_t kind, int32_t index)
{
    // The first pass only decides whether any object goes. When none does, the renumbering below
    // edits the copy's cell in place and no new list is put.
    bool removes = false;
    for (int32_t k = 0; k < cell.count && !removes; ++k)
        removes = cell.objects[k].kind == kind && NumberOf(cell.objects[k]) == index;
    std::vector<TslBlockObject> kept;
    if (removes) kept.reserve(size_t(cell.count));
    for (int32_t k = 0; k < cell.count; ++k) {
        TslBlockObject& object = cell.objects[k];
        if (object.kind == kind && NumberOf(object) == index) continue;
        // Objects above the deleted record move down one. With index 2, an object numbered 3
        // becomes 2, one numbered 2 is dropped above, and one numbered 1 is left alone.
        if (object.kind == kind && NumberOf(object) > index) --NumberOf(object);
        if (removes) kept.push_back(object);
    }
    if (removes) rebuild.Put(cell.objects, cell.count, std::move(kept));
}

template <typename Entry> bool Delete(TslMap& map, const Table<Entry>& t, int32_t index)
{
    const int32_t count = CountOf(map, t);
    // An index outside the table deletes nothing and returns true.
    if (index < 0 || index >= count) return true;
    Rebuild rebuild(map);
    if (!rebuild.Ready()) return false;
    const Entry* old = map.*t.records;
    std::vector<Entry> records(old, old + index);
    records.insert(records.end(), old + index + 1, old + count);
    TslMap& copy = rebuild.Copy();
    rebuild.Put(copy.*t.records, copy.header.*t.count, std::move(records));
    // The background slots and every cell are changed in the copy together with the shorter table,
    // so map changes only through Commit.
    if (t.backgrounds) DeleteBackground(copy.header, index);
    ForEachCell(copy, [&](TslBlock& cell) { DeleteFromCell(rebuild, cell, t.kind, index); });
    return rebuild.Commit(map);
}

// Exchanges records index and other (its neighbour) with every number that refers to them.
template <typename Entry> void Exchange(TslMap& map, const Table<Entry>& t, int32_t index, int32_t other)
{
    // Background slots that hold either index exchange them. The enable bits are not touched.
    if (t.backgrounds) {
        for (int16_t& slot : map.header.bgTexNo) {
            if (slot == index) slot = static_cast<int16_t>(other);
            else if (slot == other) slot = static_cast<int16_t>(index);
        }
    }
    Entry* records = map.*t.records;
    std::swap(records[index], records[other]);
    // The records are swapped first, then every object of the table's kind that refers to either
    // record.
    SwapNumbers(map, t.kind, static_cast<int16_t>(index), static_cast<int16_t>(other));
}

template <typename Entry> bool MoveUp(TslMap& map, const Table<Entry>& t, int32_t index)
{
    // MoveUp returns true even when nothing moves. MoveDown returns false when index is the last
    // record or outside the table.
    if (index > 0 && index < CountOf(map, t)) Exchange(map, t, index, index - 1);
    return true;
}

template <typename Entry> bool MoveDown(TslMap& map, const Table<Entry>& t, int32_t index)
{
    if (index < 0 || index >= CountOf(map, t) - 1) return false;
    Exchange(map, t, index, index + 1);
    return true;
}

}  // namespace

// ---- Texture table ----

bool TslDx8Edit::TslDx8_TextureTable_Add(TslMap* map, const TslTextureEntry* record)
{
    // Add and Delete run their rebuild inside Guarded. Set and the moves edit the map in place
    // without it.
    return map && record && Guarded([&] { return Add(*map, kTextures, *record); });
}

bool TslDx8Edit::TslDx8_TextureTable_Set(TslMap* map, int32_t index, const TslTextureEntry* record)
{
    return map && record && Set(*map, kTextures, index, *record);
}

bool TslDx8Edit::TslDx8_TextureTable_Delete(TslMap* map, int32_t index)
{
    return map && Guarded([&] { return Delete(*map, kTextures, index); });
}

bool TslDx8Edit::TslDx8_TextureTable_MoveUp(TslMap* map, int32_t index)
{
    // A null map returns true here, while MoveDown returns false for it.
    return !map || MoveUp(*map, kTextures, index);
}

bool TslDx8Edit::TslDx8_TextureTable_MoveDown(TslMap* map, int32_t index)
{
    return map && MoveDown(*map, kTextures, index);
}

void TslDx8Edit::TslDx8_Grid_SwapTexture(TslMap* map, int16_t a, int16_t b)
{
    // Only the object numbers are swapped. The table records and the background slots stay as they
    // are.
    if (map) SwapNumbers(*map, TslKind::TEXTURE, a, b);
}

// ---- Mesh table ----

bool TslDx8Edit::TslDx8_MeshTable_Add(TslMap* map, const TslMeshEntry* record)
{
    return map && record && Guarded([&] { return Add(*map, kMeshes, *record); });
}

bool TslDx8Edit::TslDx8_MeshTable_Set(TslMap* map, int32_t index, const TslMeshEntry* record)
{
    return map && record && Set(*map, kMeshes, index, *record);
}

bool TslDx8Edit::TslDx8_MeshTable_Delete(TslMap* map, int32_t index)
{
    return map && Guarded([&] { return Delete(*map, kMeshes, index); });
}

bool TslDx8Edit::TslDx8_MeshTable_MoveUp(TslMap* map, int32_t index)
{
    return !map || MoveUp(*map, kMeshes, index);
}

bool TslDx8Edit::TslDx8_MeshTable_MoveDown(TslMap* map, int32_t index)
{
    return map && MoveDown(*map, kMeshes, index);
}

void TslDx8Edit::TslDx8_Grid_SwapMesh(TslMap* map, int16_t a, int16_t b)
{
    if (map) SwapNumbers(*map, TslKind::MESH, a, b);
}

// ---- Character table ----

bool TslDx8Edit::TslDx8_CharaTable_Add(TslMap* map, const TslCharaEntry* record)
{
    return map && record && Guarded([&] { return Add(*map, kCharas, *record); });
}

bool TslDx8Edit::TslDx8_CharaTable_Set(TslMap* map, int32_t index, const TslCharaEntry* record)
{
    return map && record && Set(*map, kCharas, index, *record);
}

bool TslDx8Edit::TslDx8_CharaTable_Delete(TslMap* map, int32_t index)
{
    return map && Guarded([&] { return Delete(*map, kCharas, index); });
}

bool TslDx8Edit::TslDx8_CharaTable_MoveUp(TslMap* map, int32_t index)
{
    return !map || MoveUp(*map, kCharas, index);
}

bool TslDx8Edit::TslDx8_CharaTable_MoveDown(TslMap* map, int32_t index)
{
    return map && MoveDown(*map, kCharas, index);
}

void TslDx8Edit::TslDx8_Grid_SwapChara(TslMap* map, int16_t a, int16_t b)
{
    if (map) SwapNumbers(*map, TslKind::CHARA, a, b);
}
