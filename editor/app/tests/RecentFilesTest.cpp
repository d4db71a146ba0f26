// The recent files: their order, the settings values written and read, and the recent-file command's start, in a
// settings folder of the test's own.

#include "Globals.h"
#include "RecentFiles.h"

#include "UtilityHelper.h"

#include "Environment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Each test gets its own temporary folder, and XDG_CONFIG_HOME points at its config subfolder, so
// the values written through the registry calls land in a settings file under it. The shared
// globals also start zeroed.
class RecentFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The recent list, current path and open path are globals shared by every test; zeroing
        // them keeps one test's entries out of the next.
        std::memset(g_RecentFiles, 0, sizeof g_RecentFiles);
        std::memset(g_FilePath, 0, sizeof g_FilePath);
        std::memset(g_OpenPath, 0, sizeof g_OpenPath);
    }
    // Removing this file makes the settings key vanish, and overwriting it damages the store.
    fs::path SettingsFile() const { return temp_.Path() / "config" / "tessaly" / "settings.ini"; }

    // Copies each global entry as a string up to its first NUL, so an unused entry reads as empty.
    static Strings List()
    {
        Strings list;
        for (const auto& entry : g_RecentFiles) list.emplace_back(entry);
        return list;
    }
    // The five stored values as the editor reads them; "<missing>" for one that cannot be read.
    static Strings Stored()
    {
        HKEY key = nullptr;
        // If the key is missing, this returns an empty vector, which never equals a five-entry
        // expectation, so such a comparison fails.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Editor::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        Strings values;
        for (int i = 0; i < 5; ++i) {
            char buffer[1024];
            // size is both input and output: a value that needs more than 1024 bytes with its NUL
            // makes the query fail, and that value is recorded as "<missing>".
            DWORD size = sizeof buffer;
            const std::string name = "Ago_OpenFilne" + std::to_string(i);
            const LONG result =
                RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
            // "<missing>" cannot be confused with an empty stored path.
            values.emplace_back(result == ERROR_SUCCESS ? buffer : "<missing>");
        }
        RegCloseKey(key);
        return values;
    }
    static void Store(const Strings& values)
    {
        HKEY key = nullptr;
        // Creates the key if it is absent, so a case can store values right after removing the
        // settings file.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Editor::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // Writes only as many values as given; with three values, Ago_OpenFilne3 and
        // Ago_OpenFilne4 stay absent, as the "three" start-up case needs.
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string name = "Ago_OpenFilne" + std::to_string(i);
            // The byte count includes the terminating NUL of the REG_SZ data.
            ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(values[i].c_str()),
                                     static_cast<DWORD>(values[i].size() + 1)),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    // Sets the current path first, because PushRecentFile records g_FilePath.
    static void Push(const std::string& path)
    {
        std::strcpy(g_FilePath, path.c_str());
        PushRecentFile();
    }

    // temp_ is declared before config_ and so is built first, which matters because config_ reads
    // its path.
    fixture::TempFolder temp_;
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", (temp_.Path() / "config").string()};
};

// The sixth push drops /m/A.tsl, the oldest. A later push of a listed path moves it to the front,
// and only the entries that were above it shift down by one.
TEST_F(RecentFiles, TheNewestFileComesFirstAndTheOldestGoes)
{
    for (const char* path : {"/m/A.tsl", "/m/B.tsl", "/m/C.tsl", "/m/D.tsl", "/m/E.tsl", "/m/F.tsl"}) Push(path);
    const Strings saved = {"/m/F.tsl", "/m/E.tsl", "/m/D.tsl", "/m/C.tsl", "/m/B.tsl"};
    EXPECT_EQ(List(), saved);
    EXPECT_EQ(Stored(), saved);

    const struct {
        const char* path;
        Strings expected;
    } cases[] = {
        {"/m/C.tsl", {"/m/C.tsl", "/m/F.tsl", "/m/E.tsl", "/m/D.tsl", "/m/B.tsl"}}, // entry 3 moves up
        {"/m/F.tsl", {"/m/F.tsl", "/m/C.tsl", "/m/E.tsl", "/m/D.tsl", "/m/B.tsl"}}, // entry 1
        {"/m/E.tsl", {"/m/E.tsl", "/m/F.tsl", "/m/C.tsl", "/m/D.tsl", "/m/B.tsl"}}, // entry 2
        {"/m/B.tsl", {"/m/B.tsl", "/m/E.tsl", "/m/F.tsl", "/m/C.tsl", "/m/D.tsl"}}, // entry 4
        {"/m/b.tsl", {"/m/b.tsl", "/m/B.tsl", "/m/E.tsl", "/m/F.tsl", "/m/C.tsl"}}, // another case: a new entry
    };
    // The match is case-sensitive: /m/b.tsl counts as new, so /m/D.tsl, the last entry, falls off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Push(c.path);
        EXPECT_EQ(List(), c.expected);
        EXPECT_EQ(Stored(), c.expected);
    }
}

// After value 0 is changed outside the editor, pushing the first entry again leaves the store
// untouched, while memory still holds /m/A.tsl.
TEST_F(RecentFiles, TheFirstEntryAgainWritesNothing)
{
    Push("/m/A.tsl");
    Store({"/m/changed elsewhere.tsl"});
    Push("/m/A.tsl");
    EXPECT_EQ(List(), (Strings{"/m/A.tsl", "", "", "", ""}));
    EXPECT_EQ(Stored()[0], "/m/changed elsewhere.tsl");
}

