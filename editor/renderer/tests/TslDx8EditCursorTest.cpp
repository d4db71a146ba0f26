// Cursor-block edits: link, offset, transform and angle edits, the colour average and the animation step.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

// Column goes into mapPos[0] and row into mapPos[2], each narrowed to int16_t; the cases below use
// -1 and one past the last index to put the cursor outside the grid.
MapBuilder Grid(int cols, int rows, int cursorCol, int cursorRow)
{
    return MapBuilder().Size(cols, rows).Header([=](TslMapHeader& h) {
        h.mapPos[0] = static_cast<int16_t>(cursorCol);
        h.mapPos[2] = static_cast<int16_t>(cursorRow);
    });
}

// One object in the middle block of a 3 x 3 grid, with the cursor on it.
OwnedMap Centre(const TslBlockObject& object)
{
    return Grid(3, 3, 1, 1).Add(1, 1, object).Build();
}

// No bounds check on k; callers pick an index they added, and k defaults to the cell's first
// object.
TslBlockObject& At(OwnedMap& map, int col, int row, int k = 0)
{
    return map.Cell(col, row).objects[k];
}

// Starts from a floor quad of texture 0 and overwrites its first four diffuse doubles, in the
// order r, g, b, a.
TslBlockObject Coloured(double r, double g, double b, double a)
{
    TslBlockObject quad = fixture::FloorQuad(0);
    const double colour[4] = {r, g, b, a};
    std::memcpy(quad.texture.diffuse, colour, sizeof colour);
    return quad;
}

// Any kind other than TEXTURE or MESH is read as a character, so callers here pass only quads,
// meshes and characters.
int16_t* AnglesOf(TslBlockObject& object)
{
    if (object.kind == TslKind::TEXTURE) return object.texture.angle;
    return object.kind == TslKind::MESH ? object.mesh.angle : object.chara.angle;
}

// The cursor and its block as the dialogs and commands read them: the cell of column mapPos[0], row mapPos[2];
// none outside the grid.
TEST(TslDx8EditCursor, TheCursorBlockIsTheCellAtTheCursorOrNone)
{
    const struct {
        const char* what;
        OwnedMap map;
        int col, row;
        bool inside;
    } cases[] = {
        {"inside", Grid(3, 3, 2, 0).Build(), 2, 0, true},
        {"last row", Grid(3, 3, 0, 2).Build(), 0, 2, true},
        {"column -1", Grid(3, 3, -1, 1).Build(), -1, 1, false},
        {"row past the last", Grid(3, 3, 1, 3).Build(), 1, 3, false},
        {"no columns or rows", Grid(0, 0, 0, 0).Build(), 0, 0, false},
    };
    // The case array is const, so each case copies its map before the calls that take a mutable
    // pointer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = c.map;
        // Both outputs start at 99, so the checks show that Get writes the raw cursor even when it
        // lies outside the grid.
        int32_t col = 99, row = 99;
        TslDx8Edit::TslDx8_Cursor_Get(map.get(), &col, &row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
        // Inside the grid the block is the map's own cell, compared by address; outside it, and in
        // a grid with no cells, it is null.
        EXPECT_EQ(TslDx8Edit::TslDx8_CursorBlock_Get(map.get()), c.inside ? &map.Cell(c.col, c.row) : nullptr);
    }
}

