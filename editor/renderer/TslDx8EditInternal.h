#pragma once
// Helpers the editing level's files share: grid cells and the cursor block, 16-bit wrapping arithmetic.

#include "TslDx8Edit.h"

#include "TslDx8MapInternal.h"

#include <cstdint>

namespace tsledit {

// The most records a table or objects a block may hold: counts are signed 16-bit.
inline constexpr int32_t kMaxCount = 32767;

inline int32_t Columns(const TslMap& map) { return map.grid ? map.header.mapSize[0] : 0; }
inline int32_t Rows(const TslMap& map) { return map.grid ? map.header.mapSize[2] : 0; }

// Whether cell (col, row) exists: a grid with rows and columns that holds it.
inline bool InGrid(const TslMap& map, int32_t col, int32_t row)
{
    return col >= 0 && row >= 0 && col < Columns(map) && row < Rows(map);
}

// The cell at (col, row), or none outside the grid.
inline TslBlock* CellAt(const TslMap& map, int32_t col, int32_t row)
{
    return InGrid(map, col, row) ? &map.grid[row][col] : nullptr;
}

// The cursor position (mapPos column and row), read once: the render thread's drags and the UI thread's cursor
// stepping may move it while an edit runs.
struct Cursor {
    int32_t col, row;
};
inline Cursor CursorOf(const TslMap& map)
{
    return {tslmap::LoadShared(map.header.mapPos[0]), tslmap::LoadShared(map.header.mapPos[2])};
}

// The cursor block, or none when the cursor lies outside the grid.
inline TslBlock* CursorBlock(const TslMap& map)
{
    const Cursor at = CursorOf(map);
    return CellAt(map, at.col, at.row);
}

// v + d wrapped to 16 bits (d may be any 32-bit value).
inline int16_t Add16(int16_t v, int32_t d)
{
    return static_cast<int16_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}
inline void Move3(int16_t (&v)[3], int32_t dx, int32_t dy, int32_t dz)
{
    v[0] = Add16(v[0], dx);
    v[1] = Add16(v[1], dy);
    v[2] = Add16(v[2], dz);
}

// Records a count stands for: none for a count of zero or below.
inline int32_t RecordCount(int16_t count) { return count > 0 ? count : 0; }

// Calls visit(cell) for every cell of the grid, rows outer, columns inner.
template <typename Visit> void ForEachCell(const TslMap& map, Visit&& visit)
{
    for (int32_t r = 0; r < Rows(map); ++r)
        for (int32_t c = 0; c < Columns(map); ++c) visit(map.grid[r][c]);
}

}  // namespace tsledit
