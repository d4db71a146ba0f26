/*
 * Tests the movement and collision functions on maps built in memory. FocusMove changes the camera
 * angles and distance, either relatively or absolutely. MapPositionMove turns a move into a
 * column, a row and in-block offsets, clamped to the map, and returns bits for the axes it
 * clamped. BlockingJudge scans the cells for the first enabled, blocking object whose box meets a
 * mover, and MatrixHitCheck decides whether two boxes overlap. Each test runs a table of cases
 * under SCOPED_TRACE.
 */
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

TslBox Box(int32_t x, int32_t y, int32_t z, int32_t w, int32_t h, int32_t d) { return {x, y, z, w, h, d}; }

// Compares every byte of both boxes, so every field has to match.
bool SameBox(const TslBox& a, const TslBox& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(TslFocusMove, AnglesWrapByOneStepAndTheDistanceGoesWhereTheSumTakesIt)
{
    // A zero flag adds v to the angle; any non-zero flag sets it. Then 360 is added or taken once
    // if the result falls outside 0 up to below 360: 725 only comes down to 365, -725 only up to
    // -365, and exactly 360 becomes 0. The distance follows the same flag: 10 - 30 gives -20,
    // while an absolute -40 stays -40.
    const struct { const char* what; float start; uint8_t absolute; float v; float expected; } cases[] = {
        {"5 - 10", 5.0f, 0, -10.0f, 355.0f},
        {"350 + 20", 350.0f, 0, 20.0f, 10.0f},
        {"absolute 725: one step only", 0.0f, 1, 725.0f, 365.0f},
        {"absolute -725", 0.0f, 1, -725.0f, -365.0f},
        {"any non-zero is absolute", 100.0f, 2, 30.0f, 30.0f},
        {"exactly 360", 0.0f, 1, 360.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map;
        map->header.focusAngleV = map->header.focusAngleH = c.start;
        map->header.focusDistance = 10.0f;
        // The same value goes to both angles, so one expectation covers both.
        Tsl_Func_FocusMove(map.get(), c.absolute, c.v, c.v, c.absolute ? -40.0f : -30.0f);
        EXPECT_EQ(map->header.focusAngleV, c.expected);
        EXPECT_EQ(map->header.focusAngleH, c.expected);
        EXPECT_EQ(map->header.focusDistance, c.absolute ? -40.0f : -20.0f);
    }
}

TEST(TslMapPositionMove, ClampsToTheOriginsOfTheFirstAndLastBlocks)
{
    struct Pos {
        int16_t col, row, offX, offY, offZ;
        bool operator==(const Pos&) const = default;
    };
    // Blocks are 100 wide, the default blockSize. In the first case the start is column 1, offset
    // 50, so X = 150. Adding 200 gives 350, which is above the last block's origin 2 * 100 = 200,
    // so X becomes column 2, offset 0, and bit 1 reports the clamp. Bit 2 reports a clamp on Z. Y
    // is never clamped, and its offset keeps only the low 16 bits.
    const struct {
        const char* what;
        int cols, rows;
        uint8_t mode;
        int32_t x, y, z;
        int bits;
        Pos expected;
    } cases[] = {
        {"x + 200 from (1,1) offset (50,0,50) clamps X to 200", 3, 3, 0, 200, 0, 0, 1, {2, 1, 0, 0, 50}},
        {"mode 2 is relative too", 3, 3, 2, 200, 0, 0, 1, {2, 1, 0, 0, 50}},
        {"inside", 3, 3, 0, -70, 5, 30, 0, {0, 1, 80, 5, 80}},
        {"below zero on both", 3, 3, 0, -500, 0, -151, 3, {0, 0, 0, 0, 0}},
        {"Z beyond the last row", 3, 3, 0, 0, 0, 1000, 2, {1, 2, 50, 0, 0}},
        {"absolute", 3, 3, 1, 123, -7, 199, 0, {1, 1, 23, -7, 99}},
        {"height keeps its low 16 bits", 3, 3, 1, 0, 70000, 0, 0, {0, 0, 0, 70000 - 65536, 0}},
        {"no columns ends at column -1", 0, 3, 0, 0, 0, 0, 1, {-1, 1, 0, 0, 50}},
        {"no columns nor rows", 0, 0, 1, 0, 0, 0, 3, {-1, -1, 0, 0, 0}},
        {"a move beyond 32 bits clamps", 3, 3, 0, INT_MAX, 0, INT_MIN, 3, {2, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map;
        TslMapHeader& h = map->header;
        // With no columns the last origin is -100: X = 150 is clamped to it, giving column -1,
        // offset 0, even though the lower limit is 0.
        h.mapSize[0] = static_cast<int16_t>(c.cols);
        h.mapSize[2] = static_cast<int16_t>(c.rows);
        // Start at column 1, row 1, with offset 50 on X and Z; mapPos[1] = 77 must come through
        // untouched.
        h.mapPos[0] = h.mapPos[2] = 1;
        h.mapPos[1] = 77;
        h.mapOffset[0] = h.mapOffset[2] = 50;
        // Moves of INT_MAX or INT_MIN still clamp to the edges instead of wrapping.
        EXPECT_EQ(Tsl_Func_MapPositionMove(map.get(), c.mode, c.x, c.y, c.z), c.bits);
        EXPECT_TRUE((Pos{h.mapPos[0], h.mapPos[2], h.mapOffset[0], h.mapOffset[1], h.mapOffset[2]} == c.expected));
        EXPECT_EQ(h.mapPos[1], 77);
    }
}

TEST(TslMapPositionMove, BlockSizeBelowOneChangesNothing)
{
    OwnedMap map = MapBuilder().Size(3, 3).BlockSize(0).Build();
    map->header.mapPos[0] = 1;
    const TslMapHeader before = map->header;
    // With blockSize 0 or below, the call returns 0 in both modes and leaves position and offsets
    // as they were.
    EXPECT_EQ(Tsl_Func_MapPositionMove(map.get(), 0, 500, 0, 500), 0);
    map->header.blockSize = -100;
    EXPECT_EQ(Tsl_Func_MapPositionMove(map.get(), 1, 500, 0, 500), 0);
    // Restores the blockSize changed above, so the header comparison sees only what the calls did.
    map->header.blockSize = 0;
    EXPECT_EQ(std::memcmp(&map->header, &before, sizeof before), 0);
}

TEST(TslBlockingJudge, FindsTheFirstEnabledBlockingObjectInScanOrder)
{
    // 4 x 3 blocks of 100 with the height 10 added to every box.
    MapBuilder b;
    // mapOffset[1] = 10 is added to the Y of every box.
    b.Size(4, 3).Header([](TslMapHeader& h) { h.mapOffset[1] = 10; });
    b.Add(1, 1, fixture::MessageObject("no box"));
    b.Add(1, 1, fixture::MeshObject(0, {50, 0, 50}, {0, 0, 0}, {40, 40, 40}, TslFlag::BLOCKING));   // not ENABLE
    b.Add(1, 1, fixture::MeshObject(0, {50, 0, 50}, {0, 0, 0}, {40, 40, 40}, TslFlag::ENABLE));     // not BLOCKING
    // With the fixture's default flags it counts as enabled and blocking. Its centre is the cell
    // origin 100 plus 50 on X and Z, and 10 + 5 = 15 on Y, with size 40.
    b.Add(1, 1, fixture::MeshObject(0, {50, 0, 50}, {0, 5, 0}, {40, 40, 40}));                      // the hit
    b.Add(1, 1, fixture::CharaObject(0, "m", {50, 0, 50}, {}, {60, 60, 60}));                       // behind it
    TslBlockObject quad = fixture::FloorQuad(0);                                                     // -50..50
    // The quad's box centre is the mean of its corners (0) plus offset 20 plus the cell origin
    // 300, giving X = 320, with height 0.
    quad.texture.offset[0] = 20;
    b.Add(3, 0, quad);
    // Centre: cell origin (0, 200) plus both vectors, with Y starting from 10, giving (15, 10,
    // 215) and size (10, 100, 10).
    b.Add(0, 2, fixture::CharaObject(0, "m", {10, 0, 10}, {5, 0, 5}, {10, 100, 10}));
    OwnedMap map = b.Build();

    // A miss must leave the box, cell and object unset. At X 175 the mover just touches the mesh,
    // since 175 - 150 = 25 = 40 / 2 + 10 / 2. At 178 it misses the mesh but meets the character,
    // whose half width is 30. Cells are scanned row by row, so the large mover finds cell (3, 0)
    // first. The returned cell's y keeps -1.
    const struct {
        const char* what;
        TslBox mover;
        bool hit;
        TslPos cell;
        TslBox box;
        const TslBlockObject* object;
    } cases[] = {
        {"the mesh box in cell (1, 1)", Box(150, 20, 150, 10, 10, 10), true, {1, -1, 1},
         Box(150, 15, 150, 40, 40, 40), &map.Cell(1, 1).objects[3]},
        {"touching its edge", Box(175, 15, 150, 10, 10, 10), true, {1, -1, 1},
         Box(150, 15, 150, 40, 40, 40), &map.Cell(1, 1).objects[3]},
        {"the character behind it reaches further", Box(178, 15, 150, 10, 10, 10), true, {1, -1, 1},
         Box(150, 10, 150, 60, 60, 60), &map.Cell(1, 1).objects[4]},
        {"a quad: mean of its corners plus offset", Box(370, 10, 0, 2, 2, 2), true, {3, -1, 0},
         Box(320, 10, 0, 100, 0, 100), &map.Cell(3, 0).objects[0]},
        {"row 0 is scanned before row 2", Box(100, 10, 100, 600, 600, 600), true, {3, -1, 0},
         Box(320, 10, 0, 100, 0, 100), &map.Cell(3, 0).objects[0]},
        {"the character of cell (0, 2)", Box(15, 60, 215, 0, 0, 0), true, {0, -1, 2},
         Box(15, 10, 215, 10, 100, 10), &map.Cell(0, 2).objects[0]},
        {"between the boxes", Box(250, 10, 250, 10, 10, 10), false, {}, {}, nullptr},
        {"above them", Box(150, 200, 150, 10, 10, 10), false, {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TslBox untouchedBox = Box(-9, -9, -9, -9, -9, -9);
        TslBox box = untouchedBox;
        TslPos cell = {-1, -1, -1};
        TslBlockObject* object = nullptr;
        EXPECT_EQ(Tsl_Func_BlockingJudge(map.get(), c.mover, 2, &box, &cell, &object), c.hit);
        if (!c.hit) {
            EXPECT_TRUE(SameBox(box, untouchedBox));
            EXPECT_EQ(cell.x, -1);
            EXPECT_EQ(object, nullptr);
            continue;
        }
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, -1);
        EXPECT_EQ(cell.z, c.cell.z);
        EXPECT_TRUE(SameBox(box, c.box)) << box.x << " " << box.y << " " << box.z << " " << box.w << " " << box.h
                                         << " " << box.d;
        EXPECT_EQ(object, c.object);
    }
}

TEST(TslBlockingJudge, FindsNothingWithoutCellsOrBlockSize)
{
    const TslBlockObject blocker = fixture::MeshObject(0, {}, {}, {1000, 1000, 1000});
    // Maps without columns or rows, or with blockSize 0 or below, must report no hit even when
    // every cell holds a huge blocker.
    const MapBuilder maps[] = {MapBuilder(), MapBuilder().Size(0, 2), MapBuilder().Size(2, 0),
                               MapBuilder().Size(2, 2).Fill(blocker, 1).BlockSize(0),
                               MapBuilder().Size(2, 2).Fill(blocker, 1).BlockSize(-5)};
    for (const MapBuilder& b : maps) {
        OwnedMap map = b.Build();
        TslBox box{};
        TslPos cell{};
        TslBlockObject* object = nullptr;
        EXPECT_FALSE(Tsl_Func_BlockingJudge(map.get(), Box(0, 0, 0, 100, 100, 100), 2, &box, &cell, &object));
        EXPECT_EQ(object, nullptr);
    }
    OwnedMap extreme = MapBuilder().Size(2, 2).Fill(blocker, 1).Build();   // sums beyond 32 bits stay defined
    TslBlockObject* object = nullptr;
    TslBox box{};
    TslPos cell{};
    // The largest and smallest coordinates and range arguments must simply miss.
    EXPECT_FALSE(Tsl_Func_BlockingJudge(extreme.get(), Box(INT_MAX, 0, INT_MAX, INT_MAX, 0, INT_MAX), INT_MAX, &box,
                                        &cell, &object));
    EXPECT_FALSE(Tsl_Func_BlockingJudge(extreme.get(), Box(INT_MIN, 0, INT_MIN, INT_MIN, 0, INT_MIN), INT_MIN, &box,
                                        &cell, &object));
    EXPECT_EQ(object, nullptr);
}

TEST(TslMatrixHitCheck, BoxesOverlapWhenTheyMeetOnEveryAxis)
{
    // Each box covers its centre plus or minus half its size, with the half truncated, and
    // touching counts. Sizes 10 and 10 meet at distance 5 + 5 = 10. Size 5 reaches only 2 and size
    // 1 reaches 0, so distance 3 misses, while size 4 reaches 2.
    const struct { const char* what; TslBox a, b; int expected; } cases[] = {
        {"size 10, centres 10 apart: edges meet", Box(0, 0, 0, 10, 10, 10), Box(10, 0, 0, 10, 10, 10), 1},
        {"11 apart", Box(0, 0, 0, 10, 10, 10), Box(11, 0, 0, 10, 10, 10), 0},
        {"apart on Y only", Box(0, 0, 0, 10, 10, 10), Box(0, 11, 0, 10, 10, 10), 0},
        {"apart on Z only", Box(0, 0, 0, 10, 10, 10), Box(0, 0, -11, 10, 10, 10), 0},
        {"a inside b", Box(5, 5, 5, 2, 2, 2), Box(0, 0, 0, 100, 100, 100), 1},
        {"b inside a", Box(0, 0, 0, 100, 100, 100), Box(5, 5, 5, 2, 2, 2), 1},
        {"size 5 covers centre +- 2", Box(0, 0, 0, 5, 5, 5), Box(3, 0, 0, 1, 1, 1), 0},
        {"size 4 also covers centre +- 2", Box(0, 0, 0, 4, 4, 4), Box(2, 0, 0, 0, 0, 0), 1},
        {"extreme values stay defined", Box(INT_MAX, INT_MIN, 0, INT_MAX, INT_MAX, -1),
         Box(INT_MIN, INT_MAX, 0, INT_MAX, INT_MAX, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tsl_Func_MatrixHitCheck(c.a, c.b), c.expected);
        // Overlap is symmetric, so each case is checked both ways.
        EXPECT_EQ(Tsl_Func_MatrixHitCheck(c.b, c.a), c.expected);
    }
}