TEST(TslDx8EditCursor, EveryEditDoesNothingWhileTheCursorLiesOutsideTheGrid)
{
    const struct {
        const char* what;
        OwnedMap map;
    } cases[] = {
        {"no columns or rows", Grid(0, 0, 0, 0).Build()},
        {"rows but no columns", Grid(0, 2, 0, 0).Build()},
        {"column -1", Grid(2, 2, -1, 0).Add(0, 0, fixture::FloorQuad(0)).Add(1, 0, Coloured(1, 1, 1, 1)).Build()},
        {"row -1", Grid(2, 2, 0, -1).Add(0, 0, fixture::FloorQuad(0)).Add(0, 1, Coloured(1, 1, 1, 1)).Build()},
        {"column past the last",
         Grid(2, 2, 2, 0).Add(1, 0, fixture::FloorQuad(0)).Add(1, 1, Coloured(1, 1, 1, 1)).Build()},
        {"row past the last", Grid(2, 2, 0, 2).Add(0, 1, fixture::FloorQuad(0)).Add(1, 1, Coloured(1, 1, 1, 1)).Build()},
    };
    TslDx8Edit edit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = c.map;
        const std::vector<uint8_t> before = fixture::MapContent(*map.get());
        // Link depends on the selected corner, so all four are tried.
        for (int corner = 0; corner < 4; ++corner) {
            edit.selCorner = corner;
            edit.TslDx8_Edit_Link(map.get(), 5, 5, 5);
        }
        edit.selCorner = 0;
        edit.selObject = 0;
        edit.TslDx8_Edit_Offset(map.get(), 5, 5, 5);
        edit.TslDx8_Edit_Transform(map.get(), 5, 5, 5);
        edit.TslDx8_Edit_Angle(map.get(), 5, 5, 5);
        // With no cursor block the colour average reports false as well as changing nothing.
        EXPECT_FALSE(edit.TslDx8_Color_Average(map.get()));
        EXPECT_EQ(fixture::MapContent(*map.get()), before);
    }
}

// Floor quads in every block of a 3 x 3 grid meet at shared points: a link edit of a corner of the middle block
// moves exactly the corners that lie on that corner's point, and nothing else.
TEST(TslDx8EditCursor, LinkMovesTheSharedPointOfTheFirstQuadsAroundIt)
{
    // Every block gets one floor quad, so every interior point of the grid is a corner of four
    // quads.
    const OwnedMap start = Grid(3, 3, 1, 1).Fill(fixture::FloorQuad(0), 1).Build();
    // Turns a block corner into map coordinates, with 100 units per block along X and Z. The
    // quad's corners are 0 (-50, 0, -50), 1 (50, 0, -50), 2 (-50, 0, 50) and 3 (50, 0, 50), so
    // corner 3 of block (1, 1) at (150, 0, 150) is corner 0 of block (2, 2).
    auto world = [](int col, int row, const int16_t (&corner)[3]) {
        return std::array<int, 3>{col * 100 + corner[0], corner[1], row * 100 + corner[2]};
    };
    TslDx8Edit edit;
    for (int selected = 0; selected < 4; ++selected) {
        SCOPED_TRACE(selected);
        OwnedMap map = start;
        edit.selCorner = selected;
        edit.TslDx8_Edit_Link(map.get(), 1, -2, 3);
        const std::array<int, 3> point = world(1, 1, start.Cell(1, 1).objects[0].texture.corners[selected]);
        int moved = 0;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                for (int k = 0; k < 4; ++k) {
                    const int16_t(&was)[3] = start.Cell(col, row).objects[0].texture.corners[k];
                    const int16_t(&now)[3] = At(map, col, row).texture.corners[k];
                    const bool shared = world(col, row, was) == point;
                    moved += shared;
                    EXPECT_EQ(now[0], was[0] + (shared ? 1 : 0)) << col << "," << row << " corner " << k;
                    EXPECT_EQ(now[1], was[1] + (shared ? -2 : 0)) << col << "," << row << " corner " << k;
                    EXPECT_EQ(now[2], was[2] + (shared ? 3 : 0)) << col << "," << row << " corner " << k;
                }
            }
        }
        // Each corner of the middle block is an interior point, so exactly four corners in the
        // grid lie on it.
        EXPECT_EQ(moved, 4);
    }
}

