// The map file writer as the editing level's save, export of a block range and its import into another map.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

using Strings = std::vector<std::string>;

// An object as text: a message by its text, others by kind letter and table number ("q0", "m1", "c-2").
std::string Label(const TslBlockObject& o)
{
    // Messages, and any kind not listed, fall to the default and show their text.
    switch (o.kind) {
    case TslKind::TEXTURE: return "q" + std::to_string(o.texture.textureNo);
    case TslKind::MESH: return "m" + std::to_string(o.mesh.meshNo);
    case TslKind::CHARA: return "c" + std::to_string(o.chara.charaNo);
    default: return o.message.message;
    }
}

// Each cell's objects joined by "+", row by row.
Strings Picture(const OwnedMap& map)
{
    // Cells run row by row, so cell (c, r) is entry r * columns + c. An empty cell gives an empty
    // string.
    Strings out;
    for (int r = 0; r < map.header().mapSize[2]; ++r) {
        for (int c = 0; c < map.header().mapSize[0]; ++c) {
            std::string text;
            for (int k = 0; k < map.Cell(c, r).count; ++k) text += (k ? "+" : "") + Label(map.Cell(c, r).objects[k]);
            out.push_back(text);
        }
    }
    return out;
}

OwnedMap Load(const std::string& path, const char* code)
{
    OwnedMap map;
    // EXPECT rather than ASSERT, so a failed load still returns a map and the caller's checks
    // report the difference.
    EXPECT_EQ(Tsl_Func_Load(map.get(), path.c_str(), code), 0) << path;
    return map;
}

// A 6 x 4 map of user code "abc" with two textures, a mesh and a character; every cell holds a message naming it,
// a few hold more.
MapBuilder Source()
{
    MapBuilder b;
    // The message in each cell names column then row, so "31" is column 3, row 1. Texture numbers
    // below 0, like the quad with -2 below, refer to no table; the import cases pass them with no
    // tables.
    b.Size(6, 4).UserCode("abc").Texture("t0.bmp").Texture("t1.bmp").Mesh("m0.x").Chara("c0.mrl");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) b.Add(c, r, fixture::MessageObject((std::to_string(c) + std::to_string(r)).c_str()));
    b.Add(3, 1, fixture::FloorQuad(0)).Add(3, 1, fixture::MeshObject(0)).Add(3, 1, fixture::FloorQuad(-2));
    b.Add(4, 1, fixture::CharaObject(0, "walk")).Add(4, 1, fixture::FloorQuad(1));
    return b;
}

// A 3 x 3 map of user code "abc" whose cells hold "old", with tables as given.
OwnedMap Target(int textures, int meshes, int charas)
{
    MapBuilder b;
    b.Size(3, 3).UserCode("abc").Fill(fixture::MessageObject("old"), 1);
    for (int i = 0; i < textures; ++i) b.Texture("x.bmp");
    for (int i = 0; i < meshes; ++i) b.Mesh("x.x");
    for (int i = 0; i < charas; ++i) b.Chara("x.mrl");
    return b.Build();
}

class TslDx8EditFile : public ::testing::Test {
protected:
    // The export of source's range (x0, z0)-(x1, z1).
    std::string Export(const OwnedMap& source, int x0, int z0, int x1, int z1)
    {
        // Every export in a test writes this same file, so a later Export replaces the file an
        // earlier path names.
        const std::string path = folder_.File("range.tse");
        EXPECT_TRUE(edit_.TslDx8_Map_Export(source.get(), path.c_str(), x0, z0, x1, z1));
        return path;
    }

    fixture::TempFolder folder_;
    TslDx8Edit edit_;
};

