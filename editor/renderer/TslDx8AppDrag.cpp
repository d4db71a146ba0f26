// Edit modes: the pointer drags the render thread applies to the map, and the cursor stepping of the focus point.
//
// A drag has up to three parts, tried in this order: left button horizontal, the vertical parts (left button, then
// right), right button horizontal. A part is entered when its button is pressed and dragConstraint allows its
// direction; it then calls its operation once with a step that follows the sign of the movement, small below the
// mode's threshold and large from it, unless the movement is 0.

#include "TslDx8App.h"

#include "TslDx8EditInternal.h"
#include "windows.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

using tslmap::LoadShared;
using tslmap::StoreShared;

namespace {

namespace Constraint {
constexpr uint8_t HorizontalOnly = 1, VerticalOnly = 2;
}

namespace Direction {
constexpr int8_t PlusX = 1, MinusX = 2, MinusZ = 4, PlusZ = 8, Finish = -2;
}

// One pointer event measured from the last applied one. Coordinates are signed 16-bit values: a position captured
// left of or above the window is a small negative number.
struct Pointer {
    int32_t x, y;
    int64_t dx, dy; // screen y grows downward
    bool left, right;
};

Pointer ReadPointer(int32_t lastX, int32_t lastY, uint32_t wParam, uint32_t lParam)
{
    const int32_t x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>(lParam >> 16);
    return {x, y, int64_t{x} - lastX, int64_t{y} - lastY, (wParam & MK_LBUTTON) != 0, (wParam & MK_RBUTTON) != 0};
}

// A step of sign(d): small for |d| below threshold, large from it.
int32_t Step(int64_t d, int64_t threshold, int32_t small, int32_t large)
{
    const int32_t size = std::llabs(d) < threshold ? small : large;
    return d > 0 ? size : -size;
}

// Steps of the focus move drag (threshold 5) and of the edits (threshold 50).
int32_t FocusStep(int64_t d)
{
    return Step(d, 5, 1, 5);
}
int32_t EditStep(int64_t d)
{
    return Step(d, 50, 1, 10);
}
bool Large(int64_t d)
{
    return std::llabs(d) >= 50;
}

// The directions dragConstraint lets drags move in: horizontal, vertical.
std::pair<bool, bool> Allowed(const std::atomic<uint8_t>& dragConstraint)
{
    const uint8_t constraint = dragConstraint.load(std::memory_order_relaxed);
    return {constraint != Constraint::VerticalOnly, constraint != Constraint::HorizontalOnly};
}

// One part of a drag: true when entered.
template <typename Apply> bool Part(bool pressed, bool allowed, int64_t d, Apply&& apply)
{
    if (!pressed || !allowed) return false;
    if (d != 0) apply(d);
    return true;
}

bool HasQuad(const TslBlock* cell)
{
    if (!cell || cell->count <= 0 || !cell->objects) return false;
    return std::any_of(cell->objects, cell->objects + cell->count,
                       [](const TslBlockObject& o) { return o.kind == TslKind::TEXTURE; });
}

} // namespace

bool TslDx8App::TslDx8_Input_Dispatch()
{
    using Drag = bool (TslDx8App::*)(TslDx8MapRecord*, int32_t*, int32_t*, uint32_t, uint32_t);
    static constexpr Drag kDrags[] = {&TslDx8App::TslDx8_Drag_Focus,     &TslDx8App::TslDx8_Drag_Map,
                                      &TslDx8App::TslDx8_Drag_Link,      &TslDx8App::TslDx8_Drag_Offset,
                                      &TslDx8App::TslDx8_Drag_Transform, &TslDx8App::TslDx8_Drag_Angle};
    if (!pointerPending.load()) return true;
    if (TslDx8MapRecord* map = threadMap) {
        std::lock_guard lock(inputMutex_);
        const uint16_t mode = map->header.editMode;
        const bool changed = mode < std::size(kDrags) &&
                             (this->*kDrags[mode])(map, &pointerLastX, &pointerLastY, pointerWParam, pointerLParam);
        if (changed) {
            if (mode == 0) TslDx8_Map_FocusMove(map, 0, 0, 0, 0); // the camera, once
            blinkCount.store(2, std::memory_order_relaxed);       // the selection shows at once
        }
    }
    pointerPending.store(0);
    return true;
}

