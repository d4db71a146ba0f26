// Edit modes on maps in memory: the six pointer drags (steps by movement size, buttons, constraint, positions
// captured outside the window), the dispatch of the pending event, and the cursor stepping with timer ticks.

#include "TslDx8App.h"

#include "MapFixture.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixture::MapBuilder;

namespace {

uint32_t Position(int x, int y)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

using Drag = bool (TslDx8App::*)(TslDx8MapRecord*, int32_t*, int32_t*, uint32_t, uint32_t);
constexpr uint32_t kNone = 0, kLeft = MK_LBUTTON, kRight = MK_RBUTTON;

// A 5 x 5 grid of 100-unit blocks with the cursor in block (col, row).
MapBuilder Grid(int col = 2, int row = 2)
{
    return MapBuilder().Size(5, 5).Header([=](TslMapHeader& h) {
        h.mapPos[0] = static_cast<int16_t>(col);
        h.mapPos[2] = static_cast<int16_t>(row);
    });
}

class DragTest : public ::testing::Test {
  protected:
    DragTest() { app.TslDx8_Map_Init(&doc); }
    ~DragTest() override { Tsl_Func_Delete(&doc); }
    void Use(const MapBuilder& map)
    {
        const fixture::OwnedMap built = map.Build();
        ASSERT_TRUE(Tsl_Func_Copy(&doc, built.get()));
    }
    // The pointer moved by (dx, dy) from the last position with the buttons held.
    bool Move(Drag drag, uint32_t buttons, int dx, int dy)
    {
        return (app.*drag)(&doc, &lastX, &lastY, buttons, Position(lastX + dx, lastY + dy));
    }
    TslBlockObject& At(int col, int row, int k = 0) { return doc.grid[row][col].objects[k]; }
    std::string Offset() const
    {
        const TslMapHeader& h = doc.header;
        return std::to_string(h.mapPos[0]) + ":" + std::to_string(h.mapOffset[0]) + " " + std::to_string(h.mapPos[2]) +
               ":" + std::to_string(h.mapOffset[2]);
    }