TEST(TslDx8EditCursor, LinkSkipsWhatIsMissingAndMovesOnlyFirstQuads)
{
    TslDx8Edit edit;
    {
        SCOPED_TRACE("corner 0 in the first block: the neighbours lie outside the grid");
        OwnedMap map = Grid(2, 2, 0, 0).Fill(fixture::FloorQuad(0), 1).Build();
        edit.selCorner = 0;
        edit.TslDx8_Edit_Link(map.get(), 7, 0, 0);
        // Corner 0 of the first block lies on the grid's outer corner, so only its own x moves,
        // from -50 to -43.
        EXPECT_EQ(At(map, 0, 0).texture.corners[0][0], -50 + 7);
        const OwnedMap untouched = Grid(2, 2, 0, 0).Fill(fixture::FloorQuad(0), 1).Build();
        for (auto [col, row] : {std::pair{1, 0}, {0, 1}, {1, 1}})
            EXPECT_EQ(0, std::memcmp(&At(map, col, row), &untouched.Cell(col, row).objects[0], sizeof(TslBlockObject)));
    }
    {
        SCOPED_TRACE("a cursor block without a quad, a neighbour without one, a neighbour with a mesh first");
        // The third argument is the flags word; this quad has none.
        TslBlockObject unflagged = fixture::FloorQuad(0, 100, 0);
        // The cursor block (0, 0) holds only a mesh and cell (0, 1) is empty. Cell (1, 0) holds a
        // mesh, then the unflagged quad, then another quad. The neighbours are moved even though
        // the cursor block has no quad of its own.
        OwnedMap map = Grid(2, 2, 0, 0)
                           .Add(0, 0, fixture::MeshObject(0))
                           .Add(1, 0, fixture::MeshObject(0))
                           .Add(1, 0, unflagged)
                           .Add(1, 0, fixture::FloorQuad(0))
                           .Add(1, 1, fixture::FloorQuad(0))
                           .Build();
        edit.selCorner = 3;
        edit.TslDx8_Edit_Link(map.get(), 0, 4, 0);
        // Corner 2 of the block to the right is the point shared with the cursor block's corner 3.
        EXPECT_EQ(At(map, 1, 0, 1).texture.corners[2][1], 4);   // the first quad, flags or not
        EXPECT_EQ(At(map, 1, 0, 2).texture.corners[2][1], 0);   // the second quad stays
        EXPECT_EQ(At(map, 1, 1).texture.corners[0][1], 4);
        EXPECT_EQ(At(map, 0, 0).mesh.position[1], 0);
    }
    {
        SCOPED_TRACE("a corner number outside 0..3");
        // Corners -1 and 4 lie just outside 0..3. Transform also uses the selected corner for a
        // quad, so it is checked here too.
        OwnedMap map = Grid(3, 3, 1, 1).Fill(fixture::FloorQuad(0), 1).Build();
        const std::vector<uint8_t> before = fixture::MapContent(*map.get());
        for (int corner : {-1, 4}) {
            edit.selCorner = corner;
            edit.TslDx8_Edit_Link(map.get(), 1, 1, 1);
            edit.selObject = 0;
            edit.TslDx8_Edit_Transform(map.get(), 1, 1, 1);
        }
        EXPECT_EQ(fixture::MapContent(*map.get()), before);
    }
}

TEST(TslDx8EditCursor, OffsetMovesTheSelectedObjectByItsKind)
{
    TslDx8Edit edit;
    OwnedMap map = Grid(3, 3, 1, 1)
                       .Add(1, 1, fixture::FloorQuad(0))
                       .Add(1, 1, fixture::MeshObject(0, {1, 2, 3}))
                       .Add(1, 1, fixture::CharaObject(0, "walk", {-4, 5, 32767}))
                       .Add(1, 1, fixture::MessageObject("hello"))
                       .Build();
    // Each object gets the same delta through its own selection.
    for (int k = 0; k < 4; ++k) {
        edit.selObject = k;
        edit.TslDx8_Edit_Offset(map.get(), 10, -20, 1);
    }
    // The quad's offset starts at zero. The mesh's position starts at (1, 2, 3), and the
    // character's at (-4, 5, 32767).
    EXPECT_EQ(std::vector<int>(At(map, 1, 1, 0).texture.offset, At(map, 1, 1, 0).texture.offset + 3),
              (std::vector<int>{10, -20, 1}));
    EXPECT_EQ(std::vector<int>(At(map, 1, 1, 1).mesh.position, At(map, 1, 1, 1).mesh.position + 3),
              (std::vector<int>{11, -18, 4}));
    EXPECT_EQ(std::vector<int>(At(map, 1, 1, 2).chara.position, At(map, 1, 1, 2).chara.position + 3),
              (std::vector<int>{6, -15, -32768}));   // 16-bit wrap
    TslBlockObject message = fixture::MessageObject("hello");
    EXPECT_EQ(0, std::memcmp(&At(map, 1, 1, 3), &message, sizeof message));

    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    // -1 and the object count, 4, lie just outside the valid indices.
    for (int selected : {-1, 4}) {
        edit.selObject = selected;
        edit.TslDx8_Edit_Offset(map.get(), 1, 1, 1);
        edit.TslDx8_Edit_Transform(map.get(), 1, 1, 1);
        edit.TslDx8_Edit_Angle(map.get(), 1, 1, 1);
    }
    EXPECT_EQ(fixture::MapContent(*map.get()), before);
}