// Left horizontal turns the camera about the vertical axis, either button vertically tilts it, right horizontal
// moves it nearer (dragging right) or farther. Each step is one relative Tsl_Func_FocusMove; the dispatch applies
// the camera.
bool TslDx8App::TslDx8_Drag_Focus(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam,
                                  uint32_t lParam)
{
    if (!map || !lastX || !lastY) return false;
    const Pointer p = ReadPointer(*lastX, *lastY, wParam, lParam);
    const auto [horizontal, vertical] = Allowed(dragConstraint);
    bool changed = false;
    changed |= Part(p.left, horizontal, p.dx, [&](int64_t d) { Tsl_Func_FocusMove(map, 0, 0, FocusStep(d), 0); });
    changed |=
        Part(p.left || p.right, vertical, p.dy, [&](int64_t d) { Tsl_Func_FocusMove(map, 0, FocusStep(d), 0, 0); });
    changed |= Part(p.right, horizontal, p.dx, [&](int64_t d) { Tsl_Func_FocusMove(map, 0, 0, 0, -FocusStep(d)); });
    *lastX = p.x, *lastY = p.y;
    return changed;
}

// The left button steps the focus point along X (horizontal) and Z (dragging up: +Z) through the cursor
// stepping, a whole block for a large movement; the right button vertically raises (dragging up) or lowers it.
bool TslDx8App::TslDx8_Drag_Map(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam)
{
    if (!map || !lastX || !lastY) return false;
    const Pointer p = ReadPointer(*lastX, *lastY, wParam, lParam);
    const auto [horizontal, vertical] = Allowed(dragConstraint);
    bool changed = false;
    changed |= Part(p.left, horizontal, p.dx, [&](int64_t d) {
        TslDx8_Cursor_Step(map, d > 0 ? Direction::PlusX : Direction::MinusX, Large(d));
    });
    changed |= Part(p.left, vertical, p.dy, [&](int64_t d) {
        TslDx8_Cursor_Step(map, d > 0 ? Direction::MinusZ : Direction::PlusZ, Large(d));
    });
    changed |= Part(p.right, vertical, p.dy, [&](int64_t d) {
        std::lock_guard lock(cursorMutex_);
        MovePosition(map->header, 0, -Step(d, 50, 1, 5), 0);
    });
    *lastX = p.x, *lastY = p.y;
    return changed;
}

// The edits of the link, offset and transform modes: the left button moves along X (horizontal) and Z (dragging
// up: +Z), the right button along Y (dragging up: +Y).
template <typename Edit>
bool TslDx8App::DragEdit(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam,
                         Edit edit)
{
    const Pointer p = ReadPointer(*lastX, *lastY, wParam, lParam);
    const auto [horizontal, vertical] = Allowed(dragConstraint);
    bool changed = false;
    changed |= Part(p.left, horizontal, p.dx, [&](int64_t d) { (this->*edit)(map, EditStep(d), 0, 0); });
    changed |= Part(p.left, vertical, p.dy, [&](int64_t d) { (this->*edit)(map, 0, 0, -EditStep(d)); });
    changed |= Part(p.right, vertical, p.dy, [&](int64_t d) { (this->*edit)(map, 0, -EditStep(d), 0); });
    *lastX = p.x, *lastY = p.y;
    return changed;
}

// Link and transform edits need a textured quad in the current block; without one the event is not taken (the
// last position stays), even when the selected object is a mesh or a character.
bool TslDx8App::TslDx8_Drag_Link(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam, uint32_t lParam)
{
    if (!map || !lastX || !lastY || !HasQuad(tsledit::CursorBlock(*map))) return false;
    return DragEdit(map, lastX, lastY, wParam, lParam, &TslDx8Edit::TslDx8_Edit_Link);
}

bool TslDx8App::TslDx8_Drag_Offset(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam,
                                   uint32_t lParam)
{
    if (!map || !lastX || !lastY) return false;
    return DragEdit(map, lastX, lastY, wParam, lParam, &TslDx8Edit::TslDx8_Edit_Offset);
}

