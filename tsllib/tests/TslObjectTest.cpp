/*
 * Tests the lifetime functions of a TslMap. ObjectInit writes a fixed default header and null
 * arrays, and Delete frees tables and grid and returns the map to that default. Copy makes a deep
 * copy that replaces what the destination held. MapCreate and MapDelete allocate or free only the
 * grid, and MapResizeCopy keeps the overlapping cells. BlockCopy and BlockDelete work on one cell.
 * MapContent compares header, tables and cells by value, and pointer checks show when arrays are
 * separate.
 */
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using fixture::MapBuilder;
using fixture::MapContent;
using fixture::OwnedMap;

namespace {

// Raw bytes of the whole header, reserved bytes included, for byte-for-byte comparisons.
std::vector<uint8_t> HeaderBytes(const TslMapHeader& h)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&h);
    return {p, p + sizeof h};
}

// A map with all three tables, objects of every kind and reserved bytes set everywhere.
MapBuilder RichMap()
{
    MapBuilder b;
    b.Size(3, 2).Texture("stone.bmp").Texture("water.dds", 2.0).Mesh("tree.x").Chara("hero.mrl", "code");
    b.Header([](TslMapHeader& h) {
        h.reserved464[199] = 0x5A;
        h.reserved29[0] = 1;
    });
    b.Add(0, 0, fixture::FloorQuad(0)).Add(0, 0, fixture::MeshObject(0, {10, 0, 10}, {}, {50, 50, 50}));
    b.Add(2, 1, fixture::CharaObject(0, "walk")).Add(1, 1, fixture::MessageObject("hello"));
    b.CellReserved(1, 0, {1, 2, 3, 4}, {5, 6});
    return b;
}

}  // namespace

TEST(TslObject, ObjectInitWritesTheDefaultHeaderByteForByte)
{
    // Every non-zero byte of the default header, little-endian.
    const struct { size_t offset; std::vector<uint8_t> bytes; } nonZero[] = {
        {0, {'T', 'S', 'L', '1', '1', '.', '0', '0'}}, {26, {2}}, {28, {7}},
        {34, {0x34, 0x42}}, {38, {0x34, 0x42}}, {42, {0xfa, 0x43}},                  // 45.0f, 45.0f, 500.0f
        {50, {2}}, {52, {2}}, {54, {2}},                                             // dispBlocks
        {78, {0x59, 0x40}}, {86, {0x59, 0x40}}, {94, {0x59, 0x40}},                  // meshScale 100.0
        {102, {0xf0, 0x3f}}, {110, {0xf0, 0x3f}}, {118, {0xf0, 0x3f}},               // charaScale 1.0
        {120, {100}},                                                                // blockSize
        {151, {200, 200, 200, 200, 200, 255}}, {159, {200}}, {161, {200, 200, 200, 255, 255, 255, 200, 0x0f}},
        {174, {1}},                                                                  // waterDelay
        {326, {0xe0, 0x3f}}, {334, {0xe0, 0x3f}}, {342, {0xe0, 0x3f}},               // bgDiffuse 0.5
        {408, {50}}, {448, {7}}, {452, {0xa0, 0xc1, 0x00, 0x80}}, {456, {33}}, {460, {0xf4, 0x01}},
    };
    std::vector<uint8_t> expected(664, 0);
    for (const auto& n : nonZero) std::copy(n.bytes.begin(), n.bytes.end(), expected.begin() + n.offset);

    TslMap map;
    // Filling the map with 0xCD first means every zero in the result must have been written by
    // ObjectInit.
    std::memset(&map, 0xCD, sizeof map);            // uninitialised caller memory
    EXPECT_TRUE(Tsl_Func_ObjectInit(&map));
    EXPECT_EQ(HeaderBytes(map.header), expected);
    EXPECT_EQ(map.header.initObjFlags, 0x8000C1A0u);
    EXPECT_EQ(map.textures, nullptr);
    EXPECT_EQ(map.meshes, nullptr);
    EXPECT_EQ(map.charas, nullptr);
    EXPECT_EQ(map.grid, nullptr);
}

TEST(TslObject, DeleteFreesEverythingAndLeavesTheDefaultMap)
{
    OwnedMap fresh;
    const std::vector<uint8_t> defaults = MapContent(*fresh.get());
    // Deleting a default map still succeeds and changes nothing.
    EXPECT_TRUE(Tsl_Func_Delete(fresh.get()));
    EXPECT_EQ(MapContent(*fresh.get()), defaults);

    OwnedMap rich = RichMap().Build();
    EXPECT_TRUE(Tsl_Func_Delete(rich.get()));      // the leak checker sees anything left behind
    // The header goes back to the defaults as well, not just the arrays.
    EXPECT_EQ(MapContent(*rich.get()), defaults);
    EXPECT_EQ(rich->grid, nullptr);
    EXPECT_EQ(rich->textures, nullptr);
    EXPECT_TRUE(Tsl_Func_Delete(rich.get()));      // again: nothing to free
}