TEST_F(TslDx8EditFile, SaveStampsTheVersionAndWritesWhatTheReaderReadsBack)
{
    // The version starts as "0.99", so the save's stamp of "1.00" shows.
    OwnedMap map = Source().Header([](TslMapHeader& h) { std::memcpy(h.version, "0.99", 4); }).Build();
    const std::string path = folder_.File("saved.tsl");
    EXPECT_TRUE(edit_.TslDx8_Map_Save(map.get(), path.c_str()));
    EXPECT_EQ(std::string(map.header().version, 4), "1.00");
    // The reloaded file equals the map, stamp included.
    EXPECT_EQ(fixture::MapContent(*Load(path, "abc").get()), fixture::MapContent(*map.get()));

    std::memcpy(map.header().version, "0.99", 4);
    const std::string missing = folder_.File("no such folder/saved.tsl");
    EXPECT_FALSE(edit_.TslDx8_Map_Save(map.get(), missing.c_str()));
    // The stamp stays on the map after the failed save, and the missing folder is not created.
    EXPECT_EQ(std::string(map.header().version, 4), "1.00");   // stamped before the file is opened
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(missing).parent_path()));
}

TEST_F(TslDx8EditFile, ExportRecordsTheRangeInTheFileAndLeavesTheMapAsItWas)
{
    const OwnedMap map = Source().Header([](TslMapHeader& h) {
        std::memcpy(h.version, "0.99", 4);
        // The range fields are given values unrelated to the range, so the export's overwrite is
        // visible.
        h.dispBlocks[0] = 4, h.dispBlocks[2] = 5;
        h.mapOffset[0] = 11, h.mapOffset[1] = 12, h.mapOffset[2] = 13;
    }).Build();
    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    // The x corners are reversed. The file records the smaller corner as the offset and an
    // inclusive count: x from 3, 5 - 3 + 1 = 3 columns, and z from 2, 4 - 2 + 1 = 3 rows.
    // mapOffset[1] keeps 12.
    const OwnedMap file = Load(Export(map, 5, 2, 3, 4), "abc");
    EXPECT_EQ(fixture::MapContent(*map.get()), before);

    OwnedMap expected = map;   // the whole map, with the range in four header fields and the version stamped
    expected.header().dispBlocks[0] = 3, expected.header().mapOffset[0] = 3;
    expected.header().dispBlocks[2] = 3, expected.header().mapOffset[2] = 2;
    std::memcpy(expected.header().version, "1.00", 4);
    EXPECT_EQ(fixture::MapContent(*file.get()), fixture::MapContent(*expected.get()));

    const std::string missing = folder_.File("no such folder/range.tse");
    // A failed export also leaves the source map as it was.
    EXPECT_FALSE(edit_.TslDx8_Map_Export(map.get(), missing.c_str(), 0, 0, 1, 1));
    EXPECT_EQ(fixture::MapContent(*map.get()), before);
}

TEST_F(TslDx8EditFile, ImportPastesTheRangeAndDropsObjectsOfRecordsTheMapLacks)
{
    const struct {
        const char* what;
        int textures, meshes, charas;
        int expected;
        Strings picture;
    } cases[] = {
        {"no tables: only colour-only quads and messages pass", 0, 0, 0, 4,
         {"31+q-2", "41", "old",   //
          "32", "42", "old",       //
          "old", "old", "old"}},
        {"one record each: texture 1 and the character are missing", 1, 1, 0, 2,
         {"31+q0+m0+q-2", "41", "old", "32", "42", "old", "old", "old", "old"}},
        {"everything there", 2, 1, 1, 0,
         {"31+q0+m0+q-2", "41+c0+q1", "old", "32", "42", "old", "old", "old", "old"}},
    };
    // The 2 x 2 range (3, 1)-(4, 2) is pasted at (0, 0). The result counts dropped objects. With
    // no tables, q0, m0, c0 and q1 go, giving 4. With one record each, only texture 1 and the
    // character go, giving 2.
    const std::string path = Export(Source().Build(), 3, 1, 4, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = Target(c.textures, c.meshes, c.charas);
        const TslMapHeader header = map.header();
        EXPECT_EQ(edit_.TslDx8_Map_Import(map.get(), path.c_str(), "abc", 0, 0), c.expected);
        EXPECT_EQ(Picture(map), c.picture);
        // The map keeps its own header and tables; the file's are not taken.
        EXPECT_EQ(0, std::memcmp(&map.header(), &header, sizeof header));   // the map's own header and tables
    }
}

