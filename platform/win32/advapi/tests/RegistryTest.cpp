/*
 * Tests the registry calls the editor makes, against a settings file in a per-test temporary
 * folder that XDG_CONFIG_HOME points at. Keys are created or opened with RegCreateKeyExA and
 * RegOpenKeyExA, and values are written and read with RegSetValueExA and RegQueryValueExA. Each
 * test checks both the returned codes and the file's text. Other tests change the file from
 * outside, by removing it, rewriting it in place, resetting its time stamp, damaging it, or
 * putting a folder, FIFO or plain file in its way. They then check how the next call reacts.
 */
#include "Environment.h"
#include "Fifo.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the bytes of a u8 literal as a std::string, so the file's UTF-8 text can be searched with
// std::string::find.
std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// The same path appears, with this spelling, as the section header the first test looks for in the
// file.
constexpr char kEditorKey[] = "Software\\Orvane\\Tessaly";
constexpr REGSAM kWriteAndQuery = KEY_WRITE | KEY_QUERY_VALUE; // what the editor asks with mode "w"

// Each test gets its own empty config folder.
class Registry : public ::testing::Test {
  protected:
    // The path the registry calls are expected to use once config_ has pointed XDG_CONFIG_HOME at
    // temp_.
    fs::path SettingsFile() const { return temp_.Path() / "tessaly" / "settings.ini"; }
    std::string SettingsText() const
    {
        // Binary mode, so line ends and every byte value come back unchanged.
        std::ifstream in(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Another program's change of one value's text to another of the same length, made in the file itself (which
    // keeps its inode and size).
    void RewriteInPlace(const std::string& from, const std::string& to) const
    {
        std::string text = SettingsText();
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        // Equal lengths keep the file size, which the time-stamp test needs so that only the bytes
        // differ.
        ASSERT_EQ(from.size(), to.size());
        text.replace(at, from.size(), to);
        // Truncating and writing the same path keeps the existing file, and so its inode, rather
        // than making a new one.
        std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << text;
    }
    void SetModified(const timespec& when) const
    {
        // utimensat takes the access time then the modification time; both get the same value.
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, SettingsFile().c_str(), times, 0), 0);
    }
    struct stat Stat() const
    {
        // EXPECT rather than ASSERT, since ASSERT cannot return a value; on failure the zeroed
        // struct is returned.
        struct stat st {};
        EXPECT_EQ(::stat(SettingsFile().c_str(), &st), 0);
        return st;
    }

    // Declared before config_ because members are built in declaration order: the folder must
    // exist before its path goes into the environment.
    fixture::TempFolder temp_;
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", temp_.Path().string()};
};

// Creates or opens a subkey of HKEY_CURRENT_USER; disposition tells which. A failed call is
// recorded but the test goes on with whatever key came back.
HKEY Create(const char* subKey, DWORD& disposition, REGSAM access = kWriteAndQuery, DWORD options = 0)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, options, access, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    return key;
}

LSTATUS SetText(HKEY key, const char* name, const std::string& text)
{
    // The size counts the terminating zero, so "abcdef" is stored as 7 bytes and "" as 1.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// The value's bytes as the editor reads them: a 1024-byte buffer, type not asked.
std::string Query(HKEY key, const char* name, LSTATUS expected = ERROR_SUCCESS)
{
    char buffer[1024];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), expected);
    // On success, size is the number of bytes stored, terminator included; on an expected failure
    // an empty string is returned whatever the buffer holds.
    return expected == ERROR_SUCCESS ? std::string(buffer, size) : std::string();
}