TEST(TslDx8EditCursor, TransformMovesOneQuadCornerOrScalesByTheSinglePrecisionTenth)
{
    TslDx8Edit edit;
    // Fill gives every block a quad, so the mesh and the character are objects 1 and 2 of the
    // cursor block.
    OwnedMap map = Grid(3, 3, 1, 1)
                       .Fill(fixture::FloorQuad(0), 1)
                       .Add(1, 1, fixture::MeshObject(0))   // scale 100
                       .Add(1, 1, fixture::CharaObject(0, "walk"))   // scale 1
                       .Build();
    const OwnedMap before = map;
    edit.selCorner = 3;
    edit.selObject = 0;
    edit.TslDx8_Edit_Transform(map.get(), 2, 3, 4);
    edit.selObject = 1;
    edit.TslDx8_Edit_Transform(map.get(), 10, 0, -1);
    edit.selObject = 2;
    edit.TslDx8_Edit_Transform(map.get(), 0, -5, 1);

    // Corner 3 starts at (50, 0, 50); the delta (2, 3, 4) gives (52, 3, 54).
    EXPECT_EQ(At(map, 1, 1).texture.corners[3][0], 52);
    EXPECT_EQ(At(map, 1, 1).texture.corners[3][1], 3);
    EXPECT_EQ(At(map, 1, 1).texture.corners[3][2], 54);
    // Block (2, 1) has a corner on the same point, corner 2. Transform moves only the cursor
    // block's corner, unlike Link.
    EXPECT_EQ(0, std::memcmp(At(map, 2, 1).texture.corners, before.Cell(2, 1).objects[0].texture.corners,
                             sizeof(int16_t[4][3])));   // the neighbour sharing the point stays
    // Scale changes by delta times 0.1f widened to double. 0.1f is 0.100000001490116..., so 100 +
    // 10 * 0.1f is 101.00000001490116, not 101.
    EXPECT_EQ(At(map, 1, 1, 1).mesh.scale[0], 101.00000001490116);
    EXPECT_EQ(At(map, 1, 1, 1).mesh.scale[1], 100.0);
    EXPECT_EQ(At(map, 1, 1, 1).mesh.scale[2], 100.0 - 0.100000001490116119384765625);
    EXPECT_EQ(At(map, 1, 1, 2).chara.scale[1], 1.0 - 5 * 0.100000001490116119384765625);
    EXPECT_EQ(At(map, 1, 1, 2).chara.scale[2], 1.100000001490116119384765625);
}

TEST(TslDx8EditCursor, AngleWrapsEachAxisByOneStep)
{
    // Each axis is stored as int16_t, then wrapped by at most one add or subtract of 360. Thus 355
    // + 10 gives 5, and 3 - 10 gives 353. 1000 needs two steps but gets one, leaving 640. 32767 +
    // 1 becomes -32768 first, then -32408.
    const struct {
        const char* what;
        TslBlockObject object;
        std::array<int, 3> start, delta, expected;
    } cases[] = {
        {"quad past 359", fixture::FloorQuad(0), {0, 355, 0}, {0, 10, 0}, {0, 5, 0}},
        {"mesh below 0", fixture::MeshObject(0), {3, 0, 0}, {-10, 0, 0}, {353, 0, 0}},
        {"character Z", fixture::CharaObject(0, "walk"), {0, 0, 350}, {0, 0, 20}, {0, 0, 10}},
        {"far outside: one step only", fixture::MeshObject(0), {1000, -1000, 0}, {0, 0, 0}, {640, -640, 0}},
        {"16-bit wrap first", fixture::FloorQuad(0), {32767, 0, 0}, {1, 0, 0}, {-32408, 0, 0}},
    };
    TslDx8Edit edit;
    edit.selObject = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TslBlockObject object = c.object;
        // The angles are set on the copy before Centre builds the map from it.
        for (int a = 0; a < 3; ++a) AnglesOf(object)[a] = static_cast<int16_t>(c.start[a]);
        OwnedMap map = Centre(object);
        edit.TslDx8_Edit_Angle(map.get(), c.delta[0], c.delta[1], c.delta[2]);
        const int16_t* turned = AnglesOf(At(map, 1, 1));
        EXPECT_EQ((std::array<int, 3>{turned[0], turned[1], turned[2]}), c.expected);
    }
}