TEST_F(TslDx8EditFile, ImportPastesOnlyWhatLandsInTheGrid)
{
    MapBuilder source = Source();
    // Column 2 is part of the exported range, so the quad of texture 9 is in the file. It is
    // dropped and counted only when its cell lands inside the target.
    source.Add(2, 0, fixture::FloorQuad(9));   // out of range, but beyond the target's last column: not counted
    const std::string path = Export(source.Build(), 0, 0, 2, 3);   // 3 x 4 from (0, 0)

    const struct {
        const char* what;
        int x, z;
        int expected;
        Strings picture;
    } cases[] = {
        {"two columns before the last, one row before the last", 1, 2, 0,
         {"old", "old", "old", "old", "old", "old", "old", "00", "10"}},
        {"before the first column and row", -1, -2, 0, {"12", "22", "old", "13", "23", "old", "old", "old", "old"}},
        {"everything", 0, 0, 1, {"00", "10", "20", "01", "11", "21", "02", "12", "22"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = Target(0, 0, 0);
        EXPECT_EQ(edit_.TslDx8_Map_Import(map.get(), path.c_str(), "abc", c.x, c.z), c.expected);
        EXPECT_EQ(Picture(map), c.picture);
    }

    SCOPED_TRACE("a range partly outside the file's grid leaves those destination cells as they were");
    // This export replaces the file path names, after the loop is done with it.
    const std::string beyond = Export(Source().Build(), 4, 3, 7, 3);   // columns 4 and 5 exist, 6 and 7 do not
    OwnedMap map = Target(0, 0, 0);
    // The range is four columns wide from column 4, but the file's grid has only six columns. So
    // just "43" and "53" land, and target (2, 0) stays "old".
    EXPECT_EQ(edit_.TslDx8_Map_Import(map.get(), beyond.c_str(), "abc", 0, 0), 0);
    EXPECT_EQ(Picture(map), (Strings{"43", "53", "old", "old", "old", "old", "old", "old", "old"}));
}

TEST_F(TslDx8EditFile, ImportOfAnEmptyCellEmptiesTheDestination)
{
    // Cell (0, 0) of the source is empty. Pasting at (1, 1) empties target (1, 1) and puts "x" in
    // (2, 1).
    const OwnedMap source = MapBuilder().Size(2, 1).UserCode("abc").Add(1, 0, fixture::MessageObject("x")).Build();
    const std::string path = Export(source, 0, 0, 1, 0);
    OwnedMap map = Target(0, 0, 0);
    EXPECT_EQ(edit_.TslDx8_Map_Import(map.get(), path.c_str(), "abc", 1, 1), 0);
    EXPECT_EQ(Picture(map), (Strings{"old", "old", "old", "old", "", "x", "old", "old", "old"}));
}

TEST_F(TslDx8EditFile, ImportFailuresLeaveTheMapUnchanged)
{
    const std::string foreign = Export(Source().UserCode("xyz").Build(), 0, 0, 1, 1);
    // Overwrites the first four bytes of a map file; the import rejects it as not a map, with -2.
    const std::string notAMap = fixture::MapBytes().SetBytes(0, "TSL2").Write(folder_, "magic.tse");
    const std::string tooShort = fixture::MapBytes().CutTail(100).Write(folder_, "short.tse");
    const struct {
        const char* what;
        std::string path;
        int expected;
    } cases[] = {
        {"another user code", foreign, -3},
        {"not a map file", notAMap, -2},
        {"shorter than a header", tooShort, -1},
        {"no such file", folder_.File("none.tse"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = Target(0, 0, 0);
        const std::vector<uint8_t> before = fixture::MapContent(*map.get());
        EXPECT_EQ(edit_.TslDx8_Map_Import(map.get(), c.path.c_str(), "abc", 0, 0), c.expected);
        EXPECT_EQ(fixture::MapContent(*map.get()), before);
    }

    SCOPED_TRACE("a grid without columns or rows: 0, the file not even read");
    for (auto [cols, rows] : {std::pair{0, 0}, {3, 0}, {0, 3}}) {
        OwnedMap empty = MapBuilder().Size(cols, rows).UserCode("abc").Build();
        // A grid with no columns or rows returns 0 without reading, even for a missing file that
        // would otherwise give -1.
        EXPECT_EQ(edit_.TslDx8_Map_Import(empty.get(), folder_.File("none.tse").c_str(), "abc", 0, 0), 0);
    }
}

}  // namespace
