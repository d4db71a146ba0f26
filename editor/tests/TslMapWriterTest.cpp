/*
 * Tests the map writer's save function. It should write every record scrambled, stamp the version
 * and clear pointer slots on rewrite, fail without leaving partial or staging files, and replace
 * the real file behind links and differently written names while keeping its permissions. It
 * should also survive being killed or raced by a second process. Maps are built with MapBuilder,
 * saved, and their unscrambled bytes (MapBytes::Plain) compared with MapContent. Crash tests fork
 * a child whose g_TslMapWriterHooks call KillAtStage, then inspect the folder. The hooks are a
 * process-wide global, so a test that sets them in its own process resets them to {} afterwards.
 */
#include "TslMapWriter.h"

#include "Environment.h"
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>

using fixture::FileSizeLimit;
using fixture::MapBuilder;
using fixture::MapBytes;
using fixture::MapContent;
using fixture::OwnedMap;
using fixture::TempFolder;

namespace {

// Offsets in the tests are built from these sizes. The file is the header, then the table entries,
// then each cell's 12 bytes followed by its objects.
constexpr size_t HeaderSize = sizeof(TslMapHeader);
constexpr size_t ObjectSize = sizeof(TslBlockObject);

// Sorted so comparisons don't depend on directory order; the tests use it to prove no temporary or
// staging file is left.
std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A map of 64 x 64 blocks with a quad each: about 900 KB, several write buffers.
OwnedMap LargeMap(int16_t textureNo)
{
    // The texture number differs between callers, so LargeMap(0) and LargeMap(1) give different
    // bytes that a reader can tell apart.
    return MapBuilder().Size(64, 64).Fill(fixture::FloorQuad(textureNo), 1).Texture("a.bmp").Texture("b.bmp").Build();
}

// Runs body in a child process with the writer's hooks set; returns how the child ended (its wait status).
int InChild(TslMapWriterHooks hooks, const std::function<bool()>& body)
{
    // Forking keeps the SIGKILL and the changed hooks out of the test process. The child leaves by
    // _exit so it skips the exit handlers and buffered output it copied from the parent.
    const pid_t child = fork();
    if (child == 0) {
        g_TslMapWriterHooks = hooks;
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Set by the parent before each fork; the child reads its inherited copy in KillAtStage.
TslMapWriterStage g_killAt;

void KillAtStage(TslMapWriterStage stage)
{
    // SIGKILL cannot be caught, so the writer gets no chance to clean up, which is what a crash at
    // this stage looks like.
    if (stage == g_killAt) raise(SIGKILL);
}

// Creates folders under base so that base + "/" + leaf is exactly length bytes long; returns that path.
std::string PathOfLength(const std::filesystem::path& base, const std::string& leaf, size_t length)
{
    std::filesystem::create_directories(base);
    std::string folder = base.string();
    while (true) {
        // Bytes still free for the next folder name, keeping one separator before it and one
        // before the leaf. Example: a 20-byte folder, a 5-byte leaf and length 4095 give room
        // 4068, so a 200-byte part is added.
        const size_t room = length - folder.size() - leaf.size() - 2;   // two separators
        // Parts above 255 bytes are split into names of at most 200, always leaving room for one
        // more separator and a non-empty name. Example: room 256 gives part 200, then room 55 ends
        // the loop with a 55-byte part.
        const size_t part = room > 255 ? std::min<size_t>(200, room - 2) : room;   // leaves at least 1 byte
        folder += "/" + std::string(part, 'd');
        // An existing folder is accepted.
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + folder);
        if (part == room) break;
    }
    return folder + "/" + leaf;
}

}  // namespace

TEST(TslMapWriter, WritesEveryRecordScrambledInFileOrder)
{
    TempFolder folder;
    OwnedMap map = MapBuilder().Size(2, 1).Add(1, 0, fixture::MeshObject(3, {1, 2, 3})).Texture("t.bmp").Build();
    const std::string path = fixture::WriteMap(*map.get(), folder, "two.tsl");
    const std::vector<uint8_t> file = fixture::ReadBytes(path);
    const size_t tables = sizeof(TslTextureEntry);
    // Header, one texture entry, two 12-byte cells and one object, with no padding or trailing
    // bytes.
    ASSERT_EQ(file.size(), HeaderSize + tables + 12 + 12 + ObjectSize);

    const std::vector<uint8_t> plain = MapBytes::FromFile(path).Plain();
    EXPECT_EQ(plain, MapContent(*map.get()));
    // The plain file starts with 'T', so its first stored byte is that letter combined with the
    // first key byte.
    EXPECT_EQ(file[0], 'T' ^ static_cast<uint8_t>(TslMapKey[0]));       // every byte scrambled
    const size_t secondCell = HeaderSize + tables + 12;
    // A cell's object count sits at offset 8, and its objects follow straight after the 12-byte
    // cell.
    EXPECT_EQ(plain[secondCell + 8], 1);                                  // the second cell's count ...
    EXPECT_EQ(std::memcmp(&plain[secondCell + 12], &map.Cell(1, 0).objects[0], ObjectSize), 0);   // ... its object

    TslMap fresh;
    Tsl_Func_ObjectInit(&fresh);
    // A freshly initialised map has no tables or cells, so only the header is written.
    EXPECT_EQ(fixture::ReadBytes(fixture::WriteMap(fresh, folder, "default.tsl")).size(), HeaderSize);
}

TEST(TslMapWriter, RewritingAReadFileChangesOnlyTheVersionAndThePointerSlots)
{
    TempFolder folder;
    MapBytes original = MapBytes::FromFile(MapBuilder().Size(2, 2).Add(1, 1, fixture::FloorQuad(0))
                                               .Header([](TslMapHeader& h) { h.reserved464[5] = 9; })
                                               .Write(folder, "a.tsl"));
    original.SetBytes(4, "0.99");
    // Cells are stored row by row, so (1, 1) of a 2 x 2 map is the fourth.
    const size_t cells[] = {HeaderSize, HeaderSize + 12, HeaderSize + 24, HeaderSize + 36};   // (1, 1) is last
    for (size_t cell : cells) {
        // Bytes 0 to 3 of a cell must survive the rewrite, bytes 4 to 7 are cleared, and bytes 10
        // and 11 survive too.
        original.SetBytes(cell, "\x01\x02\x03\x04\xAA\xBB\xCC\xDD");      // reserved bytes, then the pointer slot
        original.SetBytes(cell + 10, "\x05\x06");
    }
    OwnedMap map;
    ASSERT_EQ(Tsl_Func_Load(map.get(), original.Write(folder, "b.tsl").c_str(), ""), 0);
    EXPECT_EQ(std::string(map->header.version, 4), "0.99");

    // The only expected differences are the version, stamped "1.00", and each cell's pointer slot;
    // the header's reserved byte set above is kept.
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
        // An 8 x 8 map of quads is larger than 4096 bytes, so the write cannot finish.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(TslMapWriter_Save(map.get(), target.c_str()));
    }
    EXPECT_EQ(fixture::ReadBytes(target), std::vector<uint8_t>(previous.begin(), previous.end()));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"map.tsl"});   // no temporary file left

    // A count above zero without its array: nothing is written.
    OwnedMap broken = MapBuilder().Size(1, 1).Build();
    // A count with no array behind it; it is set back to 0 afterwards, before the map goes out of
    // scope.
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

    // Changes the working folder so the relative name below resolves inside the temporary folder.
    fixture::CurrentFolder here(folder.Path());
    // Backslashes and a different case must lead to the existing Maps/Field.tsl rather than create
    // a second file.
    ASSERT_TRUE(TslMapWriter_Save(map.get(), "maps\\FIELD.TSL"));      // a Windows-style name of the same file
    EXPECT_EQ(MapBytes::FromFile(target).Plain(), MapContent(*map.get()));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The replaced file keeps 0640 instead of taking the mode a new file would get.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(folder.Path() / "Maps"), std::vector<std::string>{"Field.tsl"});
}

