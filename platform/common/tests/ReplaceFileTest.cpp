/*
 * Tests plat::ReplaceFile, which makes given bytes the whole content of a file, with an exact
 * mode. Each test gets a fresh folder under /tmp from mkdtemp in SetUp, and TearDown removes it
 * with all it holds. EntriesIn counts the entries directly in a folder, so a test can see that no
 * temporary file is left next to the target. The first test covers embedded zero bytes, a mode
 * change on an existing file, and a write through a symbolic link. The second covers a missing
 * parent folder and a folder as the target.
 */
#include "ReplaceFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file)
{
    // Binary mode, so that bytes such as the embedded zero come back exactly as written.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReplaceFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tsl-replace-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }
    size_t EntriesIn(const fs::path& folder) const
    {
        // Only direct entries are counted, not those in subfolders, and names starting with a dot
        // count too, so a leftover temporary file of any name shows.
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path root_;
};

TEST_F(ReplaceFileTest, NewBytesAndExactModeLandInTheFileOrTheLinksTarget)
{
    const fs::path file = root_ / "settings.ini";
    // The explicit length of 7 keeps the zero byte between "one" and "two", which a plain literal
    // would cut off.
    ASSERT_TRUE(plat::ReplaceFile(file.string(), std::string("one\0two", 7), 0755));
    EXPECT_EQ(Contents(file), std::string("one\0two", 7));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0755)); // the umask does not apply

    // The second call replaces an existing file and must also lower its mode, not just keep the
    // old one.
    ASSERT_TRUE(plat::ReplaceFile(file.string(), "new", 0600));
    EXPECT_EQ(Contents(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));

    fs::create_directory(root_ / "real");
    std::ofstream(root_ / "real" / "target.ini") << "old";
    fs::create_symlink(root_ / "real" / "target.ini", root_ / "link.ini");
    ASSERT_TRUE(plat::ReplaceFile((root_ / "link.ini").string(), "through the link", 0600));
    EXPECT_TRUE(fs::is_symlink(root_ / "link.ini"));
    EXPECT_EQ(Contents(root_ / "real" / "target.ini"), "through the link");
    EXPECT_EQ(EntriesIn(root_), 3u); // settings.ini, real, link.ini: no temporary file left
    EXPECT_EQ(EntriesIn(root_ / "real"), 1u);
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    // The parent folder does not exist, so nothing can be made, and root_ must stay empty.
    EXPECT_FALSE(plat::ReplaceFile((root_ / "missing" / "file").string(), "x", 0600));
    EXPECT_EQ(EntriesIn(root_), 0u);

    fs::create_directory(root_ / "folder"); // a folder cannot be replaced by a file
    EXPECT_FALSE(plat::ReplaceFile((root_ / "folder").string(), "x", 0600));
    EXPECT_TRUE(fs::is_directory(root_ / "folder"));
    // The single entry is the folder itself, left as it was.
    EXPECT_EQ(EntriesIn(root_), 1u);
}

} // namespace