TEST(TslDx8EditCursor, AngleLeavesRotatingObjectsAndMessages)
{
    // With the ROTATION flag the angle holds a speed, and the check below needs the object
    // unchanged byte for byte.
    TslBlockObject rotating = fixture::MeshObject(0, {}, {}, {}, TslFlag::DEFAULT_INIT | TslFlag::ROTATION);
    rotating.mesh.angle[1] = 5;   // a speed per tick
    TslDx8Edit edit;
    edit.selObject = 0;
    // Large deltas on every axis still leave the rotating mesh and the message untouched.
    for (const TslBlockObject& object : {rotating, fixture::MessageObject("x")}) {
        OwnedMap map = Centre(object);
        edit.TslDx8_Edit_Angle(map.get(), 400, -400, 1);
        EXPECT_EQ(0, std::memcmp(&At(map, 1, 1), &object, sizeof object));
    }
}

// Corner 0 is shared with the blocks at (-1, -1), (0, -1) and (-1, 0); corner 3 with those at (+1,
// +1), (0, +1) and (+1, 0). Those six are the neighbours averaged.
TEST(TslDx8EditCursor, ColourAverageTakesTheMeanOfTheSixNeighboursThatShareCorners0And3)
{
    TslDx8Edit edit;
    {
        // (2, 0) and (0, 2) touch only corners 1 and 2. Without any of the six, the call returns
        // false and writes nothing.
        SCOPED_TRACE("quads only at (+1,-1) and (-1,+1)");
        OwnedMap map = Grid(3, 3, 1, 1)
                           .Add(1, 1, Coloured(0.1, 0.1, 0.1, 0.1))
                           .Add(2, 0, Coloured(1, 1, 1, 1))
                           .Add(0, 2, Coloured(1, 1, 1, 1))
                           .Build();
        const std::vector<uint8_t> before = fixture::MapContent(*map.get());
        EXPECT_FALSE(edit.TslDx8_Color_Average(map.get()));
        EXPECT_EQ(fixture::MapContent(*map.get()), before);
    }
    {
        SCOPED_TRACE("(-1,-1) and (+1,+1); a neighbour's mesh counts for nothing");
        OwnedMap map = Grid(3, 3, 1, 1)
                           .Add(1, 1, Coloured(0.9, 0.9, 0.9, 0.9))
                           .Add(0, 0, Coloured(0.25, 0.5, -1, 0))
                           .Add(2, 2, Coloured(0.75, 0, 1, 1))
                           .Add(1, 0, fixture::MeshObject(0))
                           .Build();
        // Only the two quads count, and the cursor's own 0.9 is left out: (0.25 + 0.75) / 2 = 0.5,
        // (0.5 + 0) / 2 = 0.25, (-1 + 1) / 2 = 0, and (0 + 1) / 2 = 0.5.
        EXPECT_TRUE(edit.TslDx8_Color_Average(map.get()));
        const double* d = At(map, 1, 1).texture.diffuse;
        EXPECT_EQ((std::array<double, 4>{d[0], d[1], d[2], d[3]}), (std::array<double, 4>{0.5, 0.25, 0, 0.5}));
    }
    {
        SCOPED_TRACE("into the cursor block's first quad behind a mesh; all six neighbours");
        MapBuilder grid = Grid(3, 3, 1, 1).Add(1, 1, fixture::MeshObject(0)).Add(1, 1, Coloured(0, 0, 0, 0));
        // The red of the neighbour at (col, row) is 0.1 * (col + 3 * row), so the six sum to 0.1 *
        // 24 and the mean is 0.4. The other channels are all 0.5.
        for (auto [col, row] : {std::pair{0, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}})
            grid.Add(col, row, Coloured(0.1 * (col + 3 * row), 0.5, 0.5, 0.5));
        OwnedMap map = grid.Build();
        EXPECT_TRUE(edit.TslDx8_Color_Average(map.get()));
        // DOUBLE_EQ allows for rounding in the sum of six doubles.
        EXPECT_DOUBLE_EQ(At(map, 1, 1, 1).texture.diffuse[0], 0.1 * (0 + 1 + 3 + 5 + 7 + 8) / 6);
        EXPECT_EQ(At(map, 1, 1, 1).texture.diffuse[3], 0.5);
        EXPECT_EQ(At(map, 1, 1, 0).kind, TslKind::MESH);
    }
    {
        SCOPED_TRACE("no quad in the cursor block");
        OwnedMap map = Grid(3, 3, 1, 1).Fill(Coloured(0.5, 0.5, 0.5, 0.5), 1).Build();
        // Every block is filled and then the cursor block is emptied, so all six neighbours have
        // quads but there is no quad to write into.
        Tsl_Func_BlockDelete(&map.Cell(1, 1));
        EXPECT_FALSE(edit.TslDx8_Color_Average(map.get()));
    }
}

