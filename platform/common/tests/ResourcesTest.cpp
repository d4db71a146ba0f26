#include "Resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const plat::ResourceBytes& r) { return std::string(reinterpret_cast<const char*>(r.data), r.size); }

TEST(Resources, FilesEmbeddedByTheBuildAreFoundByNameOrId)
{
    // A bitmap is kept without its 14-byte file header: it starts with the 40-byte info header.
    const plat::ResourceBytes byName = plat::FindResourceBytes(RT_BITMAP, "idb_two_pixels");
    ASSERT_NE(byName.data, nullptr);
    EXPECT_EQ(byName.size, 48u);
    EXPECT_EQ(byName.data[0], 40);
    EXPECT_EQ(byName.data[42], 255);  // the first pixel's red byte

    const plat::ResourceBytes byId = plat::FindResourceBytes(RT_BITMAP, MAKEINTRESOURCEA(7));
    ASSERT_EQ(byId.size, 48u);
    EXPECT_EQ(plat::FindResourceBytes(RT_BITMAP, "#7").data, byId.data);

    EXPECT_EQ(Text(plat::FindResourceBytes("text", MAKEINTRESOURCEA(3))), "hello");  // other types: bytes as they are
}

TEST(Resources, TypesAndNamesMatchAsWin32MatchesThem)
{
    static const char first[] = "first", second[] = "second", byId[] = "id";
    plat::RegisterResource(RT_BITMAP, "Overlay", first, 5);
    EXPECT_EQ(Text(plat::FindResourceBytes(RT_BITMAP, "OVERLAY")), "first");
    plat::RegisterResource(RT_BITMAP, "overlay", second, 6);  // the same name: replaces
    EXPECT_EQ(Text(plat::FindResourceBytes(RT_BITMAP, "Overlay")), "second");

    plat::RegisterResource(MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(101), byId, 2);
    EXPECT_EQ(Text(plat::FindResourceBytes(MAKEINTRESOURCEA(10), "#101")), "id");
    EXPECT_EQ(plat::FindResourceBytes(MAKEINTRESOURCEA(10), "101").data, nullptr);  // a string, not the id
    EXPECT_EQ(plat::FindResourceBytes(RT_BITMAP, MAKEINTRESOURCEA(101)).data, nullptr);  // other type
    EXPECT_EQ(plat::FindResourceBytes(RT_BITMAP, "missing").data, nullptr);
    EXPECT_EQ(plat::FindResourceBytes(RT_BITMAP, nullptr).data, nullptr);
}

}  // namespace