TEST_F(Registry, FirstStartCreatesTheKeyAndTheNextStartOpensItWithItsValues)
{
    const std::string japanese = "C:\\地図\\表ソ①.tsl"; // 表 and ソ end in 0x5C; ① is a CP932 addition
    const std::string unmapped = "\xED\x40\x81";        // NEC-selected form that converts back as another; lone lead

    DWORD disposition = 0;
    HKEY key = Create(kEditorKey, disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    ASSERT_TRUE(fs::exists(SettingsFile()));
    // Masking with perms::all drops the set-id and sticky bits, leaving only read and write for
    // the owner to compare.
    EXPECT_EQ(fs::status(SettingsFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SetText(key, "Ago_OpenFilne0", japanese), ERROR_SUCCESS);
    // An empty text still stores its terminator, one byte.
    EXPECT_EQ(SetText(key, "Ago_OpenFilne1", ""), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "Ago_OpenFilne2", unmapped), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    key = Create("SOFTWARE\\orvane\\TESSALY", disposition); // names ignore ASCII case
    EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
    // The query gives back exactly the bytes SetText stored, terminator included.
    EXPECT_EQ(Query(key, "Ago_OpenFilne0"), japanese + '\0');
    EXPECT_EQ(Query(key, "ago_openfilne1"), std::string(1, '\0')); // an empty text is its terminator
    EXPECT_EQ(Query(key, "Ago_OpenFilne2"), unmapped + '\0');
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The file reads as text: convertible characters in UTF-8, the rest as %XX.
    const std::string text = SettingsText();
    // The section keeps the spelling given at creation, even though the key was reopened in
    // another case.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orvane\\Tessaly]\n"), std::string::npos) << text;
    // The raw u8 string keeps single backslashes, as the file writes them; bytes with a UTF-8 form
    // appear as UTF-8.
    EXPECT_NE(text.find(U8(u8R"("Ago_OpenFilne0" = REG_SZ "C:\地図\表ソ①.tsl")")), std::string::npos) << text;
    // The unmapped bytes appear only as %XX escapes, one per byte.
    EXPECT_NE(text.find(R"("Ago_OpenFilne2" = REG_SZ "%ED%40%81")"), std::string::npos) << text;

    HKEY parent = nullptr;
    // The middle key was never created by name, yet it opens: creating a key makes its parents
    // reachable.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvane", 0, KEY_READ, &parent), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
    HKEY root = nullptr; // the root key itself, opened again: always there
    // An empty subkey name opens HKEY_CURRENT_USER itself, and values can be set and read there.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
    EXPECT_EQ(SetText(root, "top", "level"), ERROR_SUCCESS);
    EXPECT_EQ(Query(root, "top"), std::string("level\0", 6));
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    // Seeded with a non-null value, so the check below proves that the failed open writes nullptr.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\Other", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(Registry, QueriesAlwaysLeaveATerminatedBufferAndSayWhatTheyNeed)
{
    DWORD disposition = 0;
    HKEY key = Create(kEditorKey, disposition);
    ASSERT_EQ(SetText(key, "text", "abcdef"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "bytes", 0, REG_BINARY, reinterpret_cast<const BYTE*>("xyz"), 3), ERROR_SUCCESS);

    // Each case starts from a 16-byte buffer filled with '#'. On ERROR_MORE_DATA the size reports
    // the full need, and the first byte is zeroed if there is room for it; with size 0 nothing is
    // written, so '#' stays. REG_BINARY data gets one added zero, so "xyz" needs 4 bytes, not 3. A
    // missing value leaves the size as it was.
    const struct {
        const char* what;
        const char* name;
        DWORD bufferSize;
        LSTATUS result;
        std::string contents; // the buffer's bytes up to the size reported (on success) or its first byte
        DWORD size;
    } cases[] = {
        {"text that fits exactly", "text", 7, ERROR_SUCCESS, std::string("abcdef\0", 7), 7},
        {"text one byte short", "text", 6, ERROR_MORE_DATA, std::string(1, '\0'), 7},
        {"no room at all", "text", 0, ERROR_MORE_DATA, "#", 7},
        {"bytes get a terminator added", "bytes", 4, ERROR_SUCCESS, std::string("xyz\0", 4), 4},
        {"bytes without room for it", "bytes", 3, ERROR_MORE_DATA, std::string(1, '\0'), 4},
        {"a missing value", "none", 16, ERROR_FILE_NOT_FOUND, "#", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        DWORD size = c.bufferSize;
        // An impossible type, so the check below proves that the call writes it.
        DWORD type = 99;
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), c.result);
        EXPECT_EQ(size, c.size);
        // After a failure only the first byte is compared; it shows whether the call zeroed the
        // buffer or left it alone.
        EXPECT_EQ(std::string(buffer, c.result == ERROR_SUCCESS ? size : 1), c.contents);
        // A missing value reports no type, so the type is not checked.
        if (c.result != ERROR_FILE_NOT_FOUND) {
            EXPECT_EQ(type, DWORD(std::strcmp(c.name, "text") ? REG_BINARY : REG_SZ));
        }
    }
    DWORD size = 0;
    // A null buffer asks only for the size: 6 characters plus the terminator, with ERROR_SUCCESS
    // rather than ERROR_MORE_DATA.
    EXPECT_EQ(RegQueryValueExA(key, "text", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, AccessRightsHandlesAndNamesAreChecked)
{
    DWORD disposition = 0;
    // Created and closed at once, so the two opens below find an existing key.
    RegCloseKey(Create(kEditorKey, disposition));
    HKEY writeOnly = nullptr, readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(SetText(writeOnly, "v", "written"), ERROR_SUCCESS);
    // KEY_WRITE lacks KEY_QUERY_VALUE, so reading through this handle is refused.
    Query(writeOnly, "v", ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetText(readOnly, "v", "refused"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Query(readOnly, "v"), std::string("written\0", 8));

    HKEY sub = nullptr; // a key opened below an open key
    // A subkey can be created below a key opened only for reading; the parent's rights do not
    // limit this.
    EXPECT_EQ(RegCreateKeyExA(readOnly, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    // Opened by its full path in another case, which shows the child sits under the parent's path.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\Tessaly\\sub", 0, KEY_READ, &sub), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);

    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_SUCCESS);
    // A second close of the same handle is refused, and so is any later use of it.
    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(writeOnly, "v", "closed"), ERROR_INVALID_HANDLE);
    // A leading backslash, an empty part between two backslashes, a trailing backslash, and a name
    // ending in the byte \x81 are each refused, and the key stays null.
    for (const char* bad : {"\\Software", "Software\\\\Orvane", "Software\\", "Soft\x81"}) {
        SCOPED_TRACE(bad);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, bad, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_BAD_PATHNAME);
        EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    // The refused write never reached the file.
    EXPECT_EQ(SettingsText().find("refused"), std::string::npos);
}

TEST_F(Registry, AVolatileKeyLivesInTheProgramOnly)
{
    DWORD disposition = 0;
    // REG_OPTION_VOLATILE keeps the key and its values in the running program and out of the file.
    HKEY key = Create("Software\\Orvane\\VolatileProbe", disposition, kWriteAndQuery, REG_OPTION_VOLATILE);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    EXPECT_EQ(SetText(key, "kept", "in memory"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Reopening without the option still finds the key and its value in memory.
    key = Create("Software\\Orvane\\VolatileProbe", disposition);
    EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
    EXPECT_EQ(Query(key, "kept"), std::string("in memory\0", 10));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(SettingsText().find("VolatileProbe"), std::string::npos);
}

TEST_F(Registry, AKeyRemovedFromTheFileWhileOpenIsReportedAndCreatedAgain)
{
    DWORD disposition = 0;
    HKEY key = Create(kEditorKey, disposition);
    // Removing the file while the handle is open makes the key count as deleted. Later calls on
    // that handle fail with ERROR_KEY_DELETED, closing still succeeds, and the next create makes
    // the key anew.
    fs::remove(SettingsFile());
    EXPECT_EQ(SetText(key, "Ago_OpenFilne0", "lost"), ERROR_KEY_DELETED);
    Query(key, "Ago_OpenFilne0", ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    key = Create(kEditorKey, disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, AChangeOfTheFileOnDiskIsReadAgain)
{
    // The expected query result: the map path with its stored terminator.
    const auto value = [](const char* map) { return "C:\\maps\\" + std::string(map) + ".tsl" + '\0'; };
    DWORD disposition = 0;
    HKEY key = Create(kEditorKey, disposition);
    ASSERT_EQ(SetText(key, "Ago_OpenFilne0", "C:\\maps\\a.tsl"), ERROR_SUCCESS);
    // A fixed time far before the test runs, so any fresh write gets a different stamp.
    const timespec longAgo = {946684800, 0};
    SetModified(longAgo);
    EXPECT_EQ(Query(key, "Ago_OpenFilne0"), value("a"));

    // A file last changed long ago: its new time stamp tells.
    RewriteInPlace("a.tsl", "b.tsl");
    // One second after the stamp seen at the last read, so the time alone signals the change.
    SetModified({longAgo.tv_sec + 1, 0});
    EXPECT_EQ(Query(key, "Ago_OpenFilne0"), value("b"));

    // A file changed just now, then again within the same time stamp: only its bytes tell.
    RewriteInPlace("b.tsl", "c.tsl");
    // The rewrite leaves a current time stamp, which differs from the old one seen before.
    EXPECT_EQ(Query(key, "Ago_OpenFilne0"), value("c"));
    const struct stat before = Stat();
    RewriteInPlace("c.tsl", "d.tsl");
    // Putting back the exact stamp from before makes inode, size and time all match the last read;
    // only the bytes differ, and the query must still see "d".
    SetModified(before.st_mtim);
    const struct stat after = Stat();
    // These guard the test itself: a new inode or a new size would let the change be seen without
    // comparing bytes.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(Query(key, "Ago_OpenFilne0"), value("d"));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, ADamagedFileIsSetAsideWithAMessageAndTheSettingsStartAnew)
{
    const std::string header = "[HKEY_CURRENT_USER\\Software\\Orvane\\Tessaly]\n";
    // Each case writes bad text. Creating the key must then move the file to settings.ini.damaged,
    // report its path and reason on stderr, and start a fresh file (REG_CREATED_NEW_KEY). "too
    // large" exceeds the limit because its comment line alone is 2^20 + 3 bytes.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a stray line", header + "Ago_OpenFilne0=C:\\a.tsl\n", "line 2: not a key and not a value"},
        {"a value before any key", "\"v\" = REG_SZ \"x\"\n" + header, "line 1: a value before the first key"},
        {"a bad escape", header + "\"v\" = REG_SZ \"%4\"\n", "line 2: a text with a bad %XX"},
        {"a character outside CP932", header + "\"v\" = REG_SZ \"\xF0\x9F\x98\x80\"\n", "line 2: a text with"},
        {"a bad key name", "[HKEY_CURRENT_USER\\\\Software]\n", "line 1: a bad key name"},
        {"too large", header + "# " + std::string(1 << 20, 'x') + "\n", "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::WriteBytes(SettingsFile(), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        const fs::path aside = SettingsFile().string() + ".damaged";

        // Captured around the create, which is when the file is read.
        testing::internal::CaptureStderr();
        DWORD disposition = 0;
        HKEY key = Create(kEditorKey, disposition);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
        EXPECT_NE(message.find("the settings file " + SettingsFile().string() + " is damaged (" + c.reason),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("moved to " + aside.string()), std::string::npos) << message;
        EXPECT_EQ(fixture::ReadBytes(aside.string()), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        // Removed so that the next case finds the aside name free and unnumbered.
        fs::remove(aside);
    }

    // A second damaged file does not replace the first one set aside.
    fixture::WriteBytes(SettingsFile(), {'?', '\n'});
    // With .damaged already taken, the new damaged file goes to .damaged.2 and the first one is
    // kept.
    fixture::WriteBytes(SettingsFile().string() + ".damaged", {'1'});
    testing::internal::CaptureStderr();
    DWORD disposition = 0;
    RegCloseKey(Create(kEditorKey, disposition));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fixture::ReadBytes(SettingsFile().string() + ".damaged"), std::vector<uint8_t>{'1'});
    EXPECT_EQ(fixture::ReadBytes(SettingsFile().string() + ".damaged.2"), (std::vector<uint8_t>{'?', '\n'}));
}

TEST_F(Registry, AFileThatCannotBeReadOrWrittenFailsTheCallAndIsLeftAlone)
{
    HKEY key = nullptr;
    // create_directories turns the file's own path into a folder.
    fs::create_directories(SettingsFile()); // a folder where the file should be: cannot be read
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, nullptr, 0, kWriteAndQuery, nullptr, &key, nullptr),
              ERROR_CANTREAD);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    // An unreadable file is not counted as damaged: it stays where it is, and nothing is set
    // aside.
    EXPECT_TRUE(fs::is_directory(SettingsFile()));
    EXPECT_FALSE(fs::exists(SettingsFile().string() + ".damaged"));

    fs::remove(SettingsFile());
    { // a FIFO, whose opening would wait for a writer: refused at once
        fixture::Fifo fifo(SettingsFile(), 5000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, KEY_READ, &key), ERROR_CANTREAD);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read: not a regular file"), std::string::npos);
        EXPECT_FALSE(fifo.ReaderWaited());
        // The FIFO is left as it was, neither removed nor moved aside.
        EXPECT_TRUE(fs::is_fifo(SettingsFile()));
        EXPECT_FALSE(fs::exists(SettingsFile().string() + ".damaged"));
    }

    // The whole config folder goes, so that its path can be taken by a plain file.
    fs::remove_all(SettingsFile().parent_path());
    fixture::WriteBytes(SettingsFile().parent_path(), {'x'}); // a file where the folder should be: cannot be written
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, nullptr, 0, kWriteAndQuery, nullptr, &key, nullptr),
              ERROR_CANTWRITE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be written"), std::string::npos);
    // A failed create leaves the key null, and the blocking file keeps its one byte.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(fixture::ReadBytes(SettingsFile().parent_path().string()), std::vector<uint8_t>{'x'});
}

} // namespace
