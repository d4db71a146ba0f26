// The map asset loader on the software device: map files with BMP textures, .x meshes and characters written into a
// temporary folder, named Windows-style and in another case; result codes, errorText, the slots loaded, the current
// folder left behind, copies and deletes.

#include "D3d8Fixture.h"
#include "TslDx8MapFixture.h"

#include "BmpFile.h"
#include "MeshFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using fixture::MapBuilder;
using maptest::Document;

namespace {

const std::string kTextureText = "テクスチャファイルの読み込みに失敗しました。(";
const std::string kMeshText = "Xファイルの読み込みに失敗しました。(";
const std::string kCharaText = ":キャラファイルの読み込みに失敗しました。(";

class MapLoadTest : public ::testing::Test {
protected:
    MapLoadTest() : window_(64, 64), start_(Made("start")), current_(start_) {}
    void SetUp() override { ASSERT_GE(r.TslDx8_Device_Init(window_.Handle()), 0); }

    fs::path Made(const std::string& relative)
    {
        fs::create_directories(folder_.Path() / relative);
        return folder_.Path() / relative;
    }
    // A one-colour 2 x 2 BMP.
    void Image(const std::string& relative, fixture::Rgba colour = {255, 0, 0})
    {
        fixture::WriteBmp(folder_, relative, fixture::BmpImage(2, 2, colour));
    }
    // A 1 x 1 quad whose material names texture (or none).
    void Mesh(const std::string& relative, const std::string& texture = "")
    {
        fixture::WriteX(folder_, relative, fixture::XQuad(1), fixture::XColour(1, 1, 1, 1, texture));
    }
    // A character of the given meshes and a motion "stand" of one frame that places each of them.
    std::string Chara(const std::string& relative, const std::vector<std::string>& meshes)
    {
        fixture::CharaDesc chara;
        std::vector<MrlPart> parts;
        for (size_t m = 0; m < meshes.size(); ++m) {
            chara.meshes.push_back(fixture::CharaMesh(meshes[m]));
            parts.push_back(fixture::CharaPart(static_cast<int16_t>(m)));
        }
        chara.motions = {fixture::CharaMotion("stand", {fixture::CharaFrame("s", parts)})};
        return fixture::WriteChara(folder_, relative, chara);
    }
    // The map of the folder "maps": textures, meshes and characters named as a Windows map would name them, with
    // the files on disk in another case and in folders of their own.
    std::string FullMap()
    {
        Image("maps/tex/Floor.bmp");
        Image("maps/wall.bmp", {0, 255, 0});
        Image("maps/box.bmp", {0, 0, 255});
        Mesh("maps/box.x", "box.bmp");
        Chara("maps/chars/hero.mrl", {"body.x"});
        Mesh("maps/chars/body.x");                     // beside the character, not beside the map
        const std::string far = Chara("other/far.mrl", {"far.x"});
        Mesh("other/far.x");
        return MapBuilder()
            .Size(2, 2)
            .Texture("TEX\\FLOOR.BMP")
            .Texture(".\\wall.bmp")
            .Mesh("Box.X")
            .Chara("chars\\hero.mrl")
            .Chara(far.c_str())                        // absolute
            .Add(0, 0, fixture::FloorQuad(0))
            .Write(folder_, "maps/field.tsl");
    }
    bool InFolder(const fs::path& folder) { return fs::equivalent(fs::current_path(), folder); }
    void ExpectEmpty(TslDx8MapRecord* doc)
    {
        EXPECT_EQ(doc->loaded, 0);
        EXPECT_EQ(doc->grid, nullptr);
        EXPECT_EQ(doc->header.textureCount, 0);
        EXPECT_EQ(doc->textureSlots, nullptr);
        EXPECT_EQ(doc->meshSlots, nullptr);
        EXPECT_EQ(doc->charaInstances, nullptr);
    }

    d3d8test::FakeWindow window_;
    fixture::TempFolder folder_;
    fs::path start_;
    fixture::CurrentFolder current_;
    TslDx8Map r;
};

TEST_F(MapLoadTest, AMapLoadsWithItsAssetsResolvedAgainstItsOwnFolders)
{
    const std::string path = FullMap();
    Document doc(r);
    std::strcpy(r.errorText, "stale");
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), "../maps/field.tsl", ""), 0);   // relative to the start folder
    EXPECT_EQ(r.errorText[0], '\0');
    EXPECT_EQ(doc->loaded, 1);
    EXPECT_EQ(r.mapPath[0], '/');   // made absolute
    EXPECT_TRUE(fs::equivalent(r.mapPath, path));
    EXPECT_TRUE(InFolder(start_));   // the first map: the folder of the call

    ASSERT_EQ(doc->textureSlotCount, 2);
    EXPECT_NE(doc->textureSlots[0].texture, nullptr);
    EXPECT_NE(doc->textureSlots[1].texture, nullptr);
    ASSERT_EQ(doc->meshSlotCount, 1);
    ASSERT_NE(doc->meshSlots[0].mesh, nullptr);
    EXPECT_NE(doc->meshSlots[0].subsetTextures[0], nullptr);   // box.bmp beside box.x
    ASSERT_EQ(doc->charaSlotCount, 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(doc->charaInstances[c].drawable, 1);
        ASSERT_NE(doc->charaInstances[c].partMeshes, nullptr);
        EXPECT_NE(doc->charaInstances[c].partMeshes[0].mesh, nullptr);   // its meshes beside the character
    }

    // Loading again (the same relative name): the new map's folder becomes current before it is opened, so the
    // name is resolved before the move; on success that folder stays current.
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), "../maps/field.tsl", ""), 0);
    EXPECT_TRUE(InFolder(folder_.Path() / "maps"));
    EXPECT_EQ(doc->textureSlotCount, 2);
}