bool TslDx8App::TslDx8_Drag_Transform(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam,
                                      uint32_t lParam)
{
    if (!map || !lastX || !lastY || !HasQuad(tsledit::CursorBlock(*map))) return false;
    return DragEdit(map, lastX, lastY, wParam, lParam, &TslDx8Edit::TslDx8_Edit_Transform);
}

// Dragging right turns the Y angle down with the left button and the Z angle up with the right one; dragging up
// turns the X angle up (left button).
bool TslDx8App::TslDx8_Drag_Angle(TslDx8MapRecord* map, int32_t* lastX, int32_t* lastY, uint32_t wParam,
                                  uint32_t lParam)
{
    if (!map || !lastX || !lastY) return false;
    const Pointer p = ReadPointer(*lastX, *lastY, wParam, lParam);
    const auto [horizontal, vertical] = Allowed(dragConstraint);
    bool changed = false;
    changed |= Part(p.left, horizontal, p.dx, [&](int64_t d) { TslDx8_Edit_Angle(map, 0, -EditStep(d), 0); });
    changed |= Part(p.left, vertical, p.dy, [&](int64_t d) { TslDx8_Edit_Angle(map, -EditStep(d), 0, 0); });
    changed |= Part(p.right, horizontal, p.dx, [&](int64_t d) { TslDx8_Edit_Angle(map, 0, 0, EditStep(d)); });
    *lastX = p.x, *lastY = p.y;
    return changed;
}

// ---- Cursor stepping ----

uint8_t TslDx8App::MovePosition(TslMapHeader& h, int32_t x, int32_t y, int32_t z)
{
    // The map library moves a copy: the render thread reads the live position with atomic loads.
    TslMap moved{};
    moved.header.blockSize = h.blockSize;
    std::copy(std::begin(h.mapSize), std::end(h.mapSize), moved.header.mapSize);
    std::copy(std::begin(h.mapPos), std::end(h.mapPos), moved.header.mapPos);
    std::copy(std::begin(h.mapOffset), std::end(h.mapOffset), moved.header.mapOffset);
    const uint8_t clamped = Tsl_Func_MapPositionMove(&moved, 0, x, y, z);
    StoreShared(h.mapPos[0], moved.header.mapPos[0]);
    StoreShared(h.mapPos[2], moved.header.mapPos[2]);
    for (int axis = 0; axis < 3; ++axis) StoreShared(h.mapOffset[axis], moved.header.mapOffset[axis]);
    return clamped;
}

void TslDx8App::TslDx8_Cursor_Step(TslDx8MapRecord* map, int8_t direction, uint8_t fast)
{
    if (!map) return;
    std::lock_guard lock(cursorMutex_);
    TslMapHeader& h = map->header;
    const int32_t block = h.blockSize, fifth = block / 5;
    for (int axis : {0, 2})
        if (h.mapOffset[axis] < fifth) StoreShared(h.mapOffset[axis], 0); // snap a small remainder away
    if (direction >= 0) cursorStepBits |= static_cast<uint8_t>(direction);
    if (cursorStepLast >= 0 && direction < 0) { // the first tick or finish after a request only records itself
        cursorStepLast = direction;
        return;
    }
    const int turns = direction == Direction::Finish ? 3 : 1;
    for (int turn = 0; turn < turns; ++turn) {
        const int32_t step = fast ? block : fifth;
        if (cursorStepBits & Direction::PlusZ)
            MovePosition(h, 0, 0, step);
        else if (cursorStepBits & Direction::MinusZ)
            MovePosition(h, 0, 0, -step);
        if (cursorStepBits & Direction::MinusX)
            MovePosition(h, -step, 0, 0);
        else if (cursorStepBits & Direction::PlusX)
            MovePosition(h, step, 0, 0);
        if (h.mapOffset[2] == 0) cursorStepBits &= ~(Direction::MinusZ | Direction::PlusZ);
        if (h.mapOffset[0] == 0) cursorStepBits &= ~(Direction::PlusX | Direction::MinusX);
    }
    cursorStepLast = direction;
}
