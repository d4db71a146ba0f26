// Field edits: fill a rectangle with copies of one block, insert and delete a row or column at the cursor, copy a
// rectangle of blocks.

#include "TslDx8Edit.h"

#include "TslDx8EditInternal.h"

#include <algorithm>
#include <cstring>

using namespace tsledit;

namespace {

// The part of the rectangle (x0, z0)-(x1, z1), corners in either order, that lies in the grid; empty when none.
struct Span {
    int32_t colFirst, colLast, rowFirst, rowLast;
    bool Empty() const { return colFirst > colLast || rowFirst > rowLast; }
};
Span Clip(const TslMap& map, int32_t x0, int32_t z0, int32_t x1, int32_t z1)
{
    return {std::max(std::min(x0, x1), 0), std::min(std::max(x0, x1), Columns(map) - 1),
            std::max(std::min(z0, z1), 0), std::min(std::max(z0, z1), Rows(map) - 1)};
}

bool HasCells(const TslMap& map)
{
    return Columns(map) > 0 && Rows(map) > 0;
}

// Empties the cell and gives it a copy of source. False when memory ran out (the cell is left empty).
bool Replace(TslBlock& cell, const TslBlock& source)
{
    Tsl_Func_BlockDelete(&cell);
    Tsl_Func_BlockCopy(&cell, &source);
    return cell.count == source.count || source.count <= 0;
}

// An empty block: its objects freed, its reserved bytes zero.
void Clear(TslBlock& cell)
{
    Tsl_Func_BlockDelete(&cell);
    std::memset(&cell, 0, sizeof cell);
}

// Moves the cells of one line (a row's cells, or the grid's rows) within it: the element at `from` goes, the ones
// after it move one back, and fresh goes last (or the reverse: the last goes and fresh enters at `from`).
template <typename T> void Remove(T* line, int32_t length, int32_t from, T fresh)
{
    std::move(line + from + 1, line + length, line + from);
    line[length - 1] = fresh;
}
template <typename T> void Insert(T* line, int32_t length, int32_t at, T fresh)
{
    std::move_backward(line + at, line + length - 1, line + length);
    line[at] = fresh;
}

}  // namespace

bool TslDx8Edit::TslDx8_Field_Fill(TslMap* map, const TslBlock* source, int32_t x0, int32_t z0, int32_t x1,
                                   int32_t z1)
{
    if (!map || !source || !HasCells(*map)) return false;
    const Span span = Clip(*map, x0, z0, x1, z1);
    bool complete = true;
    for (int32_t row = span.rowFirst; row <= span.rowLast; ++row)
        for (int32_t col = span.colFirst; col <= span.colLast; ++col)
            complete = Replace(map->grid[row][col], *source) && complete;
    return complete;
}

// Rows and columns move whole, cell records and object arrays alike; nothing is copied, so nothing can fail once
// the cursor lies in the grid. The cells that leave the grid are emptied first; those that enter it are empty.

bool TslDx8Edit::TslDx8_Field_InsertZ(TslMap* map)
{
    if (!map) return false;
    const Cursor at = CursorOf(*map);
    if (!InGrid(*map, at.col, at.row)) return false;
    const int32_t rows = Rows(*map), cols = Columns(*map);
    TslBlock* last = map->grid[rows - 1];
    for (int32_t c = 0; c < cols; ++c) Clear(last[c]);
    Insert(map->grid, rows, at.row, last);
    return true;
}

bool TslDx8Edit::TslDx8_Field_DeleteZ(TslMap* map)
{
    if (!map) return false;
    const Cursor at = CursorOf(*map);
    if (!InGrid(*map, at.col, at.row)) return false;
    const int32_t rows = Rows(*map), cols = Columns(*map);
    TslBlock* gone = map->grid[at.row];
    for (int32_t c = 0; c < cols; ++c) Clear(gone[c]);
    Remove(map->grid, rows, at.row, gone);
    return true;
}

bool TslDx8Edit::TslDx8_Field_InsertX(TslMap* map)
{
    if (!map) return false;
    const Cursor at = CursorOf(*map);
    if (!InGrid(*map, at.col, at.row)) return false;
    const int32_t rows = Rows(*map), cols = Columns(*map);
    for (int32_t r = 0; r < rows; ++r) {
        Tsl_Func_BlockDelete(&map->grid[r][cols - 1]);
        Insert(map->grid[r], cols, at.col, TslBlock{});
    }
    return true;
}

bool TslDx8Edit::TslDx8_Field_DeleteX(TslMap* map)
{
    if (!map) return false;
    const Cursor at = CursorOf(*map);
    if (!InGrid(*map, at.col, at.row)) return false;
    const int32_t rows = Rows(*map), cols = Columns(*map);
    for (int32_t r = 0; r < rows; ++r) {
        Tsl_Func_BlockDelete(&map->grid[r][at.col]);
        Remove(map->grid[r], cols, at.col, TslBlock{});
    }
    return true;
}

bool TslDx8Edit::TslDx8_Field_Copy(TslMap* map, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t tx,
                                   int32_t tz)
{
    if (!map || !HasCells(*map)) return false;
    // Source cell (col, row) lands at (col + dc, row + dr); only pairs with both ends in the grid take part.
    const int64_t dc = int64_t(tx) - std::min(x0, x1), dr = int64_t(tz) - std::min(z0, z1);
    Span span = Clip(*map, x0, z0, x1, z1);
    span.colFirst = int32_t(std::max<int64_t>(span.colFirst, -dc));
    span.colLast = int32_t(std::min<int64_t>(span.colLast, Columns(*map) - 1 - dc));
    span.rowFirst = int32_t(std::max<int64_t>(span.rowFirst, -dr));
    span.rowLast = int32_t(std::min<int64_t>(span.rowLast, Rows(*map) - 1 - dr));
    if (span.Empty()) return true;

    // Every copy is made before any destination changes: overlapping ranges read the blocks as they were, and
    // running out of memory leaves the map untouched.
    return Guarded([&] {
        std::vector<TslBlock> copies;
        copies.reserve(size_t(span.rowLast - span.rowFirst + 1) * size_t(span.colLast - span.colFirst + 1));
        bool complete = true;
        for (int32_t row = span.rowFirst; row <= span.rowLast && complete; ++row) {
            for (int32_t col = span.colFirst; col <= span.colLast && complete; ++col) {
                const TslBlock& source = map->grid[row][col];
                copies.push_back(TslBlock{});
                complete = Replace(copies.back(), source);
            }
        }
        if (!complete) {
            for (TslBlock& copy : copies) Tsl_Func_BlockDelete(&copy);
            return false;
        }
        size_t next = 0;
        for (int32_t row = span.rowFirst; row <= span.rowLast; ++row) {
            for (int32_t col = span.colFirst; col <= span.colLast; ++col) {
                TslBlock& destination = map->grid[row + dr][col + dc];
                Tsl_Func_BlockDelete(&destination);
                destination = copies[next++];
            }
        }
        return true;
    });
}