    TslDx8App app;
    TslDx8MapRecord doc{};
    int32_t lastX = 100, lastY = 100;
};

std::vector<int> Three(const int16_t (&v)[3])
{
    return {v[0], v[1], v[2]};
}

// ---- Focus move ----

TEST_F(DragTest, FocusMoveStepsByOneOrFiveDegreesAndUnitsByButtonDirectionAndConstraint)
{
    const struct {
        const char* what;
        uint32_t buttons;
        int dx, dy;
        uint8_t constraint;
        bool result;
        float v, h, distance;
    } cases[] = {
        {"left 4 right", kLeft, 4, 0, 0, true, 45, 46, 500},
        {"left 5 right", kLeft, 5, 0, 0, true, 45, 50, 500},
        {"left 4 to the left", kLeft, -4, 0, 0, true, 45, 44, 500},
        {"right 4 right comes nearer", kRight, 4, 0, 0, true, 45, 45, 499},
        {"right 7 left goes farther", kRight, -7, 0, 0, true, 45, 45, 505},
        {"right 6 down tilts", kRight, 0, 6, 0, true, 50, 45, 500},
        {"left 3 up tilts back", kLeft, 0, -3, 0, true, 44, 45, 500},
        {"both buttons diagonally", kLeft | kRight, 2, 2, 0, true, 46, 46, 499},
        {"no button", kNone, 10, 10, 0, false, 45, 45, 500},
        {"a button without movement", kLeft, 0, 0, 0, true, 45, 45, 500},
        {"horizontal only: vertical movement", kLeft, 0, 8, 1, true, 45, 45, 500},
        {"vertical only: horizontal movement", kRight, 9, 0, 2, true, 45, 45, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.TslDx8_Map_Init(&doc);
        app.dragConstraint = c.constraint;
        lastX = lastY = 100;
        EXPECT_EQ(Move(&TslDx8App::TslDx8_Drag_Focus, c.buttons, c.dx, c.dy), c.result);
        EXPECT_EQ(doc.header.focusAngleV, c.v);
        EXPECT_EQ(doc.header.focusAngleH, c.h);
        EXPECT_EQ(doc.header.focusDistance, c.distance);
        EXPECT_EQ(lastX, 100 + c.dx); // the new last position, pressed button or not
        EXPECT_EQ(lastY, 100 + c.dy);
    }
}

TEST_F(DragTest, DispatchAppliesTheEventOfTheMapsModeShowsTheBlinkAndSetsTheCamera)
{
    app.threadMap = &doc;
    const auto dispatch = [&](uint16_t mode, uint32_t buttons, int x) {
        doc.header.editMode = mode;
        app.pointerWParam = buttons;
        app.pointerLParam = Position(x, 0);
        app.pointerPending = 1;
        EXPECT_TRUE(app.TslDx8_Input_Dispatch());
        EXPECT_EQ(app.pointerPending.load(), 0);
    };
    dispatch(0, kNone, 20); // changes nothing: no blink, no camera
    EXPECT_EQ(app.blinkCount.load(), 0);
    EXPECT_EQ(app.eye[2], 0.0f);
    EXPECT_EQ(app.pointerLastX, 20);

    dispatch(0, kLeft, 20); // a pressed button without movement
    EXPECT_EQ(app.blinkCount.load(), 2);
    EXPECT_NEAR(app.eye[2], 500 * 0.5f, 0.01f); // distance x cos 45 x cos 45

    app.blinkCount = 0;
    dispatch(9, kLeft, 90); // no such mode: nothing runs
    EXPECT_EQ(app.blinkCount.load(), 0);
    EXPECT_EQ(app.pointerLastX, 20);
    dispatch(3, kLeft, 25); // offset edit of an empty map: entered all the same
    EXPECT_EQ(app.blinkCount.load(), 2);
    EXPECT_EQ(app.pointerLastX, 25);
}

// ---- Map move and cursor stepping ----

TEST_F(DragTest, MapMoveSmallStepsAreCarriedToTheBlockBoundaryByTimerTicks)
{
    Use(Grid(1, 1));
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kLeft, 10, 0));
    EXPECT_EQ(Offset(), "1:20 1:0"); // a fifth of the block at once
    std::vector<std::string> ticks;
    for (int tick = 0; tick < 6; ++tick) {
        app.TslDx8_Cursor_Step(&doc, -1, 0);
        ticks.push_back(Offset());
    }
    // The first tick after the request only records itself; four more end on the boundary.
    EXPECT_EQ(ticks, (std::vector<std::string>{"1:20 1:0", "1:40 1:0", "1:60 1:0", "1:80 1:0", "2:0 1:0", "2:0 1:0"}));
    EXPECT_EQ(app.cursorStepBits, 0);

    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kLeft, 0, -10)); // up: toward +Z
    EXPECT_EQ(Offset(), "2:0 1:20");
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kLeft, -50, 0)); // large: a whole block toward -X
    EXPECT_EQ(Offset(), "1:0 2:20"); // a fast step moves the pending Z step by a whole block too
    EXPECT_EQ(app.cursorStepBits, 8);
}

TEST_F(DragTest, MapMoveRightButtonRaisesAndLowersTheFocusPoint)
{
    Use(Grid());
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kRight, 0, -10));
    EXPECT_EQ(doc.header.mapOffset[1], 1);
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kRight, 0, 60));
    EXPECT_EQ(doc.header.mapOffset[1], -4);
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kRight, 30, 0)); // horizontal: no part for the right button
    EXPECT_EQ(Offset(), "2:0 2:0");
    app.dragConstraint = 1;
    EXPECT_FALSE(Move(&TslDx8App::TslDx8_Drag_Map, kRight, 0, -10));
    EXPECT_EQ(doc.header.mapOffset[1], -4);
}

TEST_F(DragTest, MapMoveAtTheGridsEdgeClearsTheDirectionAtOnce)
{
    Use(Grid(4, 2));
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Map, kLeft, 10, 0));
    EXPECT_EQ(Offset(), "4:0 2:0");
    EXPECT_EQ(app.cursorStepBits, 0);
}

TEST_F(DragTest, CursorStepFinishTakesUpToThreeFifthsAndFastStepsEndOnABoundary)
{
    Use(Grid(1, 1));
    app.TslDx8_Cursor_Step(&doc, 1, 0);
    app.TslDx8_Cursor_Step(&doc, -2, 0); // straight after the request: only recorded
    EXPECT_EQ(Offset(), "1:20 1:0");
    app.TslDx8_Cursor_Step(&doc, -2, 0);
    EXPECT_EQ(Offset(), "1:80 1:0");
    app.TslDx8_Cursor_Step(&doc, -2, 0);
    EXPECT_EQ(Offset(), "2:0 1:0"); // the boundary ends the step

    app.TslDx8_Cursor_Step(&doc, 8, 1);
    EXPECT_EQ(Offset(), "2:0 2:0");
    EXPECT_EQ(app.cursorStepBits, 0);

    doc.header.mapOffset[0] = 15; // less than a fifth: snapped away before stepping
    app.TslDx8_Cursor_Step(&doc, 4, 0);
    EXPECT_EQ(Offset(), "2:0 1:80");
}

