/*
 * Exercises Mrl_Func_Load on scrambled files written by the fixture into a temporary folder. The
 * tests cover round trips, the order of records on disk, the scramble key and the result codes -1,
 * -2 and -3. They also check that every failed load leaves the object's content and array
 * addresses unchanged, that user codes must match exactly, and that backslash paths are resolved.
 */
#include "CharaFile.h"
#include "MrlLib.h"
#include "TslLib.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fixture;

namespace {

// What a caller could observe of an object: its content and where its arrays live.
struct Observed {
    CharaDesc content;
    // Addresses are compared along with content, so a failed load that reallocated equal data
    // would still be caught.
    const void* meshes;
    const void* motions;
    bool operator==(const Observed& o) const
    {
        return content == o.content && meshes == o.meshes && motions == o.motions;
    }
};
Observed Observe(const MrlChara& c) { return {DescribeChara(c), c.meshes, c.motions}; }

uint16_t Le16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    // at() throws on an offset past the end instead of reading beyond the vector.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

}  // namespace

// The sample holds 2 meshes and 3 motions: motion 1 has a frame with no parts, and motion 2 has no
// frames.
TEST(MrlLoad, ReadsWhatWasWrittenKeepingCarriedBytes)
{
    TempFolder folder;
    const CharaDesc sample = SampleChara("Owner-7");
    const std::string path = WriteChara(folder, "sample.mrl", sample);
    CharaObject chara;
    ASSERT_EQ(Mrl_Func_Load(&chara.c, path.c_str(), "Owner-7"), MrlLoadResult::OK);
    EXPECT_TRUE(DescribeChara(chara.c) == sample);
    EXPECT_EQ(chara.c.header.meshCount, 2);
    EXPECT_EQ(chara.c.header.motionCount, 3);
    // A byte after the name's terminator must survive the load, since names are copied whole.
    EXPECT_EQ(chara.c.motions[1].name[40], 'x');
    EXPECT_EQ(chara.c.motions[1].frames[0].partCount, 0);
    EXPECT_EQ(chara.c.motions[1].frames[0].parts, nullptr);     // a frame without parts has no array
    EXPECT_EQ(chara.c.motions[2].frameCount, 0);
    EXPECT_EQ(chara.c.motions[2].frames, nullptr);
    EXPECT_EQ(chara.c.motions[0].frames[1].parts[0].rotation[0], 30);
}

// The order on disk: motion records, then all frames of every motion, then all parts; checked on the bytes the
// test writer produces and on what the reader makes of them.
TEST(MrlLoad, AllFramesComeBeforeTheFirstPart)
{
    CharaDesc chara;
    chara.meshes = {CharaMesh("a.x")};
    MrlPart p0 = CharaPart(0), p1 = CharaPart(0), p2 = CharaPart(0);
    p0.position[0] = 1;
    p1.position[0] = 2;
    p2.position[0] = 3;
    chara.motions = {CharaMotion("m0", {CharaFrame("f00", {p0}), CharaFrame("f01", {p1})}),
                     CharaMotion("m1", {CharaFrame("f10", {p2})})};
    const std::vector<uint8_t> plain = CharaPlainBytes(chara);

    // Header 192, then one mesh of 66 puts the motions at 258. Two motion records of 88 put the
    // frames at 434, three frames of 24 put the parts at 506, and three parts of 128 end the file
    // at 890.
    const size_t motions = 192 + 66, frames = motions + 2 * 88, parts = frames + 3 * 24;
    ASSERT_EQ(plain.size(), parts + 3 * 128);
    EXPECT_EQ(Le16At(plain, motions), 2);                        // m0 frameCount
    EXPECT_EQ(Le16At(plain, motions + 88), 1);                   // m1 frameCount
    // The third frame's label starts 2 bytes in, after its 16-bit part count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&plain[frames + 2 * 24 + 2])), "f10");
    double x = 0;
    // position[0] lies 96 bytes into a part record, and the third part record is m1's single part.
    std::memcpy(&x, &plain[parts + 2 * 128 + 96], sizeof x);     // m1's part after both of m0's
    EXPECT_EQ(x, 3.0);

    TempFolder folder;
    CharaObject loaded;
    ASSERT_EQ(Mrl_Func_Load(&loaded.c, folder.Write("order.mrl", CharaScramble(plain)).c_str(), ""), 0);
    EXPECT_EQ(loaded.c.motions[0].frames[1].parts[0].position[0], 2.0);
    EXPECT_EQ(loaded.c.motions[1].frames[0].parts[0].position[0], 3.0);
    EXPECT_STREQ(loaded.c.motions[1].frames[0].label, "f10");
}

