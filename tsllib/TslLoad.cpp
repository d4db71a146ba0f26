// The map file reader and the record scrambler.

#include "TslInternal.h"

#include "Cp932.h"
#include "Files.h"
#include "ScrambledFile.h"

#include <cstdlib>
#include <memory>

namespace tsl {

namespace {

enum LoadResult { Loaded = 0, CannotRead = -1, NotAMap = -2, OtherUserCode = -3 };

// A map under construction; whatever it holds is freed unless it was handed over.
struct LocalMap {
    TslMap map;
    LocalMap() { Tsl_Func_ObjectInit(&map); }
    ~LocalMap() { Tsl_Func_Delete(&map); }
    LocalMap(const LocalMap&) = delete;
    LocalMap& operator=(const LocalMap&) = delete;
};

// Bytes the tables and the cell records need at least; objects come on top.
uint64_t LeastBytesBehindHeader(const TslMapHeader& h)
{
    return uint64_t(RecordCount(h.textureCount)) * TslRecord::Texture +
           uint64_t(RecordCount(h.meshCount)) * TslRecord::Mesh +
           uint64_t(RecordCount(h.charaCount)) * TslRecord::Chara + uint64_t(CellCount(h)) * TslRecord::Cell;
}

template <typename Record>
bool ReadTable(plat::ScrambledFile& in, int16_t count, Record*& table)
{
    const size_t n = RecordCount(count);
    if (n == 0) return true;
    table = static_cast<Record*>(std::malloc(n * sizeof(Record)));
    return table && in.Read(table, n * sizeof(Record));
}

// Reads one cell record and its objects. cellsAfter: cell records that must still follow in the file.
bool ReadCell(plat::ScrambledFile& in, TslBlock& cell, uint64_t cellsAfter)
{
    uint8_t raw[TslRecord::Cell];
    if (!in.Read(raw, sizeof raw)) return false;
    std::memcpy(cell.reserved, raw, 4);              // bytes 4-7 are a pointer slot: never read
    std::memcpy(&cell.count, raw + 8, 2);
    std::memcpy(cell.reserved2, raw + 10, 2);
    cell.objects = nullptr;
    if (cell.count <= 0) return true;
    const uint64_t bytes = uint64_t(cell.count) * TslRecord::Object;
    if (bytes + cellsAfter * TslRecord::Cell > in.Remaining()) return false;   // refuse before allocating
    cell.objects = static_cast<TslBlockObject*>(std::malloc(bytes));
    if (!cell.objects) {
        cell.count = 0;
        return false;
    }
    return in.Read(cell.objects, bytes);
}

bool ReadGrid(plat::ScrambledFile& in, TslMap& map)
{
    if (!Tsl_Func_MapCreate(&map)) return false;
    const uint64_t cells = CellCount(map.header);
    uint64_t done = 0;
    for (int r = 0; r < map.header.mapSize[2] && cells > 0; ++r)
        for (int c = 0; c < map.header.mapSize[0]; ++c)
            if (!ReadCell(in, map.grid[r][c], cells - ++done)) return false;
    return true;
}

int LoadMap(TslMap& target, const char* path, const char* userCode)
{
    plat::ScrambledFile in;
    LocalMap local;
    TslMapHeader& h = local.map.header;
    if (!in.Open(path, static_cast<uint8_t>(TslMapKey[0])) || !in.Read(&h, TslRecord::Header)) return CannotRead;
    if (std::memcmp(h.magic, "TSL1", 4) != 0) return NotAMap;
    if (!plat::SameFieldText(h.userCode, sizeof h.userCode, userCode)) return OtherUserCode;
    if (LeastBytesBehindHeader(h) > in.Remaining()) return CannotRead;     // counts claim more than the file holds
    if (!ReadTable(in, h.textureCount, local.map.textures) || !ReadTable(in, h.meshCount, local.map.meshes) ||
        !ReadTable(in, h.charaCount, local.map.charas) || !ReadGrid(in, local.map))
        return CannotRead;
    Tsl_Func_Delete(&target);
    target = local.map;
    Tsl_Func_ObjectInit(&local.map);   // handed over
    return Loaded;
}

}  // namespace
}  // namespace tsl

void Tsl_Func_Shuffle(void* dst, const void* src, int32_t len, const char* key)
{
    if (len <= 0 || !dst || !src || !key) return;
    plat::XorBytes(dst, src, size_t(len), static_cast<uint8_t>(key[0]));
}

int Tsl_Func_Load(TslMap* map, const char* path, const char* userCode)
{
    if (!map || !path) return tsl::CannotRead;
    try {
        return tsl::LoadMap(*map, path, userCode ? userCode : "");
    } catch (...) {      // out of memory while opening or buffering: nothing was committed
        return tsl::CannotRead;
    }
}
