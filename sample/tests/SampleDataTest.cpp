/*
 * Checks the committed sample/data folder against the generator, then loads it through the map and
 * character libraries. The first test matches every generated file to a committed one by relative
 * path and reports files on either side with no counterpart. The second makes the data folder
 * current, loads TslSmpl.tsl and MrlSmpl.mrl, and checks three things: every named asset resolves,
 * the start position is free, and the walk motion swings a leg.
 */
#include "SampleData.h"

#include "Files.h"
#include "Images.h"
#include "MrlLib.h"
#include "TempFolder.h"
#include "TslLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

const fs::path DataFolder = TSL_SAMPLE_DATA;

// PNG files compare by their pixels: the compressed bytes may differ between zlib builds.
bool SameContent(const std::string& path, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (!path.ends_with(".png")) return a == b;
    sampledata::Image pa(1, 1), pb(1, 1);
    // Both must decode and agree in size and pixels; a PNG that fails to decode counts as
    // different.
    return sampledata::ReadPng(a, pa) && sampledata::ReadPng(b, pb) && pa.width == pb.width && pa.height == pb.height &&
           pa.pixels == pb.pixels;
}

TEST(SampleData, TheCommittedFolderIsWhatTheGeneratorMakes)
{
    const std::string hint = "sample/data differs from the generator's output: rebuild it with the target sample-data";
    std::map<std::string, std::vector<uint8_t>> committed;
    // Keys use generic_string so they have '/' separators, the same form as DataFile.path.
    for (const auto& entry : fs::recursive_directory_iterator(DataFolder))
        if (entry.is_regular_file())
            committed[entry.path().lexically_relative(DataFolder).generic_string()] =
                fixture::ReadBytes(entry.path().string());

    for (const sampledata::DataFile& file : sampledata::SampleFiles()) {
        SCOPED_TRACE(file.path);
        const auto it = committed.find(file.path);
        ASSERT_NE(it, committed.end()) << hint;
        EXPECT_TRUE(SameContent(file.path, it->second, file.bytes)) << hint;
        // Erasing each match leaves only the committed files the generator did not make, which the
        // next loop reports.
        committed.erase(it);
    }
    for (const auto& [path, bytes] : committed) ADD_FAILURE() << path << " is not made by the generator; " << hint;
}

// Every asset a map or character names resolves from the data folder, as the viewer's loaders look them up.
void ExpectResolves(const char* name)
{
    EXPECT_TRUE(plat::ResolveFile(name).has_value()) << name;
}

TEST(SampleData, TheSampleMapAndCharacterLoadAndNameOnlyFilesThatExist)
{
    fixture::CurrentFolder here(DataFolder);
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    ASSERT_EQ(Tsl_Func_Load(&map, "TslSmpl.tsl", ""), 0);
    for (int i = 0; i < map.header.textureCount; ++i) ExpectResolves(map.textures[i].fileName);
    for (int i = 0; i < map.header.meshCount; ++i) ExpectResolves(map.meshes[i].fileName);
    ASSERT_EQ(map.header.charaCount, 1);
    ExpectResolves(map.charas[0].fileName);
    EXPECT_GE(map.header.sortBufSize, 50);
    EXPECT_EQ(map.header.editMode, 0);

    // The player's box at the start (as the viewer places it) overlaps no BLOCKING object.
    const int32_t b = map.header.blockSize;
    // mapPos is in blocks, so it is multiplied by blockSize to place the box where the viewer puts
    // the player.
    const TslBox player{map.header.mapPos[0] * b, 51, map.header.mapPos[2] * b, 50, b, 50};
    EXPECT_FALSE(Tsl_Func_BlockingJudge(&map, player, 2, nullptr, nullptr, nullptr));
    Tsl_Func_Delete(&map);

    MrlChara chara;
    Mrl_Func_ObjectInit(&chara);
    ASSERT_EQ(Mrl_Func_Load(&chara, "MrlSmpl.mrl", ""), 0);
    for (int i = 0; i < chara.header.meshCount; ++i) ExpectResolves(chara.meshes[i].fileName);
    const MrlMotion* walk = nullptr;
    for (int i = 0; i < chara.header.motionCount; ++i)
        if (std::strcmp(chara.motions[i].name, "歩く") == 0) walk = &chara.motions[i];
    ASSERT_NE(walk, nullptr) << "no walk motion";
    ASSERT_GT(walk->frameCount, 1);
    // The limbs swing: the first leg part's rotation differs between frames.
    std::vector<int16_t> swing;
    for (int f = 0; f < walk->frameCount; ++f) {
        ASSERT_GT(walk->frames[f].partCount, 2);
        // Index 2 is the first leg part; partCount above 2 keeps that index in range.
        swing.push_back(walk->frames[f].parts[2].rotation[0]);
    }
    // The angle must pass both -20 and +20, so a motion held at one angle fails.
    EXPECT_LT(*std::min_element(swing.begin(), swing.end()), -20);
    EXPECT_GT(*std::max_element(swing.begin(), swing.end()), 20);
    Mrl_Func_Delete(&chara);
}

} // namespace