TEST(TslObject, CopyIsDeepAndReplacesWhatTheDestinationHeld)
{
    const OwnedMap src = RichMap().Build();
    // The destination starts with a 4 x 4 grid, a texture and filled cells, all of which the copy
    // must replace.
    OwnedMap dst = MapBuilder().Size(4, 4).Texture("old.bmp").Fill(fixture::FloorQuad(0), 3).Build();

    EXPECT_TRUE(Tsl_Func_Copy(dst.get(), src.get()));
    EXPECT_EQ(MapContent(*dst.get()), MapContent(*src.get()));
    // Equal content with no shared arrays shows that the copy is deep.
    EXPECT_FALSE(fixture::SharesArrays(*dst.get(), *src.get()));

    const std::vector<uint8_t> before = MapContent(*dst.get());
    EXPECT_TRUE(Tsl_Func_Copy(dst.get(), dst.get()));   // onto itself: nothing changes
    EXPECT_EQ(MapContent(*dst.get()), before);
}

TEST(TslObject, CopyOfAMapWithoutRowsKeepsHeaderAndTables)
{
    // With no rows the grid stays null, yet the tables and the user code are copied.
    const OwnedMap src = MapBuilder().Texture("a.bmp").Mesh("b.x").UserCode("xyz").Build();
    OwnedMap dst;
    EXPECT_TRUE(Tsl_Func_Copy(dst.get(), src.get()));
    EXPECT_EQ(MapContent(*dst.get()), MapContent(*src.get()));
    EXPECT_EQ(dst->grid, nullptr);
    EXPECT_STREQ(dst->header.userCode, "xyz");
}

TEST(TslObject, SizesOfZeroOrBelowMeanNoArrays)
{
    // A grid exists exactly when rows are above zero, even with zero or negative columns. The
    // texture count of -3 must not make create, copy or delete fail.
    const struct { int cols, rows; } sizes[] = {{0, 3}, {-4, 2}, {3, 0}, {3, -1}, {-1, -1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.cols << " x " << s.rows);
        OwnedMap map;
        map->header.mapSize[0] = static_cast<int16_t>(s.cols);
        map->header.mapSize[2] = static_cast<int16_t>(s.rows);
        map->header.textureCount = -3;
        EXPECT_TRUE(Tsl_Func_MapCreate(map.get()));
        EXPECT_EQ(map->grid != nullptr, s.rows > 0);
        OwnedMap copy;
        EXPECT_TRUE(Tsl_Func_Copy(copy.get(), map.get()));
        EXPECT_EQ(MapContent(*copy.get()), MapContent(*map.get()));
        EXPECT_TRUE(Tsl_Func_MapDelete(map.get()));
        EXPECT_EQ(map->grid, nullptr);
    }
}

TEST(TslObject, MapCreateGivesEmptyCellsAndMapDeleteKeepsHeaderAndTables)
{
    OwnedMap map = MapBuilder().Texture("t.bmp").Build();
    map->header.mapSize[0] = 3;
    map->header.mapSize[2] = 2;
    ASSERT_TRUE(Tsl_Func_MapCreate(map.get()));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            TslBlock zero;
            std::memset(&zero, 0, sizeof zero);
            // Every new cell must be all zero bytes, reserved fields included.
            EXPECT_EQ(std::memcmp(&map.Cell(c, r), &zero, sizeof zero), 0);
        }
    // Gives cell (2, 1) its own copy of two objects, so MapDelete has a cell array to free. The
    // temporary source map is destroyed at the end of this statement.
    Tsl_Func_BlockCopy(&map.Cell(2, 1), &RichMap().Build().Cell(0, 0));
    const TslMapHeader header = map->header;
    EXPECT_TRUE(Tsl_Func_MapDelete(map.get()));
    EXPECT_EQ(map->grid, nullptr);
    EXPECT_EQ(HeaderBytes(map->header), HeaderBytes(header));
    // MapDelete frees only the grid; the header and the texture table stay.
    EXPECT_STREQ(map->textures[0].fileName, "t.bmp");
}

