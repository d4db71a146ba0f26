// Undo and redo on the software device: a table whose records changed has its assets loaded again, also when its
// count stayed the same; the other tables keep theirs.

#include "Globals.h"
#include "UndoRing.h"

#include "D3d8Fixture.h"

#include "BmpFile.h"
#include "MapFixture.h"
#include "MeshFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Uses a real software device: the window exists before SetUp creates the device on it.
class UndoAssets : public ::testing::Test {
  protected:
    // Members are built in declaration order, folder_ first, so current_ can enter its path.
    UndoAssets() : window_(32, 32), current_(folder_.Path()) {}
    void SetUp() override
    {
        ASSERT_GE(g_App.TslDx8_Device_Init(window_.Handle()), 0);
        g_App.TslDx8_Map_Init(&g_Map);
        // Every undo slot is initialised so TearDown can free all of them, used or not.
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
    }
    void TearDown() override
    {
        g_App.TslDx8_Map_Delete(&g_Map);
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot);
        // The device is released last, after the maps holding its textures and meshes are freed.
        g_App.TslDx8_Device_Release();
    }
    // The width of each texture slot's picture (0: none).
    static std::vector<int> TextureWidths()
    {
        std::vector<int> widths;
        // A slot with no texture, or whose level 0 cannot be described, yields 0, so a failed load
        // shows as 0 instead of being dropped.
        for (int i = 0; i < g_Map.textureSlotCount; ++i) {
            D3DSURFACE_DESC desc{};
            IDirect3DTexture8* texture = g_Map.textureSlots[i].texture;
            widths.push_back(texture && texture->GetLevelDesc(0, &desc) == D3D_OK ? static_cast<int>(desc.Width) : 0);
        }
        return widths;
    }
    static TslTextureEntry TextureNamed(const char* name)
    {
        TslTextureEntry record{};
        std::strcpy(record.fileName, name);
        // Sets a scale of 1 on each axis; the other fields stay zero from the
        // value-initialisation.
        record.defaultScale[0] = record.defaultScale[1] = record.defaultScale[2] = 1.0;
        return record;
    }

    fixture::TempFolder folder_;
    d3d8test::FakeWindow window_;
    fixture::CurrentFolder current_;
};

// Replacing a.bmp with b.bmp keeps the texture count at 1, so a reload decided by count alone
// would miss that change.
TEST_F(UndoAssets, ATableThatChangedIsLoadedAgainWhateverItsCount)
{
    fixture::WriteBmp(folder_, "maps/a.bmp", fixture::BmpImage(2, 2, {255, 0, 0}));
    fixture::WriteBmp(folder_, "maps/b.bmp", fixture::BmpImage(4, 4, {0, 255, 0}));
    fixture::WriteBmp(folder_, "maps/c.bmp", fixture::BmpImage(8, 8, {0, 0, 255}));
    const std::string mesh = fixture::WriteX(folder_, "maps/box.x", fixture::XQuad(1), fixture::XColour(1, 1, 1));
    const std::string map = fixture::MapBuilder()
                                .Size(1, 1)
                                .Texture("a.bmp")
                                .Mesh("box.x")
                                .Add(0, 0, fixture::FloorQuad(0))
                                .Write(folder_, "maps/field.tsl");
    ASSERT_EQ(g_App.TslDx8_Map_Load(&g_Map, map.c_str(), ""), 0);
    // Returns to the temporary folder after the load, so later steps start from a known folder.
    fs::current_path(folder_.Path());
    // The reset stores the map with a.bmp, whose width is 2.
    ResetUndoHistory();
    ASSERT_EQ(TextureWidths(), (std::vector<int>{2}));

    const TslTextureEntry b = TextureNamed("b.bmp"), c = TextureNamed("c.bmp");
    ASSERT_TRUE(g_App.TslDx8_TextureTable_Set(&g_Map, 0, &b)); // a.bmp replaced: the count stays 1
    ASSERT_TRUE(g_App.TslDx8_Map_LoadTextures(&g_Map));
    PushUndoSnapshot();
    ASSERT_TRUE(g_App.TslDx8_TextureTable_Add(&g_Map, &c));
    ASSERT_TRUE(g_App.TslDx8_Map_LoadTextures(&g_Map));
    PushUndoSnapshot();
    ASSERT_EQ(TextureWidths(), (std::vector<int>{4, 8}));

    fs::remove(mesh); // the mesh table never changes: loading it again would fail now
    fs::current_path(folder_.Path());
    const struct {
        int direction;
        std::vector<int> widths;
    } steps[] = {{0, {4}}, {0, {2}}, {0, {2}}, {1, {4}}, {1, {4, 8}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.direction == 0 ? "undo" : "redo");
        StepUndoHistory(step.direction);
        EXPECT_EQ(TextureWidths(), step.widths);
        EXPECT_EQ(g_Map.header.textureCount, static_cast<int16_t>(step.widths.size()));
        // The mesh must stay loaded at every step: box.x is deleted, so reloading the unchanged
        // mesh table would fail and set errorText.
        ASSERT_EQ(g_Map.meshSlotCount, 1);
        EXPECT_NE(g_Map.meshSlots[0].mesh, nullptr);
        EXPECT_STREQ(g_App.errorText, "");
        EXPECT_EQ(g_Map.loaded, 1);
        EXPECT_TRUE(fs::equivalent(fs::current_path(), folder_.Path())); // set back after the loaders
    }
}

// Once a.bmp is deleted, undoing back to it leaves its slot empty with the name in errorText; redo
// still loads b.bmp.
TEST_F(UndoAssets, AnAssetThatFailsAgainStaysUnloadedWithItsText)
{
    fixture::WriteBmp(folder_, "maps/a.bmp", fixture::BmpImage(2, 2, {255, 0, 0}));
    const std::string b = fixture::WriteBmp(folder_, "maps/b.bmp", fixture::BmpImage(4, 4, {0, 255, 0}));
    const std::string map = fixture::MapBuilder().Size(1, 1).Texture("a.bmp").Write(folder_, "maps/field.tsl");
    ASSERT_EQ(g_App.TslDx8_Map_Load(&g_Map, map.c_str(), ""), 0);
    ResetUndoHistory();
    const TslTextureEntry record = TextureNamed("b.bmp");
    ASSERT_TRUE(g_App.TslDx8_TextureTable_Set(&g_Map, 0, &record));
    ASSERT_TRUE(g_App.TslDx8_Map_LoadTextures(&g_Map));
    PushUndoSnapshot();

    fs::remove(folder_.Path() / "maps" / "a.bmp");
    StepUndoHistory(0);
    EXPECT_EQ(TextureWidths(), (std::vector<int>{0}));
    EXPECT_NE(std::string(g_App.errorText).find("a.bmp"), std::string::npos);
    StepUndoHistory(1);
    EXPECT_EQ(TextureWidths(), (std::vector<int>{4}));
}

} // namespace
