#pragma once
// Helpers the editing level's files share: grid cells and the cursor block, 16-bit wrapping arithmetic.

#include "TslDx8Edit.h"

#include "TslDx8MapInternal.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tsledit {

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

// Runs an edit that allocates: memory running out gives failed (false, or an error code), never an exception.
template <typename Edit> auto Guarded(Edit&& edit, decltype(edit()) failed = {})
{
    try {
        return edit();
    } catch (const std::bad_alloc&) {
        return failed;
    }
}

// A deep copy of a map into which the editor puts arrays of its own in place of the library's (which are never
// resized), copied back into the map in one step. Before the library frees the copy, the editor's arrays are
// taken out again. Callers check Ready() first: false when memory ran out for the copy.
class Rebuild {
public:
    explicit Rebuild(const TslMap& map)
    {
        Tsl_Func_ObjectInit(&copy_);
        ready_ = Tsl_Func_Copy(&copy_, &map);
    }
    ~Rebuild()
    {
        for (const Placed& p : placed_) p.takeOut(p.slot, p.count);
        Tsl_Func_Delete(&copy_);
    }
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    bool Ready() const { return ready_; }
    TslMap& Copy() { return copy_; }

    // Replaces the array slot of the copy (count records) by records; none when records is empty. May throw
    // std::bad_alloc before it changes anything.
    template <typename T> void Put(T*& slot, int16_t& count, std::vector<T> records)
    {
        auto owned = std::make_shared<std::vector<T>>(std::move(records));
        Room(owned_);
        Room(placed_);
        if (count > 0) Tsl_Func_Ram_Release(slot);
        slot = owned->empty() ? nullptr : owned->data();
        count = static_cast<int16_t>(owned->size());
        owned_.push_back(std::move(owned));
        placed_.push_back({&slot, &count, &TakeOut<T>});
    }

    // Copies the result into map. False when memory ran out; map then keeps what it held.
    bool Commit(TslMap& map) { return Tsl_Func_Copy(&map, &copy_); }

private:
    // Room for one more element, so that the push_back after it cannot throw.
    template <typename V> static void Room(V& v)
    {
        if (v.size() == v.capacity()) v.reserve(v.empty() ? 8 : 2 * v.size());
    }
    template <typename T> static void TakeOut(void* slot, int16_t* count)
    {
        *static_cast<T**>(slot) = nullptr;
        *count = 0;
    }
    struct Placed {
        void* slot;
        int16_t* count;
        void (*takeOut)(void*, int16_t*);
    };

    TslMap copy_;
    bool ready_ = false;
    std::vector<std::shared_ptr<void>> owned_;
    std::vector<Placed> placed_;
};

}  // namespace tsledit
