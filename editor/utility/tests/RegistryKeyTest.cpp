// One settings key at a time, in a settings folder of the test's own.

#include "UtilityHelper.h"

#include "Environment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The key most tests open; its last part is the name the creation test looks for in the settings
// text.
constexpr char kKey[] = "Software\\Orvane\\Tessaly";

// Each test gets its own temp folder with XDG_CONFIG_HOME pointed at it, so the keys the helper
// stores land in that folder's tessaly/settings.ini.
class RegistryKey : public ::testing::Test {
  protected:
    // Closes any key a test left open; closing with nothing open is harmless, as the last test
    // shows.
    ~RegistryKey() override { utility.CloseRegKey(); }
    // Reads the whole file as bytes; with no file the stream fails and the result is empty.
    std::string SettingsText() const
    {
        std::ifstream in(temp_.Path() / "tessaly" / "settings.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The value's bytes, or "<code>" for a failed read.
    std::string Read(const char* name)
    {
        // 64 bytes holds every value read through Read; longer values are tried directly with
        // ReadRegValue.
        char buffer[64] = "untouched";
        const LONG result = utility.ReadRegValue(name, buffer, sizeof buffer);
        return result == ERROR_SUCCESS ? std::string(buffer) : "<" + std::to_string(result) + ">";
    }

    fixture::TempFolder temp_;
    // Declared after temp_ so that the folder's path exists when this member is built.
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", temp_.Path().string()};
    // Declared last, so it is built only after the variable is set.
    UtilityHelper utility;
};

// The setup write stores "first", and each writing case writes it back, so every case starts from
// the same value.
TEST_F(RegistryKey, TheModeTextDecidesWhatTheKeyAllows)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "a"), ERROR_SUCCESS);
    ASSERT_EQ(utility.WriteRegString("Ago_OpenFilne0", "first"), ERROR_SUCCESS);
    utility.CloseRegKey();

    const std::string denied = "<" + std::to_string(ERROR_ACCESS_DENIED) + ">";
    // In each case, create picks CreateRegKey or OpenRegKey, writes says whether writing is
    // allowed, and read is what Read then returns; an opened "w" key allows writes but denies
    // reads.
    const struct {
        bool create;
        const char* mode;
        bool writes;
        std::string read;
    } cases[] = {
        {true, "", false, "first"},   {true, "r", false, "first"}, {true, "a", true, "written"},
        {true, "w", true, "written"}, {false, "", false, "first"}, {false, "a", true, "written"},
        {false, "w", true, denied}, // opened for writing only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.create ? "create " : "open ") + c.mode);
        const LONG opened = c.create ? utility.CreateRegKey(HKEY_CURRENT_USER, kKey, c.mode)
                                     : utility.OpenRegKey(HKEY_CURRENT_USER, kKey, c.mode);
        ASSERT_EQ(opened, ERROR_SUCCESS);
        EXPECT_EQ(utility.WriteRegString("Ago_OpenFilne0", "written"), c.writes ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
        EXPECT_EQ(Read("Ago_OpenFilne0"), c.read);
        EXPECT_EQ(utility.WriteRegString("Ago_OpenFilne0", "first"), c.writes ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
        utility.CloseRegKey();
        // CloseRegKey also clears regKey, so the next case starts with no key.
        EXPECT_EQ(utility.regKey, nullptr);
    }
}

// A rejected mode returns -1 without closing the key already open; "W" shows that modes are
// case-sensitive.
TEST_F(RegistryKey, AnUnknownModeOpensNothingAndKeepsTheKeyOpen)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "w"), ERROR_SUCCESS);
    const HKEY open = utility.regKey;
    for (const char* mode : {"x", "W", "-"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, "Software\\Other", mode), -1);
        EXPECT_EQ(utility.OpenRegKey(HKEY_CURRENT_USER, kKey, mode), -1);
        EXPECT_EQ(utility.regKey, open);
    }
    // The rejected create stored no key named Other.
    EXPECT_EQ(SettingsText().find("Other"), std::string::npos);
    // A missing key with a valid mode fails too, and also leaves the earlier key open.
    EXPECT_EQ(utility.OpenRegKey(HKEY_CURRENT_USER, "Software\\Missing", "r"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(utility.regKey, open);
    // The earlier key, opened with "w", still takes writes.
    EXPECT_EQ(utility.WriteRegString("v", "still open"), ERROR_SUCCESS);
}

TEST_F(RegistryKey, CreateReportsANewKeyThenAnExistingOne)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "w"), ERROR_SUCCESS);
    // regDisposition tells a key the call made apart from one that already existed; the new key is
    // stored in the settings file at once.
    EXPECT_EQ(utility.regDisposition, static_cast<uint32_t>(REG_CREATED_NEW_KEY));
    EXPECT_NE(SettingsText().find("Tessaly"), std::string::npos);
    const HKEY first = utility.regKey;

    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "w"), ERROR_SUCCESS);
    EXPECT_EQ(utility.regDisposition, static_cast<uint32_t>(REG_OPENED_EXISTING_KEY));
    // A second create yields a fresh handle rather than reusing the open one.
    EXPECT_NE(utility.regKey, first);
    // The key opened before was closed, not left behind.
    EXPECT_EQ(RegSetValueExA(first, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_INVALID_HANDLE);
}

