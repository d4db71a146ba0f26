#include "Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A temporary folder tree that is also the current folder for the test's life.
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tsl-files-XXXXXX";
        root_ = ::mkdtemp(pattern);
        saved_ = fs::current_path();
        fs::current_path(root_);
        Make("Maps/Tex/Stone.BMP", "stone");
        Make("Dup/Sub/one.x", "one");
        Make("Dup/sub/two.x", "two");
        Make(U8(u8"Maps/表/ソ.bmp"), "second byte 5C");
        Make("Maps/A.bmp", "upper");
        Make("Maps/a.BMP", "mixed");
        Make("plain.x", "plain");
        Make("back\\slash", "literal backslash");
        fs::create_directories(root_ / "Folder.bmp");
    }
    void TearDown() override
    {
        fs::current_path(saved_);
        fs::remove_all(root_);
    }
    void Make(const std::string& relative, const std::string& text)
    {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    static std::string Contents(const std::string& native)
    {
        std::ifstream in(native);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root_, saved_;
};

}  // namespace

TEST_F(FolderTree, ResolvesNamesAsAWindowsUserWouldWriteThem)
{
    const struct { const char* cp932; const char* contents; } found[] = {
        {"plain.x", "plain"},
        {"back\\slash", "literal backslash"},              // the exact name comes first
        {"maps\\tex\\stone.bmp", "stone"},                 // case-insensitive components
        {"Maps/Tex/STONE.bmp", "stone"},
        {"Maps\\\x95\x5C\\\x83\x5C.bmp", "second byte 5C"}, // 表\ソ.bmp: 0x5C second bytes are not separators
        {"maps\\a.bmp", "upper"},                           // two matches: the first in byte order ("A.bmp")
        {"C:\\Users\\someone\\Maps\\A.bmp", "upper"},       // absolute Windows name: longest trailing part here
        {"C:\\Maps\\A.bmp", "upper"},                          // ... which may be all of its components
        {"D:\\plain.x", "plain"},
        {"\\\\server\\share\\plain.x", "plain"},
        {".\\Maps\\..\\plain.x", "plain"},
        {"dup\\SUB\\one.x", "one"},                     // SUB matches Sub and sub: Sub comes first in byte order
        {"dup\\sub\\two.x", "two"},                     // an exact component is taken before any other
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.cp932);
        const auto native = plat::ResolveFile(c.cp932);
        ASSERT_TRUE(native.has_value());
        EXPECT_EQ(Contents(*native), c.contents);
    }
}

TEST_F(FolderTree, RefusesWhatIsNotARegularFile)
{
    // "SUB" matches the folders Sub and sub; the first in byte order (Sub) has no two.x.
    for (const char* name :
         {"missing.bmp", "Folder.bmp", "Maps", "Maps\\Tex\\missing.bmp", "", "C:\\nowhere\\x.y", "DUP\\SUB\\two.x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plat::ResolveFile(name).has_value());
        EXPECT_EQ(plat::OpenRead(name), nullptr);
    }
    EXPECT_FALSE(plat::ResolveFile(nullptr).has_value());
}

TEST_F(FolderTree, ResolvesFolders)
{
    EXPECT_EQ(plat::ResolveFolder("maps\\TEX"), std::optional<std::string>("Maps/Tex"));
    EXPECT_EQ(plat::ResolveFolder(root_.c_str()), std::optional<std::string>(root_.string()));
    EXPECT_FALSE(plat::ResolveFolder("plain.x").has_value());
}

TEST_F(FolderTree, WriteTargetsResolveTheFolderAndKeepNewNames)
{
    EXPECT_EQ(plat::ResolveForWrite("maps\\tex\\New.tsl"), std::optional<std::string>("Maps/Tex/New.tsl"));
    EXPECT_EQ(plat::ResolveForWrite("MAPS\\TEX\\stone.bmp"), std::optional<std::string>("Maps/Tex/Stone.BMP"));
    EXPECT_EQ(plat::ResolveForWrite("out.tsl"), std::optional<std::string>("out.tsl"));
    const std::string absolute = (root_ / "x.tsl").string();
    EXPECT_EQ(plat::ResolveForWrite(absolute.c_str()), std::optional<std::string>(absolute));
    EXPECT_FALSE(plat::ResolveForWrite("nofolder\\x.tsl").has_value());
    EXPECT_FALSE(plat::ResolveForWrite("/no/such/folder/x.tsl").has_value());
}

TEST_F(FolderTree, WriteTargetsNeverFallBackToTheCurrentFolder)
{
    // plain.x exists in the current folder only: a new file of that name elsewhere must not replace it.
    const std::string elsewhere = (root_ / "Maps" / "plain.x").string();
    EXPECT_EQ(plat::ResolveForWrite(elsewhere.c_str()), std::optional<std::string>(elsewhere));
    EXPECT_EQ(plat::ResolveForWrite("C:\\Maps\\plain.x"), std::nullopt);
    EXPECT_EQ(plat::ResolveForWrite("\\no\\such\\plain.x"), std::nullopt);
}

TEST_F(FolderTree, ReadsWholeFilesWithinALimit)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(plat::ReadWholeFile("PLAIN.X", bytes, 5), plat::ReadStatus::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "plain");
    EXPECT_EQ(plat::ReadWholeFile("plain.x", bytes, 4), plat::ReadStatus::TooLarge);
    EXPECT_EQ(plat::ReadWholeFile("none", bytes, 4), plat::ReadStatus::NotFound);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "plain");  // unchanged by the failures
}
