/*
 * Checks the object functions of the library: the exact default header written by ObjectInit and
 * repeated Delete calls. It also checks that Copy is deep, independent and harmless onto itself,
 * and that a copy from a default character empties the target. The rest covers freeing one array
 * with Ram_Release, the five bytes of GetVersion, and the one-byte XOR of Shuffle. Characters come
 * from real files loaded through the library, so their arrays are the library's own.
 */
#include "CharaFile.h"
#include "MrlLib.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace fixture;

namespace {

// The sample character, loaded through the library so that its arrays are the library's.
void LoadSample(MrlChara& c)
{
    TempFolder folder;
    // The folder and file are gone after this returns; the loaded arrays do not depend on them.
    ASSERT_EQ(Mrl_Func_Load(&c, WriteChara(folder, "s.mrl", SampleChara("code")).c_str(), "code"), 0);
}

std::array<uint8_t, 192> DefaultHeaderBytes()
{
    std::array<uint8_t, 192> b{};
    std::memcpy(&b[0], "MRL11.00", 8);
    // carried36, carried41 and carried46 lie back to back: 5 + 5 + 4 bytes from offset 36.
    const uint8_t lights[] = {0, 0, 0, 255, 1, 200, 200, 200, 255, 1, 200, 200, 200, 255};
    std::memcpy(&b[36], lights, sizeof lights);
    b[60] = 300 & 0xFF;
    b[61] = 300 >> 8;
    b[88] = 2;
    const double hundred = 100.0;
    // Three doubles of 100.0 at 96, 104 and 112, matching the loop over carried96.
    for (size_t offset : {96, 104, 112}) std::memcpy(&b[offset], &hundred, 8);
    b[121] = 7;
    return b;
}

bool IsDefault(const MrlChara& c)
{
    // All 192 header bytes are compared, and both pointers must be null.
    return std::memcmp(&c.header, DefaultHeaderBytes().data(), 192) == 0 && !c.meshes && !c.motions;
}

}  // namespace

TEST(MrlObject, InitWritesTheDefaultHeaderByteForByte)
{
    MrlChara c;
    // The 0xCD fill shows that Init writes every header byte and both pointers itself.
    std::memset(&c, 0xCD, sizeof c);
    Mrl_Func_ObjectInit(&c);
    EXPECT_TRUE(IsDefault(c));
}

TEST(MrlObject, DeleteFreesEverythingAndMayBeRepeated)
{
    MrlChara c;
    Mrl_Func_ObjectInit(&c);
    EXPECT_TRUE(Mrl_Func_Delete(&c));                   // a default character: nothing to free
    EXPECT_TRUE(IsDefault(c));
    LoadSample(c);
    ASSERT_EQ(c.header.motionCount, 3);
    EXPECT_TRUE(Mrl_Func_Delete(&c));                   // the sanitizer build checks nothing is left behind
    EXPECT_TRUE(IsDefault(c));
    EXPECT_TRUE(Mrl_Func_Delete(&c));
    EXPECT_TRUE(IsDefault(c));
    EXPECT_FALSE(Mrl_Func_Delete(nullptr));
}