TEST_F(MapLoadTest, MapFileFailuresGiveTheLibrarysCodesAndLeaveAnEmptyDocument)
{
    const std::string good = FullMap();
    const std::string locked = MapBuilder().UserCode("abc").Write(folder_, "locked/locked.tsl");
    const std::string notMap = folder_.Write("bad/notmap.tsl", std::string(700, 'x'));
    Document doc(r);
    ASSERT_EQ(r.TslDx8_Map_Load(doc.get(), good.c_str(), ""), 0);
    const struct {
        std::string path;
        const char* code;
        int result;
    } cases[] = {
        {folder_.File("maps/missing.tsl"), "", -1},
        {notMap, "", -2},
        {locked, "", -3},
        {locked, "abd", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), c.path.c_str(), c.code), c.result);
        ExpectEmpty(doc.get());
        EXPECT_STREQ(r.mapPath, good.c_str());   // only a map that was read is remembered
    }
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), locked.c_str(), "abc"), 0);
    EXPECT_STREQ(r.mapPath, locked.c_str());
    EXPECT_EQ(doc->loaded, 1);

    // A path too long to remember is refused before anything is freed.
    const std::string tooLong = "/" + std::string(sizeof r.mapPath, 'a');
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), tooLong.c_str(), ""), -1);
    EXPECT_STREQ(r.mapPath, locked.c_str());
    EXPECT_EQ(doc->header.userCode[0], 'a');
}

TEST_F(MapLoadTest, AnAssetThatFailsGivesMinusFourAndNamesItselfInTheErrorText)
{
    Image("maps/a.bmp");
    Image("maps/c.bmp");
    Mesh("maps/b.x");
    Chara("maps/good.mrl", {"b.x"});
    Chara("maps/meshless.mrl", {"gone.x"});
    const struct {
        const char* what;
        MapBuilder map;
        std::string text;
        bool textures, meshes, charas;   // which slot arrays exist afterwards
    } cases[] = {
        {"second texture missing", MapBuilder().Texture("a.bmp").Texture("x.bmp").Texture("c.bmp").Mesh("b.x"),
         kTextureText + "x.bmp)", true, false, false},
        {"first mesh missing", MapBuilder().Texture("a.bmp").Mesh("a.x").Mesh("b.x").Chara("good.mrl"),
         kMeshText + "a.x)", true, true, false},
        {"character file missing", MapBuilder().Mesh("b.x").Chara("missing.mrl").Chara("good.mrl"),
         "-1" + kCharaText + "missing.mrl)", true, true, true},
        {"character mesh missing", MapBuilder().Chara("good.mrl").Chara("meshless.mrl"),
         "-4" + kCharaText + "meshless.mrl)", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.map.Write(folder_, "maps/field.tsl");
        TslDx8Map renderer;
        ASSERT_GE(renderer.TslDx8_Device_Init(window_.Handle()), 0);
        Document doc(renderer);
        const fixture::CurrentFolder back(start_);
        EXPECT_EQ(renderer.TslDx8_Map_Load(doc.get(), path.c_str(), ""), -4);
        EXPECT_EQ(renderer.errorText, c.text);
        EXPECT_EQ(doc->loaded, 0);
        EXPECT_EQ(doc->header.textureCount, c.map.Build()->header.textureCount);   // the map itself was read
        EXPECT_EQ(doc->textureSlots != nullptr, c.textures && doc->header.textureCount > 0);
        EXPECT_EQ(doc->meshSlots != nullptr, c.meshes && doc->header.meshCount > 0);
        EXPECT_EQ(doc->charaInstances != nullptr, c.charas);
        EXPECT_TRUE(InFolder(folder_.Path() / "maps"));   // not set back
    }
}

TEST_F(MapLoadTest, EveryRecordOfAFailingGroupIsTried)
{
    Image("maps/a.bmp");
    Image("maps/c.bmp");
    Mesh("maps/b.x");
    Chara("maps/good.mrl", {"b.x"});
    const std::string path = MapBuilder()
                                 .Texture("a.bmp")
                                 .Texture("x.bmp")
                                 .Texture("c.bmp")
                                 .Write(folder_, "maps/textures.tsl");
    Document doc(r);
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), path.c_str(), ""), -4);
    ASSERT_EQ(doc->textureSlotCount, 3);
    EXPECT_NE(doc->textureSlots[0].texture, nullptr);
    EXPECT_EQ(doc->textureSlots[1].texture, nullptr);
    EXPECT_NE(doc->textureSlots[2].texture, nullptr);

    const std::string charas =
        MapBuilder().Chara("missing.mrl").Chara("good.mrl").Write(folder_, "maps/charas.tsl");
    EXPECT_EQ(r.TslDx8_Map_Load(doc.get(), charas.c_str(), ""), -4);
    ASSERT_EQ(doc->charaSlotCount, 2);
    EXPECT_EQ(doc->charaInstances[0].drawable, 0);
    EXPECT_EQ(doc->charaInstances[0].header.motionCount, 0);   // released
    EXPECT_EQ(doc->charaInstances[1].drawable, 1);

    // Deleting a partly loaded document frees it all.
    EXPECT_TRUE(r.TslDx8_Map_Delete(doc.get()));
    ExpectEmpty(doc.get());
}