// Once the settings file is removed, the next push recreates the key and writes all five values,
// so /m/A.tsl comes back as well.
TEST_F(RecentFiles, APushIntoAKeyMadeAgainWritesTheList)
{
    Push("/m/A.tsl");
    fs::remove(SettingsFile()); // the key is gone while the editor runs
    Push("/m/B.tsl");
    EXPECT_EQ(Stored(), (Strings{"/m/B.tsl", "/m/A.tsl", "", "", ""}));
}

// A plain file named config blocks the settings folder, so the write fails; the push still updates
// memory and leaves g_Utility.regKey null.
TEST_F(RecentFiles, AStoreThatCannotBeWrittenKeepsTheListInMemory)
{
    temp_.Write("config", "a file where the settings folder should be");
    Push("/m/A.tsl");
    EXPECT_EQ(List(), (Strings{"/m/A.tsl", "", "", "", ""}));
    EXPECT_EQ(g_Utility.regKey, nullptr);
}

// With no settings file, start-up clears the list, "stale" included, writes five empty values and
// leaves g_Utility.regKey null.
TEST_F(RecentFiles, TheFirstStartWritesFiveEmptyValues)
{
    std::strcpy(g_RecentFiles[2], "stale");
    EXPECT_EQ(ReadRecentFiles(), ERROR_SUCCESS);
    EXPECT_EQ(List(), Strings(5, ""));
    EXPECT_EQ(Stored(), Strings(5, ""));
    EXPECT_EQ(g_Utility.regKey, nullptr);
}

// Reading stops at the first value that cannot be read and leaves the later entries empty. A
// 1024-byte value, one more than an entry holds with its NUL, ends the read after entry 0 even
// though values 2 to 4 exist.
TEST_F(RecentFiles, StartUpReadsUntilAValueCannotBeRead)
{
    const std::string map = "C:\\\x92\x6E\x90\x7D\\\x95\x5C.tsl"; // C:\地図\表.tsl in CP932
    const struct {
        const char* what;
        Strings stored;
        Strings expected;
    } cases[] = {
        {"all five", {"/a", "/b", map, "/d", "/e"}, {"/a", "/b", map, "/d", "/e"}},
        {"three", {"/a", "/b", "/c"}, {"/a", "/b", "/c", "", ""}},
        {"too long for its buffer", {"/a", std::string(1024, 'x'), "/c", "/d", "/e"}, {"/a", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no settings file, so no value from the previous case remains.
        fs::remove(SettingsFile());
        Store(c.stored);
        EXPECT_EQ(ReadRecentFiles(), ERROR_SUCCESS);
        EXPECT_EQ(List(), c.expected);
    }
}

// The value line cannot be parsed, yet start-up succeeds, reports "damaged" on stderr and rewrites
// five empty values.
TEST_F(RecentFiles, ADamagedStoreStartsWithoutRecentFiles)
{
    temp_.Write("config/tessaly/settings.ini",
                "[HKEY_CURRENT_USER\\Software\\Orvane\\Tessaly]\n\"Ago_OpenFilne0\" = \x01\x02 \"");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadRecentFiles(), ERROR_SUCCESS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    EXPECT_EQ(List(), Strings(5, ""));
    EXPECT_EQ(Stored(), Strings(5, ""));
}

// A write failure during a push only keeps the list in memory, but failing to open the store at
// start-up returns an error; the list is cleared either way.
TEST_F(RecentFiles, AStoreThatCannotBeOpenedIsReportedAtStartUp)
{
    temp_.Write("config", "a file where the settings folder should be");
    std::strcpy(g_RecentFiles[0], "stale");
    EXPECT_NE(ReadRecentFiles(), ERROR_SUCCESS);
    EXPECT_EQ(List(), Strings(5, ""));
    EXPECT_EQ(g_Utility.regKey, nullptr);
}

// SelectRecentFile(i) copies entry i into g_OpenPath and enters the entry's folder part. It
// returns false for an empty or out-of-range index.
TEST_F(RecentFiles, TheRecentFileCommandTakesTheEntryAndEntersItsFolder)
{
    const fs::path maps = temp_.Path() / "maps";
    fs::create_directories(maps);
    const fs::path start = temp_.Path();
    fixture::CurrentFolder current(start);
    const std::string entry = maps.string() + "/field.tsl";
    Push(entry);
    // After both pushes, entry 0 is the bare name and entry 1 is the full path.
    Push("field.tsl");

    EXPECT_TRUE(SelectRecentFile(1));
    EXPECT_EQ(std::string(g_OpenPath), entry);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), maps));

    EXPECT_TRUE(SelectRecentFile(0)); // no folder part: the folder stays
    EXPECT_STREQ(g_OpenPath, "field.tsl");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), maps));

    // Entries 2 and 4 are empty, while 5 and -1 lie outside the list; each call fails and leaves
    // g_OpenPath as the last selection.
    for (const int index : {2, 4, 5, -1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(SelectRecentFile(index)); // beyond the list
        EXPECT_STREQ(g_OpenPath, "field.tsl");
    }
}

} // namespace