// ---- Edits of the selected object ----

TEST_F(DragTest, EditDragsMoveAlongXZWithTheLeftButtonAndYWithTheRight)
{
    const struct {
        const char* what;
        Drag drag;
        int16_t* (*field)(TslBlockObject&);
    } modes[] = {
        {"link", &TslDx8App::TslDx8_Drag_Link, [](TslBlockObject& o) { return o.texture.corners[3]; }},
        {"offset", &TslDx8App::TslDx8_Drag_Offset, [](TslBlockObject& o) { return o.texture.offset; }},
        {"transform", &TslDx8App::TslDx8_Drag_Transform, [](TslBlockObject& o) { return o.texture.corners[3]; }},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        Use(Grid().Add(2, 2, fixture::FloorQuad(0)));
        app.selObject = 0;
        app.selCorner = 3;
        app.dragConstraint = 0;
        int16_t* v = m.field(At(2, 2));
        const std::vector<int> start = {v[0], v[1], v[2]};
        EXPECT_TRUE(Move(m.drag, kLeft, 10, 0));  // right: +X by 1
        EXPECT_TRUE(Move(m.drag, kLeft, 0, -60)); // up, large: +Z by 10
        EXPECT_TRUE(Move(m.drag, kRight, 0, 5));  // down: -Y by 1
        EXPECT_EQ((std::vector<int>{v[0] - start[0], v[1] - start[1], v[2] - start[2]}), (std::vector<int>{1, -1, 10}));
        app.dragConstraint = 2; // vertical only
        EXPECT_TRUE(Move(m.drag, kLeft, 80, 0));
        EXPECT_EQ(v[0] - start[0], 1);
    }
}

TEST_F(DragTest, AngleDragTurnsYAndZHorizontallyAndXVertically)
{
    Use(Grid().Add(2, 2, fixture::MeshObject(0)));
    app.selObject = 0;
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Angle, kLeft, 10, 0));  // Y down by 1
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Angle, kLeft, 0, -10)); // X up by 1
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Angle, kRight, 60, 0)); // Z up by 10
    EXPECT_EQ(Three(At(2, 2).mesh.angle), (std::vector<int>{1, 359, 10}));
    EXPECT_TRUE(Move(&TslDx8App::TslDx8_Drag_Angle, kRight, 0, -30)); // no vertical part for the right button
    EXPECT_EQ(Three(At(2, 2).mesh.angle), (std::vector<int>{1, 359, 10}));
}

TEST_F(DragTest, TransformScalesASelectedMeshOnlyWhenTheBlockHoldsAQuad)
{
    Use(Grid().Add(2, 2, fixture::MeshObject(0))); // scale 100
    app.selObject = 0;
    EXPECT_FALSE(Move(&TslDx8App::TslDx8_Drag_Transform, kLeft, 10, 0));
    EXPECT_EQ(lastX, 100); // not taken: the next event measures from the older position
    EXPECT_FALSE(Move(&TslDx8App::TslDx8_Drag_Link, kLeft, 10, 0));
    EXPECT_EQ(At(2, 2).mesh.scale[0], 100.0);

    Use(Grid().Add(2, 2, fixture::MeshObject(0)).Add(2, 2, fixture::FloorQuad(0)));
    EXPECT_TRUE(app.TslDx8_Drag_Transform(&doc, &lastX, &lastY, kLeft, Position(160, 100)));
    EXPECT_DOUBLE_EQ(At(2, 2).mesh.scale[0], 100.0 + 10 * double{0.1f}); // 60 pixels: a large step
}

TEST_F(DragTest, APositionCapturedLeftOfOrAboveTheWindowMovesByItsRealSmallAmount)
{
    Use(Grid().Add(2, 2, fixture::FloorQuad(0)));
    app.selObject = 0;
    lastX = 2, lastY = 3;
    EXPECT_TRUE(app.TslDx8_Drag_Offset(&doc, &lastX, &lastY, kLeft, Position(-3, 3)));
    EXPECT_EQ(Three(At(2, 2).texture.offset), (std::vector<int>{-1, 0, 0})); // 5 pixels to the left
    EXPECT_EQ(lastX, -3);
    EXPECT_TRUE(app.TslDx8_Drag_Offset(&doc, &lastX, &lastY, kLeft, Position(-3, -20)));
    EXPECT_EQ(Three(At(2, 2).texture.offset), (std::vector<int>{-1, 0, 1})); // 23 pixels up
}

} // namespace
