// The object list of the cursor block and the templates of new objects.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

// Cell (1, 0) of a 2 x 2 grid, the cursor on it, holding messages with the given texts.
OwnedMap CursorBlockOf(const std::vector<std::string>& texts)
{
    MapBuilder b;
    b.Size(2, 2).Header([](TslMapHeader& h) { h.mapPos[0] = 1; });
    for (const std::string& text : texts) b.Add(1, 0, fixture::MessageObject(text.c_str()));
    // A message in the neighbouring cell lets the test show that cursor-block edits leave other
    // cells alone.
    b.Add(0, 0, fixture::MessageObject("other"));
    return b.Build();
}

std::vector<std::string> Texts(const OwnedMap& map)
{
    std::vector<std::string> out;
    const TslBlock& cell = map.Cell(1, 0);
    // Reading message.message is only meaningful because every object these maps place here is a
    // message.
    for (int k = 0; k < cell.count; ++k) out.push_back(cell.objects[k].message.message);
    return out;
}

using Strings = std::vector<std::string>;

TEST(TslDx8EditObjects, AddSetDeleteAndMovesEditTheCursorBlockInOrder)
{
    TslDx8Edit edit;
    OwnedMap map = CursorBlockOf({});
    // Add appends, so the block ends up holding a, b, c in that order.
    for (const char* text : {"a", "b", "c"}) {
        const TslBlockObject object = fixture::MessageObject(text);
        EXPECT_TRUE(edit.TslDx8_BlockObject_Add(map.get(), &object));
    }
    EXPECT_EQ(Texts(map), (Strings{"a", "b", "c"}));
    // MoveUp(2) swaps indexes 2 and 1. The later MoveDown(0) swaps indexes 0 and 1.
    EXPECT_TRUE(edit.TslDx8_BlockObject_MoveUp(map.get(), 2));
    EXPECT_EQ(Texts(map), (Strings{"a", "c", "b"}));
    EXPECT_TRUE(edit.TslDx8_BlockObject_MoveDown(map.get(), 0));
    EXPECT_EQ(Texts(map), (Strings{"c", "a", "b"}));
    const TslBlockObject replacement = fixture::MessageObject("x");
    EXPECT_TRUE(edit.TslDx8_BlockObject_Set(map.get(), 2, &replacement));
    EXPECT_EQ(Texts(map), (Strings{"c", "a", "x"}));
    EXPECT_TRUE(edit.TslDx8_BlockObject_Delete(map.get(), 1));
    EXPECT_EQ(Texts(map), (Strings{"c", "x"}));
    EXPECT_TRUE(edit.TslDx8_BlockObject_Delete(map.get(), 0));
    // Deleting the last object leaves a count of 0 and a null objects pointer, rather than an
    // empty allocation.
    EXPECT_TRUE(edit.TslDx8_BlockObject_Delete(map.get(), 0));
    EXPECT_EQ(map.Cell(1, 0).count, 0);
    EXPECT_EQ(map.Cell(1, 0).objects, nullptr);
    EXPECT_STREQ(map.Cell(0, 0).objects[0].message.message, "other");
}