// A drag's edits run on the render thread while the UI thread's cursor stepping moves the cursor: each edit reads
// the cursor once and lands whole in one block.
TEST(TslDx8EditCursor, EditsBesideACursorMovedByAnotherThreadLandInOneBlockEach)
{
    // The stepper thread cycles the cursor through all 16 blocks with relaxed atomic stores while
    // this thread edits. Since every block has a quad, each edit lands somewhere.
    OwnedMap map = Grid(4, 4, 0, 0).Fill(fixture::FloorQuad(0), 1).Build();
    TslDx8Edit edit;
    edit.selObject = 0;
    // Even if every edit hit one block, its y offset would reach 20000, below the int16_t limit of
    // 32767.
    constexpr int kEdits = 10000;   // 2 x kEdits stays within a 16-bit offset
    std::atomic<bool> done{false};
    std::thread stepper([&] {
        for (int16_t step = 0; !done.load(); ++step) {
            std::atomic_ref<int16_t>(map.header().mapPos[0]).store(int16_t(step & 3), std::memory_order_relaxed);
            std::atomic_ref<int16_t>(map.header().mapPos[2]).store(int16_t((step >> 2) & 3), std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < kEdits; ++i) edit.TslDx8_Edit_Offset(map.get(), 1, 2, 0);
    done = true;
    stepper.join();
    int sumX = 0, sumY = 0;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            sumX += At(map, col, row).texture.offset[0];
            sumY += At(map, col, row).texture.offset[1];
        }
    }
    // The totals hold only if each edit adds its delta exactly once.
    EXPECT_EQ(sumX, kEdits);
    EXPECT_EQ(sumY, 2 * kEdits);
}

TEST(TslDx8EditCursor, AnimationStepIsOneTick)
{
    TslDx8Edit edit;
    TslDx8MapRecord doc{};
    edit.TslDx8_Map_Init(&doc);
    // The third argument sets the flags; with ROTATION, angle[1] is the speed added per tick.
    TslBlockObject turning = fixture::FloorQuad(0, 100, TslFlag::DEFAULT_INIT | TslFlag::ROTATION);
    turning.texture.angle[1] = 7;
    const OwnedMap map = MapBuilder().Size(1, 1).Texture("t.bmp").Add(0, 0, turning).Build();
    ASSERT_TRUE(Tsl_Func_Copy(&doc, map.get()));
    doc.loaded = 1;
    // Each step toggles flashPhase and adds the speed to the current angle: 7, then 14.
    edit.TslDx8_Anim_Step(&doc);
    EXPECT_EQ(edit.flashPhase.load(), 1);
    EXPECT_EQ(doc.grid[0][0].objects[0].texture.curAngle[1], 7);
    edit.TslDx8_Anim_Step(&doc);
    EXPECT_EQ(edit.flashPhase.load(), 0);
    EXPECT_EQ(doc.grid[0][0].objects[0].texture.curAngle[1], 14);
    edit.TslDx8_Map_Delete(&doc);
}

}  // namespace