TEST(TslMapWriter, SavesUnderTheLongestNamesTheFolderTakes)
{
    TempFolder folder;
    // 251 + 4 bytes.
    const std::string name = std::string(251, 'n') + ".tsl";          // 255 bytes: the longest a name may be
    OwnedMap map = MapBuilder().UserCode("long").Build();
    ASSERT_TRUE(TslMapWriter_Save(map.get(), folder.File(name).c_str()));
    EXPECT_EQ(MapBytes::FromFile(folder.File(name)).Plain(), MapContent(*map.get()));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{name});
}

TEST(TslMapWriter, AKilledSaveLeavesTheOldMapAndOneStagingFileThatTheNextSaveClears)
{
    const struct {
        const char* what;
        // Given to the writer as the hooks' namedTemporary. An unnamed staging file leaves nothing
        // when killed while writing. Once linked, or when named from the start, it stays as
        // ".Field.tsl.saving".
        bool namedWhileKilled;
        TslMapWriterStage killedAt;
        bool namedAfter;
        bool stagingLeft;
    } cases[] = {
        {"unnamed file, killed while writing", false, TslMapWriterStage::Writing, false, false},
        {"unnamed file, killed once linked", false, TslMapWriterStage::Linked, false, true},
        {"unnamed file, killed once linked, then a named save", false, TslMapWriterStage::Linked, true, true},
        {"named file, killed while writing", true, TslMapWriterStage::Writing, true, true},
        {"named file, killed while writing, then an unnamed save", true, TslMapWriterStage::Writing, false, true},
    };
    OwnedMap oldMap = MapBuilder().Size(3, 2).Add(1, 1, fixture::FloorQuad(0)).Build();
    OwnedMap newMap = LargeMap(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string target = fixture::WriteMap(*oldMap.get(), folder, "Field.tsl");
        const std::vector<uint8_t> oldBytes = fixture::ReadBytes(target);
        g_killAt = c.killedAt;
        // Three kills in a row must still leave at most one staging file, not one per attempt.
        for (int kill = 0; kill < 3; ++kill) {
            const int status = InChild({KillAtStage, c.namedWhileKilled},
                                       [&] { return TslMapWriter_Save(newMap.get(), target.c_str()); });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save did not reach the stage";
            EXPECT_EQ(fixture::ReadBytes(target), oldBytes);
            const std::vector<std::string> expected =
                c.stagingLeft ? std::vector<std::string>{".Field.tsl.saving", "Field.tsl"}
                              : std::vector<std::string>{"Field.tsl"};
            EXPECT_EQ(FilesIn(folder.Path()), expected);
        }
        // The next save, in either mode, has to clear the leftover staging file.
        g_TslMapWriterHooks.namedTemporary = c.namedAfter;
        EXPECT_TRUE(TslMapWriter_Save(newMap.get(), target.c_str()));
        g_TslMapWriterHooks = {};
        EXPECT_EQ(MapBytes::FromFile(target).Plain(), MapContent(*newMap.get()));
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"Field.tsl"});
    }
}