TEST(TslDx8EditObjects, IndexesOutsideTheListChangeNothingAndKeepTheirResults)
{
    TslDx8Edit edit;
    OwnedMap map = CursorBlockOf({"a", "b", "c"});
    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    const TslBlockObject object = fixture::MessageObject("x");
    // The indexes are one below the list, one equal to its count, and one far beyond the range of
    // int16_t. The results are not uniform: Set and MoveDown return false, while Delete and MoveUp
    // return true. The test pins these results as they are.
    for (int index : {-1, 3, 70000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(edit.TslDx8_BlockObject_Set(map.get(), index, &object));
        EXPECT_TRUE(edit.TslDx8_BlockObject_Delete(map.get(), index));
        EXPECT_TRUE(edit.TslDx8_BlockObject_MoveUp(map.get(), index));
        EXPECT_FALSE(edit.TslDx8_BlockObject_MoveDown(map.get(), index));
    }
    // Moving the first object up or the last one down changes nothing and gives the same results
    // as an index outside the list.
    EXPECT_TRUE(edit.TslDx8_BlockObject_MoveUp(map.get(), 0));
    EXPECT_FALSE(edit.TslDx8_BlockObject_MoveDown(map.get(), 2));
    EXPECT_EQ(fixture::MapContent(*map.get()), before);
}

TEST(TslDx8EditObjects, NothingChangesWhileTheCursorLiesOutsideTheGrid)
{
    TslDx8Edit edit;
    const TslBlockObject object = fixture::MessageObject("x");
    // The cases are: no cells, a cursor column equal to the column count, a cursor row equal to
    // the row count, a negative column, and a negative row.
    for (auto [cols, rows, col, row] : {std::array{0, 0, 0, 0}, {2, 2, 2, 0}, {2, 2, 0, 2}, {2, 2, -1, 0},
                                        {2, 2, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << cols << "x" << rows << " at " << col << "," << row);
        // Fill puts objects into the grid, so the byte comparison would catch an edit that wrongly
        // reached a block.
        OwnedMap map = MapBuilder()
                           .Size(cols, rows)
                           .Fill(object, 2)
                           .Header([&](TslMapHeader& h) { h.mapPos[0] = int16_t(col), h.mapPos[2] = int16_t(row); })
                           .Build();
        const std::vector<uint8_t> before = fixture::MapContent(*map.get());
        // Add and Set report the refusal with false. Delete and MoveUp still return true, and
        // MoveDown returns false, the same results as for a bad index.
        EXPECT_FALSE(edit.TslDx8_BlockObject_Add(map.get(), &object));
        EXPECT_FALSE(edit.TslDx8_BlockObject_Set(map.get(), 0, &object));
        EXPECT_TRUE(edit.TslDx8_BlockObject_Delete(map.get(), 0));
        EXPECT_TRUE(edit.TslDx8_BlockObject_MoveUp(map.get(), 1));
        EXPECT_FALSE(edit.TslDx8_BlockObject_MoveDown(map.get(), 0));
        EXPECT_EQ(fixture::MapContent(*map.get()), before);
    }
}

TEST(TslDx8EditObjects, AddToAFullBlockIsRefused)
{
    // Filling one cell with MaxCount objects makes the count 32767, so the block has no room for
    // another object.
    OwnedMap map = MapBuilder().Size(1, 1).Fill(fixture::MessageObject("m"), TslDx8Edit::MaxCount).Build();
    ASSERT_EQ(map.Cell(0, 0).count, 32767);
    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    TslDx8Edit edit;
    const TslBlockObject object = fixture::MessageObject("x");
    EXPECT_FALSE(edit.TslDx8_BlockObject_Add(map.get(), &object));
    EXPECT_EQ(fixture::MapContent(*map.get()), before);
}

// ---- Templates ----

std::array<std::array<int, 3>, 4> Corners(const TslBlockObject& quad)
{
    std::array<std::array<int, 3>, 4> out;
    // The corners are copied into ints so that they can be compared with the integer tables in the
    // test cases.
    for (int c = 0; c < 4; ++c)
        for (int a = 0; a < 3; ++a) out[c][a] = quad.texture.corners[c][a];
    return out;
}

// A record of stray bytes, to show that a template writes all of it.
TslBlockObject Stray()
{
    TslBlockObject object;
    // Every byte of the record gets the same non-zero value. A memcmp against a record of zeros
    // then exposes any field that a template leaves unwritten.
    std::memset(&object, 0x5A, sizeof object);
    return object;
}

TEST(TslDx8EditObjects, NewQuadsLieOnTheFloorOrStandWithTheirBottomAnchor)
{
    using Corners4 = std::array<std::array<int, 3>, 4>;
    // A flat quad of block size 100 spans ±50 in x and z at height 0.
    const Corners4 floor100 = {{{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}}};
    const struct {
        const char* what;
        int16_t blockSize;
        uint32_t extraFlags;
        Corners4 expected;
    } cases[] = {
        {"default flags", 100, 0, floor100},
        {"billboard, bottom anchor", 100, TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM,
         {{{-50, 100, 0}, {50, 100, 0}, {-50, 0, 0}, {50, 0, 0}}}},
        {"billboard alone", 100, TslFlag::BILLBOARD, floor100},
        {"bottom anchor alone", 100, TslFlag::BILLBOARD_BOTTOM, floor100},
        {"odd block size: halves toward zero", 101, 0, floor100},
    };
    TslDx8Edit edit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument of Texture ends up in all three scale components of the new quad, as
        // the expected record below shows.
        const OwnedMap map = MapBuilder().BlockSize(c.blockSize).Texture("t.bmp", 2.5).Header([&](TslMapHeader& h) {
            h.initObjFlags |= c.extraFlags;
        }).Build();
        TslBlockObject quad = Stray();
        // Texture index 0 is the only one the map holds.
        ASSERT_TRUE(edit.TslDx8_BlockObject_NewTexture(map.get(), 0, &quad));
        EXPECT_EQ(Corners(quad), c.expected);
        EXPECT_EQ(quad.flags, TslFlag::DEFAULT_INIT | c.extraFlags);
        EXPECT_EQ(quad.texture.scale[1], 2.5);

        // Corners and scales are copied into the expected record, so the byte comparison checks
        // that every remaining field matches FloorQuad(0, 100, flags), with all others zero.
        TslBlockObject expected = fixture::FloorQuad(0, 100, quad.flags);   // everything else zero
        std::memcpy(expected.texture.corners, quad.texture.corners, sizeof quad.texture.corners);
        expected.texture.scale[0] = expected.texture.scale[1] = expected.texture.scale[2] = 2.5;
        EXPECT_EQ(0, std::memcmp(&quad, &expected, sizeof quad));
    }
}

TEST(TslDx8EditObjects, TemplatesTakeScaleAndFlagsFromTheMap)
{
    TslDx8Edit edit;
    {
        SCOPED_TRACE("no textures: a colour-only quad of scale 1");
        const OwnedMap map = MapBuilder().Build();
        TslBlockObject quad = Stray();
        ASSERT_TRUE(edit.TslDx8_BlockObject_NewTexture(map.get(), 0, &quad));
        EXPECT_EQ(quad.flags, TslFlag::DEFAULT_INIT | TslFlag::COLOR_ONLY);
        EXPECT_EQ(quad.texture.textureNo, 0);
        EXPECT_EQ((std::array{quad.texture.scale[0], quad.texture.scale[1], quad.texture.scale[2]}),
                  (std::array{1.0, 1.0, 1.0}));
    }
    const OwnedMap map = MapBuilder()
                             .Header([](TslMapHeader& h) {
                                 // These header values reach the mesh and character records'
                                 // defaultScale, which the templates copy: mesh x becomes 30 and
                                 // character z becomes 4.
                                 h.meshScale[0] = 30, h.charaScale[2] = 4;
                                 h.initObjFlags = TslFlag::ENABLE | TslFlag::WATER;
                             })
                             .Mesh("m0.x")
                             .Chara("c0.mrl")
                             .Build();
    TslBlockObject mesh = Stray(), chara = Stray(), message = Stray();
    ASSERT_TRUE(edit.TslDx8_BlockObject_NewMesh(map.get(), 0, &mesh));
    ASSERT_TRUE(edit.TslDx8_BlockObject_NewChara(map.get(), 0, &chara));
    // NewMessage takes no table index.
    ASSERT_TRUE(edit.TslDx8_BlockObject_NewMessage(map.get(), &message));

    TslBlockObject expectedMesh{};
    expectedMesh.kind = TslKind::MESH;
    expectedMesh.flags = TslFlag::ENABLE | TslFlag::WATER;
    std::memcpy(expectedMesh.mesh.scale, map->meshes[0].defaultScale, sizeof expectedMesh.mesh.scale);
    EXPECT_EQ(0, std::memcmp(&mesh, &expectedMesh, sizeof mesh));
    EXPECT_EQ(mesh.mesh.scale[0], 30.0);

    TslBlockObject expectedChara{};
    expectedChara.kind = TslKind::CHARA;
    expectedChara.flags = TslFlag::ENABLE | TslFlag::WATER;
    std::memcpy(expectedChara.chara.scale, map->charas[0].defaultScale, sizeof expectedChara.chara.scale);
    EXPECT_EQ(0, std::memcmp(&chara, &expectedChara, sizeof chara));
    EXPECT_EQ(chara.chara.scale[2], 4.0);

    TslBlockObject expectedMessage{};
    expectedMessage.kind = TslKind::MESSAGE;   // flags 0, whatever the initial flags
    EXPECT_EQ(0, std::memcmp(&message, &expectedMessage, sizeof message));
}

TEST(TslDx8EditObjects, TemplatesRefuseARecordTheTableDoesNotHold)
{
    TslDx8Edit edit;
    const OwnedMap map = MapBuilder().Texture("t.bmp").Mesh("m.x").Build();
    const TslBlockObject stray = Stray();
    TslBlockObject out = stray;
    // Index 1 is past the single texture, and −1 and 1 are outside the single mesh. Every refusal
    // leaves the output record byte for byte as it was.
    EXPECT_FALSE(edit.TslDx8_BlockObject_NewTexture(map.get(), 1, &out));
    EXPECT_FALSE(edit.TslDx8_BlockObject_NewMesh(map.get(), -1, &out));
    EXPECT_FALSE(edit.TslDx8_BlockObject_NewMesh(map.get(), 1, &out));
    EXPECT_FALSE(edit.TslDx8_BlockObject_NewChara(map.get(), 0, &out));   // no characters at all
    EXPECT_EQ(0, std::memcmp(&out, &stray, sizeof out));
}

}  // namespace