TEST(TslObject, ResizeCopyKeepsTheTopLeftOverlap)
{
    // 3 x 3 into 2 columns x 4 rows: columns 0-1 of rows 0-2 are kept, row 3 stays empty, column 2 is dropped.
    MapBuilder b;
    b.Size(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) b.Add(c, r, fixture::MessageObject(std::to_string(r * 3 + c).c_str()));
    b.CellReserved(1, 2, {9, 9, 9, 9}, {8, 8});
    const OwnedMap src = b.Build();

    OwnedMap dst;
    dst->header.mapSize[0] = 2;
    dst->header.mapSize[2] = 4;
    ASSERT_TRUE(Tsl_Func_MapCreate(dst.get()));
    const TslMapHeader header = dst->header;
    // The destination keeps its own header; only the 2 x 3 overlap of cells is copied.
    EXPECT_TRUE(Tsl_Func_MapResizeCopy(dst.get(), src.get()));

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
            const TslBlock& cell = dst.Cell(c, r);
            if (r == 3) {
                EXPECT_EQ(cell.count, 0);
                continue;
            }
            ASSERT_EQ(cell.count, 1);
            EXPECT_STREQ(cell.objects[0].message.message, std::to_string(r * 3 + c).c_str());
            // Each kept cell must have its own object array, not the source's.
            EXPECT_NE(cell.objects, src.Cell(c, r).objects);
        }
    EXPECT_EQ(dst.Cell(1, 2).reserved[0], 9);
    EXPECT_EQ(dst.Cell(1, 2).reserved2[1], 8);
    EXPECT_EQ(HeaderBytes(dst->header), HeaderBytes(header));
}

TEST(TslObject, BlockCopyAndBlockDelete)
{
    const OwnedMap src = RichMap().Build();
    const TslBlock& full = src.Cell(0, 0);

    TslBlock cell = {};
    // BlockCopy gives the destination its own array of two objects with the same bytes.
    Tsl_Func_BlockCopy(&cell, &full);
    ASSERT_EQ(cell.count, 2);
    EXPECT_NE(cell.objects, full.objects);
    EXPECT_EQ(std::memcmp(cell.objects, full.objects, 2 * sizeof(TslBlockObject)), 0);

    Tsl_Func_BlockCopy(&cell, &cell);                  // onto itself: nothing changes
    EXPECT_EQ(cell.count, 2);
    Tsl_Func_BlockDelete(&cell);
    EXPECT_EQ(cell.count, 0);
    EXPECT_EQ(cell.objects, nullptr);

    // An empty cell with a stale pointer: the pointer is not read, the reserved bytes travel.
    TslBlockObject unrelated{};
    // Initialiser order: reserved, objects, count, reserved2.
    TslBlock empty = {{1, 2, 3, 4}, &unrelated, 0, {5, 6}};
    Tsl_Func_BlockCopy(&cell, &empty);
    EXPECT_EQ(cell.objects, nullptr);
    EXPECT_EQ(cell.reserved[3], 4);
    EXPECT_EQ(cell.reserved2[1], 6);
    Tsl_Func_BlockDelete(&empty);                      // count 0: frees nothing, keeps the reserved bytes
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.reserved[0], 1);
}

TEST(TslObject, TablesRebuiltThroughATemporaryMap)
{
    // How the editor grows a table: copy the map, release the copy's table, put in its own array, copy back, free
    // its array and let Delete free the rest of the temporary (whose table pointer then dangles with count 0).
    OwnedMap map = RichMap().Build();
    TslMap temp;
    Tsl_Func_ObjectInit(&temp);
    ASSERT_TRUE(Tsl_Func_Copy(&temp, map.get()));
    // Copies the temporary map's texture table into a vector that can grow.
    std::vector<TslTextureEntry> grown(temp.textures, temp.textures + temp.header.textureCount);
    grown.push_back(grown[0]);
    std::strcpy(grown.back().fileName, "added.bmp");
    // The copy's own table is released before its pointer is replaced with the vector's data.
    Tsl_Func_Ram_Release(temp.textures);
    temp.textures = grown.data();
    temp.header.textureCount = static_cast<int16_t>(grown.size());
    // Copying back gives map its own copy of the grown table, so map no longer depends on the
    // vector.
    ASSERT_TRUE(Tsl_Func_Copy(map.get(), &temp));
    grown.clear();
    temp.header.textureCount = 0;
    EXPECT_TRUE(Tsl_Func_Delete(&temp));

    // The two textures from RichMap plus the added one.
    ASSERT_EQ(map->header.textureCount, 3);
    EXPECT_STREQ(map->textures[2].fileName, "added.bmp");
    // The cells survive the round trip through the temporary map.
    EXPECT_EQ(map.Cell(0, 0).count, 2);
}

TEST(TslObject, GetVersionWritesFiveBytes)
{
    char out[8];
    std::memset(out, 'x', sizeof out);
    // GetVersion writes "1.00" and a terminator, five bytes in all; the sixth byte keeps its 'x'.
    Tsl_Func_GetVersion(out);
    EXPECT_EQ(std::string(out, 6), std::string("1.00\0x", 6));
}
