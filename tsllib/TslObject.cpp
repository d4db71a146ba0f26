// The map object and its block grid: defaults, deep copy, grid create, delete and resize-copy, cells.

#include "TslInternal.h"

#include <algorithm>
#include <cstdlib>

namespace tsl {

// Returns null for a zero count, a null source, or a failed allocation. Callers tell these apart
// by checking the count themselves.
void* DuplicateArray(const void* src, size_t count, size_t recordSize)
{
    if (count == 0 || !src) return nullptr;
    void* copy = std::malloc(count * recordSize);
    if (copy) std::memcpy(copy, src, count * recordSize);
    return copy;
}

namespace {

void WriteDefaults(TslMapHeader& h)
{
    // Zeroing first makes every field not set below start at 0.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, "TSL1", 4);
    std::memcpy(h.version, "1.00", 4);
    h.cullMode = 2;
    h.axisFlags = 7;
    h.focusAngleV = 45.0f;
    h.focusAngleH = 45.0f;
    h.focusDistance = 500.0f;
    h.dispBlocks[0] = h.dispBlocks[1] = h.dispBlocks[2] = 2;
    h.meshScale[0] = h.meshScale[1] = h.meshScale[2] = 100.0;
    h.charaScale[0] = h.charaScale[1] = h.charaScale[2] = 1.0;
    h.blockSize = 100;
    const uint8_t bg[4] = {0, 0, 0, 200}, grid[4] = {200, 200, 200, 200}, blink[4] = {255, 0, 0, 200},
                  cursor[4] = {0, 200, 200, 200}, icon[4] = {255, 255, 255, 200};
    std::memcpy(h.bgColor, bg, 4);
    std::memcpy(h.gridColor, grid, 4);
    std::memcpy(h.blinkColor, blink, 4);
    std::memcpy(h.cursorColor, cursor, 4);
    std::memcpy(h.iconColor, icon, 4);
    h.displayFlags = 0xF;
    h.waterDelay = 1;
    h.bgDiffuse[0] = h.bgDiffuse[1] = h.bgDiffuse[2] = 0.5;
    h.bgSizeCoef = 50;
    h.viewFlags = 7;
    h.initObjFlags = TslFlag::DEFAULT_INIT;
    h.timerMs = 33;
    h.sortBufSize = 500;
}

// A table is freed only while its count is positive. The pointers are nulled in every case.
void FreeTables(TslMap& map)
{
    if (map.header.textureCount > 0) std::free(map.textures);
    if (map.header.meshCount > 0) std::free(map.meshes);
    if (map.header.charaCount > 0) std::free(map.charas);
    map.textures = nullptr;
    map.meshes = nullptr;
    map.charas = nullptr;
}

// Copies one cell into a cell that holds no array. False when memory ran out (dst then has count 0).
bool CopyCell(TslBlock& dst, const TslBlock& src)
{
    std::memcpy(dst.reserved, src.reserved, sizeof dst.reserved);
    std::memcpy(dst.reserved2, src.reserved2, sizeof dst.reserved2);
    // The count is copied first and reset to 0 if the duplication fails, so a failed cell never
    // claims objects it lacks.
    dst.count = src.count;
    dst.objects = nullptr;
    if (src.count <= 0 || !src.objects) return true;
    dst.objects = static_cast<TslBlockObject*>(DuplicateArray(src.objects, size_t(src.count), TslRecord::Object));
    if (dst.objects) return true;
    dst.count = 0;
    return false;
}

// The cells of the top-left overlap of two grids go from src to dst. False when a cell could not be copied.
bool CopyOverlap(TslMap& dst, const TslMap& src)
{
    // A missing grid on either side copies nothing and still counts as success.
    if (!dst.grid || !src.grid) return true;
    // Only the shared region is copied: a 3x4 source into a 2x5 destination copies 2 rows by 4
    // columns.
    const int rows = std::min(src.header.mapSize[2], dst.header.mapSize[2]);
    const int cols = std::min(src.header.mapSize[0], dst.header.mapSize[0]);
    bool complete = true;
    for (int r = 0; r < rows; ++r) {
        if (!dst.grid[r] || !src.grid[r]) continue;
        // The call comes before the AND, so every cell is still attempted after a failure.
        for (int c = 0; c < cols; ++c) complete = CopyCell(dst.grid[r][c], src.grid[r][c]) && complete;
    }
    return complete;
}

// Fills fresh (a default map without arrays) with a deep copy of src. False when memory ran out.
bool BuildCopy(TslMap& fresh, const TslMap& src)
{
    // The whole header is taken, including mapSize, so MapCreate builds a grid of the source's
    // dimensions.
    std::memcpy(&fresh.header, &src.header, sizeof fresh.header);
    const TslMapHeader& h = src.header;
    fresh.textures = static_cast<TslTextureEntry*>(DuplicateArray(src.textures, RecordCount(h.textureCount),
                                                                  TslRecord::Texture));
    fresh.meshes = static_cast<TslMeshEntry*>(DuplicateArray(src.meshes, RecordCount(h.meshCount), TslRecord::Mesh));
    fresh.charas = static_cast<TslCharaEntry*>(DuplicateArray(src.charas, RecordCount(h.charaCount),
                                                              TslRecord::Chara));
    if ((h.textureCount > 0 && !fresh.textures) || (h.meshCount > 0 && !fresh.meshes) ||
        (h.charaCount > 0 && !fresh.charas))
        return false;
    // The grid has to exist before the cells can be copied into it.
    return Tsl_Func_MapCreate(&fresh) && CopyOverlap(fresh, src);
}

}  // namespace
}  // namespace tsl