TEST(MrlLoad, StoresEveryByteScrambledWithTheCharacterKey)
{
    static_assert(MrlCharaKey[0] != TslMapKey[0], "character files have a key of their own");
    TempFolder folder;
    const std::vector<uint8_t> file = fixture::ReadBytes(WriteChara(folder, "k.mrl", CharaDesc()));
    // A character with no meshes or motions is just the 192-byte header.
    ASSERT_EQ(file.size(), 192u);
    EXPECT_EQ(file[0], 'M' ^ static_cast<uint8_t>(MrlCharaKey[0]));
    // An unscrambled file is not a character file.
    CharaObject chara;
    // Bytes that are not scrambled are XORed on reading, so the magic no longer matches and the
    // result is -2, not -1.
    EXPECT_EQ(Mrl_Func_Load(&chara.c, folder.Write("plain.mrl", CharaPlainBytes(CharaDesc())).c_str(), ""),
              MrlLoadResult::BAD_MAGIC);
}

TEST(MrlLoad, BadFilesFailAndLeaveTheCharacterAsItWas)
{
    const CharaDesc sample = SampleChara();
    const std::vector<uint8_t> plain = CharaPlainBytes(sample);
    const size_t partsStart = plain.size() - 3 * 128;
    auto cut = [&](size_t size) { return std::vector<uint8_t>(plain.begin(), plain.begin() + size); };
    auto patched = [&](size_t offset, uint16_t value) {
        std::vector<uint8_t> b = plain;
        PutLe16(b, offset, value);
        return b;
    };
    std::vector<uint8_t> badMagic = plain;
    badMagic[3] = '2';
    std::vector<uint8_t> hugeCounts = cut(192);
    PutLe16(hugeCounts, chara_offset::MeshCount, 65535);
    PutLe16(hugeCounts, chara_offset::MotionCount, 65535);
    // Two meshes of 66 after the header put the first motion record at 324.
    const size_t motionsStart = 192 + 2 * 66;

    // For example, cutting at 324 + 88 + 87 = 499 leaves 307 bytes after the header, fewer than
    // the 2 * 66 + 3 * 88 = 396 the tables need. Patching motionsStart sets the first motion's
    // frameCount, and motionsStart + 3 * 88 is the first frame's partCount. A header cut at 191
    // bytes fails with -1 before its magic is ever compared.
    const struct { const char* what; std::vector<uint8_t> plain; int expected; } cases[] = {
        {"empty file", {}, -1},
        {"shorter than a header", cut(191), -1},
        {"ends inside a mesh entry", cut(192 + 66 + 10), -1},
        {"ends inside a motion", cut(motionsStart + 88 + 87), -1},
        {"ends inside a frame", cut(motionsStart + 3 * 88 + 30), -1},
        {"ends inside the last part", cut(plain.size() - 1), -1},
        {"ends between parts", cut(partsStart + 128), -1},
        {"counts far beyond the file", hugeCounts, -1},
        {"a frame count beyond the file", patched(motionsStart, 65535), -1},
        {"a part count beyond the file", patched(motionsStart + 3 * 88, 65535), -1},
        {"wrong fourth magic byte", badMagic, -2},
        {"wrong magic in a short header", cut(191), -1},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CharaObject chara;
        // Each case starts from a freshly loaded sample, so the failed load has real arrays to
        // leave alone.
        ASSERT_EQ(Mrl_Func_Load(&chara.c, WriteChara(folder, "before.mrl", SampleChara()).c_str(), ""), 0);
        const Observed before = Observe(chara.c);
        const std::string path = folder.Write("bad.mrl", CharaScramble(c.plain));
        EXPECT_EQ(Mrl_Func_Load(&chara.c, path.c_str(), ""), c.expected);
        EXPECT_TRUE(Observe(chara.c) == before);
    }
}