TEST(TslMapWriter, TwoProgramsSavingOneTargetLeaveOneWholeMap)
{
    OwnedMap maps[2] = {LargeMap(0), LargeMap(1)};
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named staging file" : "unnamed file");
        TempFolder folder;
        std::vector<uint8_t> whole[2];
        for (int i = 0; i < 2; ++i)
            whole[i] = fixture::ReadBytes(fixture::WriteMap(*maps[i].get(), folder, "whole" + std::to_string(i)));
        const std::string target = folder.File("Field.tsl");
        fixture::WriteBytes(target, whole[0]);

        pid_t savers[2];
        for (int i = 0; i < 2; ++i) {
            savers[i] = fork();
            if (savers[i] == 0) {
                g_TslMapWriterHooks.namedTemporary = named;
                bool ok = true;
                // The call comes before "&& ok" so every round runs even after one fails.
                for (int round = 0; round < 8; ++round) ok = TslMapWriter_Save(maps[i].get(), target.c_str()) && ok;
                _exit(ok ? 0 : 1);
            }
        }
        // Whenever the target is read meanwhile, it is one of the two maps.
        int running = 2, reads = 0, mixed = 0;
        // The parent keeps reading the target until both children have exited. Any read that
        // matches neither whole map counts as mixed.
        while (running > 0) {
            const std::vector<uint8_t> now = fixture::ReadBytes(target);
            ++reads;
            if (now != whole[0] && now != whole[1]) ++mixed;
            for (pid_t& saver : savers) {
                int status = 0;
                // WNOHANG lets the reads go on. A finished saver is set to 0 so it is not waited
                // for twice.
                if (saver > 0 && waitpid(saver, &status, WNOHANG) == saver) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                    saver = 0, --running;
                }
            }
        }
        EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
        const std::vector<uint8_t> last = fixture::ReadBytes(target);
        EXPECT_TRUE(last == whole[0] || last == whole[1]);
        // whole0 and whole1 are the reference copies written above.
        EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"Field.tsl", "whole0", "whole1"}));
    }
}

