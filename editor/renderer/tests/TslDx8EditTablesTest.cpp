// Asset table edits: records, the numbers of the objects that use them and the background slots.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

// The numbers of the objects of cell (col, row) as "kind:number" (messages as "3").
std::vector<std::string> Numbers(const OwnedMap& map, int col, int row)
{
    std::vector<std::string> out;
    const TslBlock& cell = map.Cell(col, row);
    for (int k = 0; k < cell.count; ++k) {
        const TslBlockObject& o = cell.objects[k];
        // From the expectations, quads show kind 0, meshes kind 1 and characters kind 2.
        if (o.kind == TslKind::MESSAGE) out.push_back("3");
        else out.push_back(std::to_string(o.kind) + ":" + std::to_string(o.texture.textureNo));   // same offset
    }
    return out;
}

std::vector<std::string> TextureNames(const OwnedMap& map)
{
    std::vector<std::string> out;
    for (int i = 0; i < map.header().textureCount; ++i) out.push_back(map->textures[i].fileName);
    return out;
}

using Strings = std::vector<std::string>;

// Five textures t0..t4; quads of every number, -2 and -1, a mesh and a character numbered 2; background slots
// 0 (enabled, 2), 1 (disabled, 2), 2 (enabled, 4), 3 (enabled, 1).
OwnedMap FiveTextures()
{
    MapBuilder b;
    b.Size(3, 2);
    for (int i = 0; i < 5; ++i) b.Texture(("t" + std::to_string(i) + ".bmp").c_str());
    b.Mesh("m0.x").Mesh("m1.x").Mesh("m2.x").Chara("c0.mrl").Chara("c1.mrl").Chara("c2.mrl");
    for (int16_t n : {0, 1, 2, 3, 4}) b.Add(0, 0, fixture::FloorQuad(n));
    b.Add(1, 0, fixture::FloorQuad(2)).Add(1, 0, fixture::FloorQuad(2));
    b.Add(2, 0, fixture::FloorQuad(-2)).Add(2, 0, fixture::FloorQuad(-1)).Add(2, 0, fixture::MessageObject("m"));
    b.Add(0, 1, fixture::MeshObject(2)).Add(0, 1, fixture::CharaObject(2, "walk")).Add(0, 1, fixture::FloorQuad(3));
    b.Header([](TslMapHeader& h) {
        // Bit i enables slot i, so 0b1101 enables slots 0, 2 and 3.
        h.bgTexEnable = 0b1101;
        const int16_t slots[8] = {2, 2, 4, 1, 0, 0, 0, 0};
        std::memcpy(h.bgTexNo, slots, sizeof slots);
    });
    return b.Build();
}

std::vector<int> Slots(const OwnedMap& map)
{
    // The header holds eight background slots.
    return std::vector<int>(map.header().bgTexNo, map.header().bgTexNo + 8);
}