TEST(MrlObject, CopyIsDeepAndIndependent)
{
    CharaObject src, dst;
    LoadSample(src.c);
    // dst already holds arrays, so Copy has to free them before taking the new ones.
    LoadSample(dst.c);                                  // what dst held is freed by the copy
    const CharaDesc expected = DescribeChara(src.c);

    ASSERT_TRUE(Mrl_Func_Copy(&dst.c, &src.c));
    EXPECT_TRUE(DescribeChara(dst.c) == expected);
    EXPECT_NE(dst.c.meshes, src.c.meshes);
    EXPECT_NE(dst.c.motions, src.c.motions);
    EXPECT_NE(dst.c.motions[0].frames, src.c.motions[0].frames);
    EXPECT_NE(dst.c.motions[0].frames[0].parts, src.c.motions[0].frames[0].parts);
    EXPECT_EQ(dst.c.motions[1].frames[0].parts, nullptr);   // a frame without parts gets no array
    EXPECT_EQ(dst.c.motions[2].frames, nullptr);            // a motion without frames likewise

    dst.c.motions[0].frames[0].parts[0].scale[0] = 9.0;
    EXPECT_EQ(src.c.motions[0].frames[0].parts[0].scale[0], 1.0);
    // Restored so that the final comparison with expected still holds.
    dst.c.motions[0].frames[0].parts[0].scale[0] = 1.0;
    Mrl_Func_Delete(&src.c);
    // dst is intact after src is deleted, so the two share no array.
    EXPECT_TRUE(DescribeChara(dst.c) == expected);
}

TEST(MrlObject, CopyOfADefaultCharacterEmptiesTheTarget)
{
    CharaObject empty, dst;
    LoadSample(dst.c);
    EXPECT_TRUE(Mrl_Func_Copy(&dst.c, &empty.c));
    EXPECT_TRUE(IsDefault(dst.c));
}

TEST(MrlObject, CopyOntoItselfChangesNothing)
{
    CharaObject c;
    LoadSample(c.c);
    const CharaDesc before = DescribeChara(c.c);
    MrlMotion* const motions = c.c.motions;
    EXPECT_TRUE(Mrl_Func_Copy(&c.c, &c.c));
    EXPECT_EQ(c.c.motions, motions);
    EXPECT_TRUE(DescribeChara(c.c) == before);
    EXPECT_FALSE(Mrl_Func_Copy(nullptr, &c.c));
    EXPECT_FALSE(Mrl_Func_Copy(&c.c, nullptr));
    EXPECT_TRUE(DescribeChara(c.c) == before);
}

// The way a caller hands back one array: release it, then zero its count.
TEST(MrlObject, RamReleaseFreesOneLibraryArray)
{
    CharaObject c;
    LoadSample(c.c);
    Mrl_Func_Ram_Release(c.c.meshes);
    c.c.meshes = nullptr;
    // The count must go to 0 with the pointer, because ReleaseArrays frees meshes whenever
    // meshCount > 0.
    c.c.header.meshCount = 0;
    Mrl_Func_Ram_Release(nullptr);
    EXPECT_EQ(c.c.header.motionCount, 3);               // the rest is freed once, by Delete
}

TEST(MrlObject, GetVersionWritesFiveBytes)
{
    char out[7];
    std::memset(out, '#', sizeof out);
    Mrl_Func_GetVersion(out);
    // The two '#' bytes left after "1.00\0" show that exactly five bytes were written.
    EXPECT_EQ(std::memcmp(out, "1.00\0##", 7), 0);
}

TEST(MrlShuffle, XorsWithTheKeysFirstByteOnly)
{
    const uint8_t src[4] = {0x00, 0x0F, 0xF0, 0xFF};
    uint8_t dst[5] = {1, 1, 1, 1, 1};
    Mrl_Func_Shuffle(dst, src, 4, "\x5A\x01");
    // Only 0x5A is used: 0x0F ^ 0x5A = 0x55, 0xF0 ^ 0x5A = 0xAA, 0xFF ^ 0x5A = 0xA5, and dst[4]
    // keeps its 1.
    EXPECT_EQ(std::memcmp(dst, "\x5A\x55\xAA\xA5\x01", 5), 0);

    Mrl_Func_Shuffle(dst, dst, 4, "\x5A");              // in place, back again
    EXPECT_EQ(std::memcmp(dst, src, 4), 0);

    // Zero and negative lengths leave dst unchanged.
    for (int32_t len : {0, -1, INT32_MIN}) {
        Mrl_Func_Shuffle(dst, src, len, "\x5A");
        EXPECT_EQ(std::memcmp(dst, src, 4), 0) << len;
    }
}