TEST(MrlLoad, MissingFilesAndFoldersCannotBeRead)
{
    TempFolder folder;
    folder.Write("sub/x.txt", std::string("x"));
    CharaObject chara;
    EXPECT_EQ(Mrl_Func_Load(&chara.c, folder.File("missing.mrl").c_str(), ""), -1);
    EXPECT_EQ(Mrl_Func_Load(&chara.c, folder.File("sub").c_str(), ""), -1);
    EXPECT_EQ(Mrl_Func_Load(&chara.c, nullptr, ""), -1);
    EXPECT_EQ(Mrl_Func_Load(nullptr, folder.File("missing.mrl").c_str(), ""), -1);
    // None of the failed loads changed the default object.
    EXPECT_TRUE(DescribeChara(chara.c) == CharaDesc());
}

TEST(MrlLoad, UserCodesMustMatchExactly)
{
    // Against an 18-byte field, a 19-byte text is cut by strnlen at 19 ≠ 18 and rejected, and 17
    // bytes is also too short.
    const std::string full18 = "ABCDEFGHIJKLMNOPQR";          // fills the field: no terminator
    const struct { std::string fileCode; const char* given; int expected; } cases[] = {
        {"", "", 0},
        {"", nullptr, 0},                                     // null is taken as ""
        {"", "a", -3},
        {"Secret", "Secret", 0},
        {"Secret", "", -3},
        {"Secret", "secret", -3},
        {"Secret", "Secre", -3},
        {"Secret", "Secrets", -3},
        {full18, full18.c_str(), 0},
        {full18, "ABCDEFGHIJKLMNOPQ", -3},
        {full18, "ABCDEFGHIJKLMNOPQRS", -3},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileCode + " / " + (c.given ? c.given : "(null)"));
        CharaDesc desc = SampleChara();
        SetCharaUserCode(desc, c.fileCode);
        const std::string path = WriteChara(folder, "coded.mrl", desc);
        CharaObject chara;
        EXPECT_EQ(Mrl_Func_Load(&chara.c, path.c_str(), c.given), c.expected);
        // A failed load leaves the fresh object's motion count at 0.
        EXPECT_EQ(chara.c.header.motionCount, c.expected == 0 ? 3 : 0);
    }
}

TEST(MrlLoad, MagicIsCheckedBeforeTheUserCode)
{
    CharaDesc desc;
    SetCharaUserCode(desc, "abc");
    desc.header.magic[0] = 'X';
    TempFolder folder;
    const std::string path = WriteChara(folder, "x.mrl", desc);
    CharaObject chara;
    EXPECT_EQ(Mrl_Func_Load(&chara.c, path.c_str(), "abc"), -2);
    // A wrong magic gives -2 whether or not the user code matches.
    EXPECT_EQ(Mrl_Func_Load(&chara.c, path.c_str(), "other"), -2);
}

TEST(MrlLoad, IgnoresVersionAndTrailingBytesAndReplacesWhatWasHeld)
{
    CharaDesc other;
    std::memcpy(other.header.version, "9.99", 4);
    other.meshes = {CharaMesh("only.x")};
    std::vector<uint8_t> plain = CharaPlainBytes(other);
    // Trailing bytes after the last record are ignored, and so is the version text.
    plain.insert(plain.end(), {1, 2, 3, 4, 5});
    TempFolder folder;
    CharaObject chara;
    ASSERT_EQ(Mrl_Func_Load(&chara.c, WriteChara(folder, "a.mrl", SampleChara()).c_str(), ""), 0);
    ASSERT_EQ(Mrl_Func_Load(&chara.c, folder.Write("b.mrl", CharaScramble(plain)).c_str(), ""), 0);
    EXPECT_TRUE(DescribeChara(chara.c) == other);   // the sanitizer build also checks the old arrays were freed
    // The sample's motions were released and replaced by none.
    EXPECT_EQ(chara.c.motions, nullptr);
}

TEST(MrlLoad, OpensWindowsStylePathsThroughTheResolver)
{
    TempFolder folder;
    WriteChara(folder, "Chara/Hero.MRL", SampleChara());
    CurrentFolder here(folder.Path());
    CharaObject chara;
    // The lower-case, backslash-separated relative path is expected to find Chara/Hero.MRL under
    // the current folder.
    EXPECT_EQ(Mrl_Func_Load(&chara.c, "chara\\hero.mrl", ""), 0);
    EXPECT_EQ(chara.c.header.meshCount, 2);
}