using namespace tsl;

// The arrays are nulled, not freed. On a map that owns arrays, call Tsl_Func_Delete instead.
bool Tsl_Func_ObjectInit(TslMap* map)
{
    if (!map) return false;
    WriteDefaults(map->header);
    map->textures = nullptr;
    map->meshes = nullptr;
    map->charas = nullptr;
    map->grid = nullptr;
    return true;
}

bool Tsl_Func_Delete(TslMap* map)
{
    if (!map) return false;
    // The header still holds the counts and sizes that FreeTables and MapDelete depend on. It is
    // reset only afterwards.
    FreeTables(*map);
    Tsl_Func_MapDelete(map);
    return Tsl_Func_ObjectInit(map);
}

bool Tsl_Func_Copy(TslMap* dst, const TslMap* src)
{
    if (!dst || !src) return false;
    if (dst == src) return true;
    // Building into a separate map leaves dst untouched when memory runs out. On success fresh's
    // arrays pass to dst by plain assignment.
    TslMap fresh;
    Tsl_Func_ObjectInit(&fresh);
    if (!BuildCopy(fresh, *src)) {
        Tsl_Func_Delete(&fresh);
        return false;
    }
    Tsl_Func_Delete(dst);
    *dst = fresh;
    return true;
}

void Tsl_Func_BlockCopy(TslBlock* dst, const TslBlock* src)
{
    if (!dst || !src || dst == src) return;
    // Any array dst already holds is overwritten, not freed. A failed copy leaves dst with count
    // 0.
    CopyCell(*dst, *src);
}

void Tsl_Func_BlockDelete(TslBlock* cell)
{
    if (!cell) return;
    if (cell->count > 0) std::free(cell->objects);
    cell->objects = nullptr;
    cell->count = 0;
}

bool Tsl_Func_MapCreate(TslMap* map)
{
    if (!map) return false;
    map->grid = nullptr;
    const int rows = map->header.mapSize[2], cols = map->header.mapSize[0];
    if (rows <= 0) return true;
    // Row pointers come from calloc, so with cols <= 0 every row stays null. Each row's cells
    // start zeroed, with count 0 and no objects.
    auto** grid = static_cast<TslBlock**>(std::calloc(size_t(rows), sizeof(TslBlock*)));
    if (!grid) return false;
    for (int r = 0; r < rows && cols > 0; ++r) {
        grid[r] = static_cast<TslBlock*>(std::calloc(size_t(cols), sizeof(TslBlock)));
        if (grid[r]) continue;
        // A failed row frees the rows made before it, and the map keeps a null grid.
        for (int k = 0; k < r; ++k) std::free(grid[k]);
        std::free(grid);
        return false;
    }
    map->grid = grid;
    return true;
}

bool Tsl_Func_MapDelete(TslMap* map)
{
    if (!map) return false;
    // The grid is walked with the header's current sizes, which must still be those it was created
    // with.
    const int rows = map->header.mapSize[2], cols = map->header.mapSize[0];
    if (rows <= 0 || !map->grid) return true;
    for (int r = 0; r < rows; ++r) {
        TslBlock* row = map->grid[r];
        if (!row) continue;
        for (int c = 0; c < cols; ++c) Tsl_Func_BlockDelete(&row[c]);
        std::free(row);
    }
    std::free(map->grid);
    map->grid = nullptr;
    return true;
}

bool Tsl_Func_MapResizeCopy(TslMap* dst, const TslMap* src)
{
    if (!dst || !src) return false;
    if (dst == src) return true;
    // Only cells are copied into dst's existing grid; its header and tables are left as they are.
    return CopyOverlap(*dst, *src);
}

void Tsl_Func_Ram_Release(void* p) { std::free(p); }

void Tsl_Func_GetVersion(char* out)
{
    // Five bytes are copied, the terminator included, so out must hold at least five.
    if (out) std::memcpy(out, "1.00", 5);
}
