#pragma once
// Helpers the field renderer's files share: the visible block window, guarded slot access, the one-field atomic
// stores of the animation, the character frame rules and fixed-size texts.

#include "TslDx8Map.h"

#include "Cp932.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

namespace tslmap {

// Fields one thread writes while another reads them: the object fields of the UI thread's tick, which the render
// thread reads (and, for frame, writes), and the current block, which either thread may move.
inline int16_t LoadShared(const int16_t& field)
{
    return std::atomic_ref<int16_t>(const_cast<int16_t&>(field)).load(std::memory_order_relaxed);
}
inline void StoreShared(int16_t& field, int16_t value)
{
    std::atomic_ref<int16_t>(field).store(value, std::memory_order_relaxed);
}

// The cells of the visible window: window rows rowFirst..rowLast and columns colFirst..colLast relative to the
// current block (row, col) = mapPos as read once, already clipped to the grid, so every cell of the ranges exists.
// The current block is read only once: another thread may move it while a frame or a tick walks the window.
struct VisibleWindow {
    int32_t row, col;
    int32_t rowFirst, rowLast, colFirst, colLast;
    bool Empty() const { return rowFirst > rowLast || colFirst > colLast; }
};

inline VisibleWindow WindowOf(const TslMap& map)
{
    const TslMapHeader& h = map.header;
    const int32_t row = LoadShared(h.mapPos[2]), col = LoadShared(h.mapPos[0]);
    VisibleWindow w{row, col, -h.dispBlocks[2], h.dispBlocks[2], -h.dispBlocks[0], h.dispBlocks[0]};
    if (!map.grid || h.mapSize[0] <= 0 || h.mapSize[2] <= 0) return {row, col, 0, -1, 0, -1};
    if (w.rowFirst < -row) w.rowFirst = -row;
    if (w.rowLast > h.mapSize[2] - 1 - row) w.rowLast = h.mapSize[2] - 1 - row;
    if (w.colFirst < -col) w.colFirst = -col;
    if (w.colLast > h.mapSize[0] - 1 - col) w.colLast = h.mapSize[0] - 1 - col;
    return w;
}

// Calls visit(object, i, j, k) for every object of the visible window (object k of the cell at window row i and
// column j): rows ascending, columns ascending, objects in index order.
template <typename Visit> void ForEachVisibleObject(const TslMap& map, Visit&& visit)
{
    const VisibleWindow w = WindowOf(map);
    for (int32_t i = w.rowFirst; i <= w.rowLast; ++i) {
        for (int32_t j = w.colFirst; j <= w.colLast; ++j) {
            TslBlock& cell = map.grid[w.row + i][w.col + j];
            if (cell.count <= 0 || !cell.objects) continue;
            for (int32_t k = 0; k < cell.count; ++k) visit(cell.objects[k], i, j, k);
        }
    }
}

// Slot i of a group, or none when the group is not loaded or has no such slot.
inline TslDx8Texture* TextureSlot(const TslDx8MapRecord& doc, int32_t i)
{
    return doc.textureSlots && i >= 0 && i < doc.textureSlotCount ? &doc.textureSlots[i] : nullptr;
}
inline TslDx8Mesh* MeshSlot(const TslDx8MapRecord& doc, int32_t i)
{
    return doc.meshSlots && i >= 0 && i < doc.meshSlotCount ? &doc.meshSlots[i] : nullptr;
}
inline TslDx8CharaInstance* CharaSlot(const TslDx8MapRecord& doc, int32_t i)
{
    return doc.charaInstances && i >= 0 && i < doc.charaSlotCount ? &doc.charaInstances[i] : nullptr;
}

// The text of a fixed-size field that may lack its terminator.
template <size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, plat::FieldLength(field, N));
}

// trunc(value x 255), a whole number held exactly in the double; NaN counts as 0. Colour sums of such terms are
// clamped to 0..255 at the end (ColourByte), so that terms far beyond a byte still cancel exactly.
inline double Scaled255(double value)
{
    const double scaled = std::trunc(value * 255.0);
    return std::isnan(scaled) ? 0.0 : scaled;
}
inline int32_t ColourByte(double sum)
{
    return std::isnan(sum) ? 0 : static_cast<int32_t>(std::clamp(sum, 0.0, 255.0));
}

// Index of the character's first motion named exactly the text of the field name[size] (which may lack its
// terminator), or -1. Allocates nothing: the drawing calls it in every frame.
int32_t FindMotion(const TslDx8CharaInstance& chara, const char* name, size_t size);

// The frame a character object shows in a motion of count frames: its own when it lies in the motion; otherwise
// 0 with ENDLESS (count - 1 with REVERSE), or the nearer end for a motion that plays once. 0 when count is 0.
int16_t FrameInMotion(int32_t frame, int32_t count, uint32_t flags);
// The frame after one tick: 0 without MOTION; with ENDLESS the next one, wrapping (backwards with REVERSE);
// without ENDLESS the next one toward the end, held there (toward 0 with REVERSE). 0 when count is 0. Both take a
// motion longer than 32768 frames as 32768 frames long: the object's frame holds no more.
int16_t NextFrame(int32_t frame, int32_t count, uint32_t flags);

}  // namespace tslmap
