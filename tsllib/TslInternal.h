#pragma once
// Helpers shared by the library's sources; nothing here is exported.

#include "TslLib.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian as they lie in memory");

namespace tsl {

// Record sizes as stored in a map file.
namespace TslRecord {
inline constexpr size_t Header = sizeof(TslMapHeader);
inline constexpr size_t Texture = sizeof(TslTextureEntry);
inline constexpr size_t Mesh = sizeof(TslMeshEntry);
inline constexpr size_t Chara = sizeof(TslCharaEntry);
inline constexpr size_t Cell = 12;
inline constexpr size_t Object = sizeof(TslBlockObject);
}  // namespace TslRecord

// Number of records a stored count stands for: counts of zero or below mean none.
inline size_t RecordCount(int32_t count) { return count > 0 ? static_cast<size_t>(count) : 0; }

// Cells of the grid that mapSize describes (0 when either size is not above zero).
inline size_t CellCount(const TslMapHeader& h)
{
    return h.mapSize[0] > 0 && h.mapSize[2] > 0 ? size_t(h.mapSize[0]) * size_t(h.mapSize[2]) : 0;
}

// A new array holding a copy of count records of src (null when count is 0 or memory runs out).
void* DuplicateArray(const void* src, size_t count, size_t recordSize);

}  // namespace tsl
