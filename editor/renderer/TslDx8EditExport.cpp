// Export of a block range (the whole map, with the range in its header) and import of such a range at a cell.

#include "TslDx8Edit.h"

#include "TslDx8EditInternal.h"

#include <algorithm>
#include <cstdlib>

using namespace tsledit;

namespace {

// Whether the object refers to a table record the map does not have (negative numbers and messages never do).
bool RefersBeyond(const TslBlockObject& object, const TslMapHeader& h)
{
    switch (object.kind) {
    case TslKind::TEXTURE: return object.texture.textureNo >= h.textureCount;
    case TslKind::MESH: return object.mesh.meshNo >= h.meshCount;
    case TslKind::CHARA: return object.chara.charaNo >= h.charaCount;
    default: return false;
    }
}

// A map read from a file, freed when it goes.
struct LoadedMap {
    LoadedMap() { Tsl_Func_ObjectInit(&map); }
    ~LoadedMap() { Tsl_Func_Delete(&map); }
    LoadedMap(const LoadedMap&) = delete;
    LoadedMap& operator=(const LoadedMap&) = delete;
    TslMap map;
};

// Pastes the range recorded in file into the rebuild's copy of map at (x, z); the number of objects dropped.
int32_t Paste(Rebuild& rebuild, const TslMap& file, int32_t x, int32_t z)
{
    const TslMapHeader& range = file.header;
    const int32_t width = range.dispBlocks[0], depth = range.dispBlocks[2];
    const int32_t firstCol = range.mapOffset[0], firstRow = range.mapOffset[2];
    TslMap& copy = rebuild.Copy();
    // Rows and columns that would land before the first or beyond the last of the grid are not pasted.
    const int64_t pEnd = std::min<int64_t>(depth, Rows(copy) - int64_t(z));
    const int64_t iEnd = std::min<int64_t>(width, Columns(copy) - int64_t(x));
    int32_t dropped = 0;
    for (int64_t p = std::max<int64_t>(0, -int64_t(z)); p < pEnd; ++p) {
        for (int64_t i = std::max<int64_t>(0, -int64_t(x)); i < iEnd; ++i) {
            const TslBlock* source = CellAt(file, int32_t(firstCol + i), int32_t(firstRow + p));
            if (!source) continue;
            std::vector<TslBlockObject> kept;
            for (int32_t k = 0; k < source->count; ++k) {
                if (RefersBeyond(source->objects[k], copy.header)) ++dropped;
                else kept.push_back(source->objects[k]);
            }
            TslBlock& destination = copy.grid[z + p][x + i];
            rebuild.Put(destination.objects, destination.count, std::move(kept));
        }
    }
    return dropped;
}

}  // namespace

bool TslDx8Edit::TslDx8_Map_Export(const TslMap* map, const char* path, int32_t x0, int32_t z0, int32_t x1,
                                   int32_t z1)
{
    if (!map) return false;
    // The writer gets a view of the map (the same arrays) with the range in its header, so the map itself keeps
    // its view window, in-block position and version text.
    TslMap view = *map;
    view.header.dispBlocks[0] = static_cast<int16_t>(std::abs(int64_t(x1) - x0) + 1);
    view.header.mapOffset[0] = static_cast<int16_t>(std::min(x0, x1));
    view.header.dispBlocks[2] = static_cast<int16_t>(std::abs(int64_t(z1) - z0) + 1);
    view.header.mapOffset[2] = static_cast<int16_t>(std::min(z0, z1));
    return TslDx8_Map_Save(&view, path);
}

int32_t TslDx8Edit::TslDx8_Map_Import(TslMap* map, const char* path, const char* code, int32_t x, int32_t z)
{
    if (!map || Columns(*map) <= 0 || Rows(*map) <= 0) return 0;
    LoadedMap file;
    const int loaded = Tsl_Func_Load(&file.map, path, code);
    if (loaded < 0) return loaded;
    return Guarded(
        [&]() -> int32_t {
            Rebuild rebuild(*map);
            if (!rebuild.Ready()) return -1;
            const int32_t dropped = Paste(rebuild, file.map, x, z);
            return rebuild.Commit(*map) ? dropped : -1;
        },
        -1);
}
