#include "TslMapWriter.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>

using fixture::MapBuilder;
using fixture::MapBytes;
using fixture::MapContent;
using fixture::OwnedMap;
using fixture::TempFolder;

namespace {

constexpr size_t HeaderSize = sizeof(TslMapHeader);
constexpr size_t ObjectSize = sizeof(TslBlockObject);

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes every write beyond limit bytes fail (as on a full disk) while it exists.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered = {limit, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_;
    void (*previous_)(int);
};

}  // namespace

TEST(TslMapWriter, WritesEveryRecordScrambledInFileOrder)
{
    TempFolder folder;
    OwnedMap map = MapBuilder().Size(2, 1).Add(1, 0, fixture::MeshObject(3, {1, 2, 3})).Texture("t.bmp").Build();
    const std::string path = fixture::WriteMap(*map.get(), folder, "two.tsl");
    const std::vector<uint8_t> file = fixture::ReadBytes(path);
    const size_t tables = sizeof(TslTextureEntry);
    ASSERT_EQ(file.size(), HeaderSize + tables + 12 + 12 + ObjectSize);

    const std::vector<uint8_t> plain = MapBytes::FromFile(path).Plain();
    EXPECT_EQ(plain, MapContent(*map.get()));
    EXPECT_EQ(file[0], 'T' ^ static_cast<uint8_t>(TslMapKey[0]));       // every byte scrambled
    const size_t secondCell = HeaderSize + tables + 12;
    EXPECT_EQ(plain[secondCell + 8], 1);                                  // the second cell's count ...
    EXPECT_EQ(std::memcmp(&plain[secondCell + 12], &map.Cell(1, 0).objects[0], ObjectSize), 0);   // ... its object

    TslMap fresh;
    Tsl_Func_ObjectInit(&fresh);
    EXPECT_EQ(fixture::ReadBytes(fixture::WriteMap(fresh, folder, "default.tsl")).size(), HeaderSize);
}

TEST(TslMapWriter, RewritingAReadFileChangesOnlyTheVersionAndThePointerSlots)
{
    TempFolder folder;
    MapBytes original = MapBytes::FromFile(MapBuilder().Size(2, 2).Add(1, 1, fixture::FloorQuad(0))
                                               .Header([](TslMapHeader& h) { h.reserved464[5] = 9; })
                                               .Write(folder, "a.tsl"));
    original.SetBytes(4, "0.99");
    const size_t cells[] = {HeaderSize, HeaderSize + 12, HeaderSize + 24, HeaderSize + 36};   // (1, 1) is last
    for (size_t cell : cells) {
        original.SetBytes(cell, "\x01\x02\x03\x04\xAA\xBB\xCC\xDD");      // reserved bytes, then the pointer slot
        original.SetBytes(cell + 10, "\x05\x06");
    }
    OwnedMap map;
    ASSERT_EQ(Tsl_Func_Load(map.get(), original.Write(folder, "b.tsl").c_str(), ""), 0);
    EXPECT_EQ(std::string(map->header.version, 4), "0.99");

    std::vector<uint8_t> expected = original.Plain();
    std::memcpy(&expected[4], "1.00", 4);
    for (size_t cell : cells) std::memset(&expected[cell + 4], 0, 4);
    EXPECT_EQ(MapBytes::FromFile(fixture::WriteMap(*map.get(), folder, "c.tsl")).Plain(), expected);
}

TEST(TslMapWriter, FailuresLeaveNoFileAndKeepTheOldOne)
{
    TempFolder folder;
    OwnedMap map = MapBuilder().Size(8, 8).Fill(fixture::FloorQuad(0), 1).Build();
    std::memcpy(map->header.version, "0.50", 4);

    // The folder does not exist: false, no file, but the version is stamped anyway.
    EXPECT_FALSE(TslMapWriter_Save(map.get(), folder.File("missing/map.tsl").c_str()));
    EXPECT_EQ(std::string(map->header.version, 4), "1.00");
    EXPECT_TRUE(FilesIn(folder.Path()).empty());

    // A write falls short: false, and the file already there keeps its bytes.
    const std::string previous = "previous contents";
    const std::string target = folder.Write("map.tsl", previous);
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(TslMapWriter_Save(map.get(), target.c_str()));
    }
    EXPECT_EQ(fixture::ReadBytes(target), std::vector<uint8_t>(previous.begin(), previous.end()));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"map.tsl"});   // no temporary file left

    // A count above zero without its array: nothing is written.
    OwnedMap broken = MapBuilder().Size(1, 1).Build();
    broken->header.textureCount = 1;
    EXPECT_FALSE(TslMapWriter_Save(broken.get(), target.c_str()));
    broken->header.textureCount = 0;
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"map.tsl"});
}

TEST(TslMapWriter, ReplacesAnExistingFileKeepingItsPermissions)
{
    TempFolder folder;
    const std::string target = folder.Write("Maps/Field.tsl", std::string("old"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    OwnedMap map = MapBuilder().UserCode("u").Build();

    fixture::CurrentFolder here(folder.Path());
    ASSERT_TRUE(TslMapWriter_Save(map.get(), "maps\\FIELD.TSL"));      // a Windows-style name of the same file
    EXPECT_EQ(MapBytes::FromFile(target).Plain(), MapContent(*map.get()));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(folder.Path() / "Maps"), std::vector<std::string>{"Field.tsl"});
}

TEST(TslMapWriter, SavesUnderTheLongestNamesTheFolderTakes)
{
    TempFolder folder;
    const std::string name = std::string(251, 'n') + ".tsl";          // 255 bytes: the longest a name may be
    OwnedMap map = MapBuilder().UserCode("long").Build();
    ASSERT_TRUE(TslMapWriter_Save(map.get(), folder.File(name).c_str()));
    EXPECT_EQ(MapBytes::FromFile(folder.File(name)).Plain(), MapContent(*map.get()));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{name});
}