TEST_F(MapLoadTest, CharacterNamesWithFoldersAreResolvedOnceFromTheMapsFolder)
{
    Chara("maps/sub/a.mrl", {"a.x"});
    Mesh("maps/sub/a.x");
    Chara("maps/b.mrl", {"b.x"});
    Mesh("maps/b.x");
    const std::string elsewhere = Chara("other/c.mrl", {"c.x"});
    Mesh("other/c.x");
    const std::string path =
        MapBuilder().Chara("SUB\\A.MRL").Chara(elsewhere.c_str()).Chara(".\\b.mrl").Write(folder_, "maps/m.tsl");
    Document doc(r);
    ASSERT_EQ(r.TslDx8_Map_Load(doc.get(), path.c_str(), ""), 0) << r.errorText;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(doc->charaInstances[c].drawable, 1) << c;
}

TEST_F(MapLoadTest, FolderSetMakesTheFolderPartCurrent)
{
    const std::string nativeHyou(reinterpret_cast<const char*>(u8"表"));   // the folder's name on disk (UTF-8)
    Made("sub");
    Made(nativeHyou);
    const std::string root = folder_.Path().string();
    const struct {
        std::string path;
        bool result;
        fs::path folder;
    } cases[] = {
        {root + "\\sub\\a.tsl", true, folder_.Path() / "sub"},
        {root + "/SUB/a.tsl", true, folder_.Path() / "sub"},
        {"sub\\表.tsl", true, folder_.Path() / "sub"},   // 表 ends in byte 0x5C: not a separator
        {"表\\a.tsl", true, folder_.Path() / nativeHyou},
        {".\\a.tsl", true, folder_.Path()},
        {"a.tsl", false, folder_.Path()},
        {"C:a.tsl", true, folder_.Path()},              // a drive cannot be entered here
        {"nowhere\\a.tsl", true, folder_.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const fixture::CurrentFolder here(folder_.Path());
        EXPECT_EQ(r.TslDx8_Folder_Set(c.path.c_str()), c.result);
        EXPECT_TRUE(InFolder(c.folder));
    }
}

TEST_F(MapLoadTest, CopiesLoadTheirOwnAssetsFromTheFolderOfTheLastMapRead)
{
    const std::string path = FullMap();
    Document source(r), copy(r);
    ASSERT_EQ(r.TslDx8_Map_Load(source.get(), path.c_str(), ""), 0);
    EXPECT_TRUE(r.TslDx8_Map_Copy(copy.get(), source.get()));
    EXPECT_TRUE(InFolder(start_));
    EXPECT_EQ(copy->loaded, 1);
    EXPECT_EQ(fixture::MapContent(*copy.get()), fixture::MapContent(*source.get()));
    EXPECT_FALSE(fixture::SharesArrays(*copy.get(), *source.get()));
    ASSERT_EQ(copy->textureSlotCount, 2);
    EXPECT_NE(copy->textureSlots[0].texture, nullptr);
    EXPECT_NE(copy->textureSlots[0].texture, source->textureSlots[0].texture);
    EXPECT_NE(copy->meshSlots[0].mesh, source->meshSlots[0].mesh);
    EXPECT_EQ(copy->charaInstances[1].drawable, 1);

    EXPECT_TRUE(r.TslDx8_Map_Copy(copy.get(), copy.get()));   // onto itself: nothing changes
    EXPECT_EQ(copy->textureSlotCount, 2);
    EXPECT_NE(copy->textureSlots[0].texture, nullptr);

    // After another map was read from elsewhere, the source's names resolve there, and fail.
    const std::string elsewhere = MapBuilder().Write(folder_, "other/empty.tsl");
    Document other(r);
    ASSERT_EQ(r.TslDx8_Map_Load(other.get(), elsewhere.c_str(), ""), 0);
    EXPECT_FALSE(r.TslDx8_Map_Copy(copy.get(), source.get()));
    EXPECT_EQ(r.errorText, "-1" + kCharaText + "chars\\hero.mrl)");   // the last of the failures
    EXPECT_EQ(copy->loaded, 1);
    EXPECT_EQ(copy->textureSlotCount, 2);
    EXPECT_EQ(copy->textureSlots[0].texture, nullptr);
}

}  // namespace
