// The help file beside the program and the folder part of a path.

#include "UtilityHelper.h"
#include "UtilityPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

// CP932 "表" ends with the byte of '\'.
const std::string kTable = "\x95\x5C";

TEST(FileBesideProgram, TakesTheProgramsFolderOrTheOneAboveDebugAndRelease)
{
    const struct {
        std::string program;
        std::string expected;
    } cases[] = {
        {"C:\\Tools\\Editor\\RELEASE\\Tessaly.exe", "C:\\Tools\\Editor\\tsl.hlp"},
        {"C:\\Tools\\Editor\\DEBUG\\Tessaly.exe", "C:\\Tools\\Editor\\tsl.hlp"},
        {"C:\\Tools\\Editor\\Release\\Tessaly.exe", "C:\\Tools\\Editor\\Release\\tsl.hlp"}, // upper case only
        {"C:\\Tools\\MYDEBUG\\Tessaly.exe", "C:\\Tools\\MYtsl.hlp"}, // the letters, not the folder name
        {"/opt/tessaly/bin/Tessaly", "/opt/tessaly/bin/tsl.hlp"},
        {"/opt/tessaly/RELEASE/Tessaly", "/opt/tessaly/tsl.hlp"},
        {"/opt/ed/" + kTable + "Tessaly", "/opt/ed/tsl.hlp"}, // a second byte is no separator
        {"/opt/" + kTable + "/Tessaly", "/opt/" + kTable + "/tsl.hlp"},
        {"Tessaly", "tsl.hlp"},
        {"", "tsl.hlp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(utility::FileBesideProgram(c.program, "tsl.hlp"), c.expected);
    }
}

TEST(MakeHelpFilePath, NamesTheFileBesideThisProgram)
{
    char program[PATH_MAX] = {};
    // readlink adds no terminator; the buffer starts zeroed and one byte is held back, so the path
    // stays terminated.
    ASSERT_GT(::readlink("/proc/self/exe", program, sizeof program - 1), 0);
    const std::string folder = std::filesystem::path(program).parent_path().string();
    // A test binary inside such a folder would make the expected path differ.
    ASSERT_EQ(folder.find("DEBUG"), std::string::npos);
    ASSERT_EQ(folder.find("RELEASE"), std::string::npos);

    UtilityHelper utility;
    char help[1024];
    EXPECT_TRUE(utility.MakeHelpFilePath(nullptr, "tsl.hlp", help, sizeof help));
    EXPECT_EQ(std::string(help), folder + "/tsl.hlp");

    char small[8] = "old";
    // Eight bytes cannot hold the folder plus "/tsl.hlp", so the call fails and leaves an empty
    // text.
    EXPECT_FALSE(utility.MakeHelpFilePath(nullptr, "tsl.hlp", small, sizeof small)); // not cut
    EXPECT_STREQ(small, "");
}

// The folder keeps everything through the last '/' or '\', or through a colon at index 1; with
// neither, the call returns false and copies the path whole.
TEST(GetFolderOfPath, CutsAfterTheLastSeparatorOrTheDrive)
{
    const struct {
        std::string path;
        std::string expected;
        bool hasFolder;
    } cases[] = {
        {"C:\\a\\b.x", "C:\\a\\", true},
        {"C:b.x", "C:", true},
        {"b.x", "b.x", false},
        {"/home/u/maps/field.tsl", "/home/u/maps/", true},
        {"maps/sub\\field.tsl", "maps/sub\\", true},
        {"/m/" + kTable, "/m/", true},
        {kTable + ".tsl", kTable + ".tsl", false},
        {"ab:c.tsl", "ab:c.tsl", false}, // a colon counts only as a drive's
        {"", "", false},
    };
    UtilityHelper utility;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char folder[260];
        // Filling with '#' makes any byte left unwritten show up in the checks below.
        std::fill(std::begin(folder), std::end(folder), '#');
        EXPECT_EQ(utility.GetFolderOfPath(c.path.c_str(), folder, sizeof folder), c.hasFolder);
        EXPECT_EQ(std::string(folder), c.expected);
        EXPECT_EQ(folder[sizeof folder - 1], '\0'); // cleared first
    }
}

TEST(GetFolderOfPath, AFolderTooLongForTheBufferIsNotCut)
{
    UtilityHelper utility;
    // The folder "/" + 300 'f' + "/" is 302 bytes and needs 303 with its terminator, more than 260
    // but fewer than 400.
    const std::string path = "/" + std::string(300, 'f') + "/map.tsl";
    char folder[260] = "old";
    EXPECT_FALSE(utility.GetFolderOfPath(path.c_str(), folder, sizeof folder));
    EXPECT_STREQ(folder, "");
    char wide[400];
    EXPECT_TRUE(utility.GetFolderOfPath(path.c_str(), wide, sizeof wide));
    EXPECT_EQ(std::string(wide), path.substr(0, 302));
}

} // namespace
