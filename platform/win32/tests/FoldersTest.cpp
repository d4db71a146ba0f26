/*
 * Checks the A-version folder calls against the native file system. Paths given in CP932 reach the
 * native UTF-8 folders, and the current folder comes back in CP932. Windows separators and
 * relative paths are accepted, and failing calls leave the current folder as it was. A native name
 * with no CP932 form, or a buffer that is too small, gives 0 or the needed size instead of a cut
 * path.
 */
#include "Cp932.h"
#include "win32/Backend.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* text)
{
    // Lets u8 literals join std::filesystem paths as UTF-8 text.
    return reinterpret_cast<const char*>(text);
}

std::string CurrentFolderCp932()
{
    char buffer[1024];
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_GT(n, 0u);
    // The count returned must equal the string length, so it excludes the terminating zero.
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
}

} // namespace

TEST(Folders, Cp932PathsGoInAndComeOutOfTheFolderCalls)
{
    fixture::TempFolder temp;
    fs::create_directories(temp.Path() / U8(u8"地図") / U8(u8"表")); // 表 ends in the byte 0x5C in CP932
    fixture::CurrentFolder restore(fs::current_path());

    const std::string root = temp.Path().string(); // plain ASCII: the same in both encodings
    const std::string maps = root + "/地図";       // CP932 in this file
    ASSERT_TRUE(SetCurrentDirectoryA(maps.c_str()));
    EXPECT_EQ(fs::current_path(), temp.Path() / U8(u8"地図"));
    EXPECT_EQ(CurrentFolderCp932(), maps);

    ASSERT_TRUE(SetCurrentDirectoryA(".\\表\\")); // Windows-style and relative
    EXPECT_EQ(CurrentFolderCp932(), maps + "/表");

    EXPECT_FALSE(SetCurrentDirectoryA("C:\\no such folder"));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_EQ(CurrentFolderCp932(), maps + "/表");

    const std::string expected = maps + "/表";
    char small[8] = "keep";
    // The needed size includes the zero; the buffer is left exactly as it was.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1); // the size it needs
    EXPECT_STREQ(small, "keep");
}

TEST(Folders, ANativeNameWithoutCp932FormIsRefusedWithAMessage)
{
    fixture::TempFolder temp;
    // A native folder name that has no CP932 form.
    const fs::path smile = temp.Path() / "\xF0\x9F\x98\x80";
    fs::create_directories(smile);
    fixture::CurrentFolder inside(smile);

    char buffer[1024] = "keep";
    testing::internal::CaptureStderr();
    // 0, with a message naming both the encoding and the native path.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Shift-JIS (CP932)"), std::string::npos) << message;
    EXPECT_NE(message.find(smile.string()), std::string::npos) << message;
}

TEST(Folders, ModuleFileNameIsTheProgramAndNeverCut)
{
    char buffer[4096];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    const std::string native = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(std::string(buffer, n), *plat::Utf8ToCp932(native));
    EXPECT_EQ(GetModuleFileNameA(w32::ProgramInstance(), buffer, sizeof buffer), n);

    char small[4] = "abc";
    // A buffer too small gives 0 and an empty string, never a cut name.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
    // A zeroed HINSTANCE__ that is not the program's gives 0.
    HINSTANCE__ other{};
    EXPECT_EQ(GetModuleFileNameA(&other, buffer, sizeof buffer), 0u);
}