TEST(TslMapWriter, SavesTargetsAtThePathLengthLimitAndThroughLinks)
{
    TempFolder folder;
    const std::string longLeaf = std::string(251, 'n') + ".tsl";
    // PATH_MAX - 1 leaves room for the terminating zero.
    const std::string shortTarget = PathOfLength(folder.Path() / "a", "m.tsl", PATH_MAX - 1);
    const std::string longTarget = PathOfLength(folder.Path() / "b", longLeaf, PATH_MAX - 1);
    const std::string linkToDeep = folder.File("deep-link.tsl");
    ASSERT_EQ(symlink(shortTarget.c_str(), linkToDeep.c_str()), 0);
    // A chain of relative links: maps/Field.tsl -> ../real/Field.tsl -> Real.tsl.
    const std::string real = folder.Write("real/Real.tsl", std::string("old"));
    std::filesystem::create_directories(folder.Path() / "maps");
    ASSERT_EQ(symlink("Real.tsl", folder.File("real/Field.tsl").c_str()), 0);
    ASSERT_EQ(symlink("../real/Field.tsl", folder.File("maps/Field.tsl").c_str()), 0);

    const struct {
        const char* what;
        std::string path;     // saved to
        std::string written;  // the file that gets the bytes
    } cases[] = {
        {"a short name at the limit", shortTarget, shortTarget},
        {"the longest name at the limit", longTarget, longTarget},
        {"a link to a file at the limit", linkToDeep, shortTarget},
        {"a chain of relative links", folder.File("maps/Field.tsl"), real},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Creates or empties the file that should receive the bytes, so each link in the cases
        // below leads to an existing file.
        const int fd = open(c.written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);   // the target can be written
        ASSERT_GE(fd, 0);
        close(fd);
        OwnedMap map = MapBuilder().UserCode(c.what).Build();
        ASSERT_TRUE(TslMapWriter_Save(map.get(), c.path.c_str()));
        EXPECT_EQ(MapBytes::FromFile(c.written).Plain(), MapContent(*map.get()));
    }
    // Only folders and .tsl files may remain, so no staging file was left anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
        EXPECT_TRUE(entry.is_directory() || entry.path().extension() == ".tsl") << "left behind: " << entry.path();
    // The links themselves stay links: the writer replaced the files they lead to.
    EXPECT_TRUE(std::filesystem::is_symlink(linkToDeep));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("maps/Field.tsl")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("real/Field.tsl")));
}