// The "v" in "wv" makes the key exist for this run without being written to settings.ini, yet the
// next create with "w" still finds it along with its value.
TEST_F(RegistryKey, AVolatileKeyIsNotStored)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, "Software\\Orvane\\ThisRunOnly", "wv"), ERROR_SUCCESS);
    EXPECT_EQ(utility.regDisposition, static_cast<uint32_t>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(utility.WriteRegString("v", "kept"), ERROR_SUCCESS);
    EXPECT_EQ(Read("v"), "kept"); // write and query
    EXPECT_EQ(SettingsText().find("ThisRunOnly"), std::string::npos);

    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, "Software\\Orvane\\ThisRunOnly", "w"), ERROR_SUCCESS);
    EXPECT_EQ(utility.regDisposition, static_cast<uint32_t>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(Read("v"), "kept");
}

TEST_F(RegistryKey, StringValuesKeepTheirBytesAndTheirTerminator)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "w"), ERROR_SUCCESS);
    const std::string path = "C:\\\x92\x6E\x90\x7D\\\x95\x5C.tsl"; // C:\地図\表.tsl in CP932
    EXPECT_EQ(utility.WriteRegString("Ago_OpenFilne0", path.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(utility.WriteRegString("Ago_OpenFilne1", ""), ERROR_SUCCESS);
    EXPECT_EQ(Read("Ago_OpenFilne0"), path);

    DWORD type = 0, size = 0;
    // A null data pointer makes the query return only the type and the size in bytes.
    ASSERT_EQ(RegQueryValueExA(utility.regKey, "Ago_OpenFilne1", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 1u); // the terminator alone
    ASSERT_EQ(RegQueryValueExA(utility.regKey, "Ago_OpenFilne0", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // The size counts the terminator: path.size() + 1.
    EXPECT_EQ(size, path.size() + 1);
}

TEST_F(RegistryKey, AReadThatDoesNotFitFailsWithAnEmptyText)
{
    ASSERT_EQ(utility.CreateRegKey(HKEY_CURRENT_USER, kKey, "w"), ERROR_SUCCESS);
    const std::string longText(100, 'p');
    ASSERT_EQ(utility.WriteRegString("long", longText.c_str()), ERROR_SUCCESS);

    char buffer[100];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // The 100 'p' bytes plus a terminator need 101 bytes, one more than the buffer has, so the
    // read fails and clears the buffer instead of cutting the text.
    EXPECT_EQ(utility.ReadRegValue("long", buffer, sizeof buffer), ERROR_MORE_DATA); // 101 bytes needed
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Read("missing"), "<" + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
    char untouched[8] = "keep";
    // A missing value leaves the buffer as it was, unlike a value that is too long.
    EXPECT_EQ(utility.ReadRegValue("missing", untouched, sizeof untouched), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(untouched, "keep");

    utility.CloseRegKey();
    utility.CloseRegKey(); // closing twice is harmless
    // Once the key is closed, writes fail with ERROR_INVALID_HANDLE.
    EXPECT_EQ(utility.WriteRegString("v", "x"), ERROR_INVALID_HANDLE);
}

} // namespace