TEST(TslDx8EditTables, DeletingATextureRemovesItsQuadsAndRenumbersQuadsAndBackgroundSlots)
{
    TslDx8Edit edit;
    OwnedMap map = FiveTextures();
    // Deleting texture 2 removes the quads numbered 2 and renumbers quads 3 and 4 to 2 and 3.
    // Negative numbers and other kinds are left alone.
    EXPECT_TRUE(edit.TslDx8_TextureTable_Delete(map.get(), 2));

    EXPECT_EQ(TextureNames(map), (Strings{"t0.bmp", "t1.bmp", "t3.bmp", "t4.bmp"}));
    EXPECT_EQ(Numbers(map, 0, 0), (Strings{"0:0", "0:1", "0:2", "0:3"}));
    EXPECT_EQ(map.Cell(1, 0).count, 0);   // held only quads of texture 2
    EXPECT_EQ(Numbers(map, 2, 0), (Strings{"0:-2", "0:-1", "3"}));
    EXPECT_EQ(Numbers(map, 0, 1), (Strings{"1:2", "2:2", "0:2"}));   // other kinds keep their numbers
    // Enabled slot 0 pointed at texture 2 and becomes 0. Disabled slot 1 keeps 2. Slot 2 goes from
    // 4 to 3, and slot 3 keeps 1.
    EXPECT_EQ(Slots(map), (std::vector<int>{0, 2, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(map.header().bgTexEnable, 0b1100u);   // the enabled slot showing texture 2 is switched off
}

TEST(TslDx8EditTables, DeletingAMeshOrCharacterTouchesOnlyObjectsOfItsKind)
{
    TslDx8Edit edit;
    OwnedMap map = FiveTextures();
    // Deleting mesh 2 removes the mesh object numbered 2. The character numbered 2 and the quad
    // keep their places and numbers.
    EXPECT_TRUE(edit.TslDx8_MeshTable_Delete(map.get(), 2));
    EXPECT_EQ(map.header().meshCount, 2);
    EXPECT_EQ(Numbers(map, 0, 1), (Strings{"2:2", "0:3"}));
    // Deleting character 0 renumbers the character numbered 2 to 1. Mesh and character edits never
    // touch the background slots.
    EXPECT_TRUE(edit.TslDx8_CharaTable_Delete(map.get(), 0));
    EXPECT_EQ(map.header().charaCount, 2);
    EXPECT_STREQ(map->charas[0].fileName, "c1.mrl");
    EXPECT_EQ(Numbers(map, 0, 1), (Strings{"2:1", "0:3"}));
    EXPECT_EQ(Slots(map), (std::vector<int>{2, 2, 4, 1, 0, 0, 0, 0}));

    OwnedMap single = MapBuilder().Size(1, 1).Mesh("m.x").Add(0, 0, fixture::MeshObject(0))
                          .Add(0, 0, fixture::CharaObject(0, "walk")).Add(0, 0, fixture::FloorQuad(0)).Build();
    // Deleting the only mesh leaves a count of 0 and a null table. The character 0 and quad 0 in
    // the same cell survive.
    EXPECT_TRUE(edit.TslDx8_MeshTable_Delete(single.get(), 0));
    EXPECT_EQ(single.header().meshCount, 0);
    EXPECT_EQ(single->meshes, nullptr);
    EXPECT_EQ(Numbers(single, 0, 0), (Strings{"2:0", "0:0"}));
}

TEST(TslDx8EditTables, OutOfRangeIndexesChangeNothingAndKeepTheirResults)
{
    TslDx8Edit edit;
    OwnedMap map = FiveTextures();
    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    TslTextureEntry record{};
    std::strcpy(record.fileName, "new.bmp");
    // The indexes are one below the table, one equal to its count of five, and beyond the range of
    // int16_t. As with block objects, Set and MoveDown return false while Delete and MoveUp return
    // true, and nothing changes.
    for (int index : {-1, 5, 40000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(edit.TslDx8_TextureTable_Set(map.get(), index, &record));
        EXPECT_TRUE(edit.TslDx8_TextureTable_Delete(map.get(), index));
        EXPECT_TRUE(edit.TslDx8_TextureTable_MoveUp(map.get(), index));
        EXPECT_FALSE(edit.TslDx8_TextureTable_MoveDown(map.get(), index));
    }
    EXPECT_TRUE(edit.TslDx8_TextureTable_MoveUp(map.get(), 0));
    EXPECT_FALSE(edit.TslDx8_TextureTable_MoveDown(map.get(), 4));
    EXPECT_EQ(fixture::MapContent(*map.get()), before);

    // The mesh table is empty even though an object is numbered 0. Delete and the moves leave that
    // object and its number alone.
    OwnedMap empty = MapBuilder().Size(1, 1).Add(0, 0, fixture::MeshObject(0)).Build();
    const std::vector<uint8_t> emptyBefore = fixture::MapContent(*empty.get());
    EXPECT_TRUE(edit.TslDx8_MeshTable_Delete(empty.get(), 0));
    EXPECT_TRUE(edit.TslDx8_MeshTable_MoveUp(empty.get(), 0));
    EXPECT_FALSE(edit.TslDx8_MeshTable_MoveDown(empty.get(), 0));
    EXPECT_EQ(fixture::MapContent(*empty.get()), emptyBefore);
}

TEST(TslDx8EditTables, MovesExchangeRecordsWithTheirNumbersAndSlots)
{
    TslDx8Edit edit;
    OwnedMap map = FiveTextures();
    // MoveUp(3) exchanges textures 2 and 3 along with every quad number. The existing −1 ends as
    // 2: a swap through −1 maps 3 to −1, then 2 to 3, then −1 to 2.
    EXPECT_TRUE(edit.TslDx8_TextureTable_MoveUp(map.get(), 3));
    EXPECT_EQ(TextureNames(map), (Strings{"t0.bmp", "t1.bmp", "t3.bmp", "t2.bmp", "t4.bmp"}));
    EXPECT_EQ(Numbers(map, 0, 0), (Strings{"0:0", "0:1", "0:3", "0:2", "0:4"}));
    EXPECT_EQ(Numbers(map, 1, 0), (Strings{"0:3", "0:3"}));
    EXPECT_EQ(Numbers(map, 2, 0), (Strings{"0:-2", "0:2", "3"}));   // -1 serves as the swap's marker
    EXPECT_EQ(Numbers(map, 0, 1), (Strings{"1:2", "2:2", "0:2"}));
    // Slots 0 and 1 both held 2 and now hold 3, including disabled slot 1. The enable bits are
    // unchanged.
    EXPECT_EQ(Slots(map), (std::vector<int>{3, 3, 4, 1, 0, 0, 0, 0}));   // disabled slots follow too
    EXPECT_EQ(map.header().bgTexEnable, 0b1101u);

    EXPECT_TRUE(edit.TslDx8_TextureTable_MoveDown(map.get(), 0));
    EXPECT_EQ(TextureNames(map), (Strings{"t1.bmp", "t0.bmp", "t3.bmp", "t2.bmp", "t4.bmp"}));
    EXPECT_EQ(Numbers(map, 0, 0), (Strings{"0:1", "0:0", "0:3", "0:2", "0:4"}));
    // Swapping textures 0 and 1 also turns the unused slots 4–7, which held 0, into 1.
    EXPECT_EQ(Slots(map), (std::vector<int>{3, 3, 4, 0, 1, 1, 1, 1}));

    // MoveDown(1) exchanges characters 1 and 2, so the character object numbered 2 becomes 1. The
    // mesh and the quad keep their numbers.
    EXPECT_TRUE(edit.TslDx8_CharaTable_MoveDown(map.get(), 1));
    EXPECT_STREQ(map->charas[1].fileName, "c2.mrl");
    EXPECT_EQ(Numbers(map, 0, 1), (Strings{"1:2", "2:1", "0:2"}));
    EXPECT_EQ(Slots(map), (std::vector<int>{3, 3, 4, 0, 1, 1, 1, 1}));
}

TEST(TslDx8EditTables, AddAppendsACopyAndSetOverwritesInPlace)
{
    TslDx8Edit edit;
    OwnedMap map = MapBuilder().Size(1, 1).Add(0, 0, fixture::FloorQuad(-2)).Build();
    TslTextureEntry record{};
    std::strcpy(record.fileName, "a.bmp");
    EXPECT_TRUE(edit.TslDx8_TextureTable_Add(map.get(), &record));
    std::strcpy(record.fileName, "b.bmp");
    EXPECT_TRUE(edit.TslDx8_TextureTable_Add(map.get(), &record));
    EXPECT_EQ(TextureNames(map), (Strings{"a.bmp", "b.bmp"}));
    // Appending records leaves the quad numbered −2 unchanged.
    EXPECT_EQ(Numbers(map, 0, 0), (Strings{"0:-2"}));

    std::strcpy(record.fileName, "c.bmp");
    // Set overwrites record 0 in place and leaves record 1 and the count alone.
    EXPECT_TRUE(edit.TslDx8_TextureTable_Set(map.get(), 0, &record));
    EXPECT_EQ(TextureNames(map), (Strings{"c.bmp", "b.bmp"}));

    TslMeshEntry mesh{};
    std::strcpy(mesh.fileName, "m.x");
    EXPECT_TRUE(edit.TslDx8_MeshTable_Add(map.get(), &mesh));
    TslCharaEntry chara{};
    std::strcpy(chara.fileName, "c.mrl");
    EXPECT_TRUE(edit.TslDx8_CharaTable_Add(map.get(), &chara));
    EXPECT_STREQ(map->meshes[0].fileName, "m.x");
    EXPECT_STREQ(map->charas[0].fileName, "c.mrl");
    EXPECT_EQ(map.header().meshCount, 1);
    EXPECT_EQ(map.header().charaCount, 1);
}

TEST(TslDx8EditTables, AddToAFullTableIsRefused)
{
    MapBuilder b;
    // MaxCount records fill the mesh table to 32767.
    for (int i = 0; i < TslDx8Edit::MaxCount; ++i) b.Mesh("m.x");
    OwnedMap map = b.Size(1, 1).Add(0, 0, fixture::MeshObject(7)).Build();
    ASSERT_EQ(map.header().meshCount, 32767);
    const std::vector<uint8_t> before = fixture::MapContent(*map.get());
    TslDx8Edit edit;
    TslMeshEntry mesh{};
    EXPECT_FALSE(edit.TslDx8_MeshTable_Add(map.get(), &mesh));
    EXPECT_EQ(fixture::MapContent(*map.get()), before);
    EXPECT_TRUE(edit.TslDx8_MeshTable_Delete(map.get(), 0));   // one fewer: room again
    EXPECT_TRUE(edit.TslDx8_MeshTable_Add(map.get(), &mesh));
    EXPECT_EQ(map.header().meshCount, 32767);
    // Deleting mesh 0 renumbered the object from 7 to 6, and the new record is appended at the
    // end.
    EXPECT_EQ(Numbers(map, 0, 0), (Strings{"1:6"}));
}

}  // namespace
