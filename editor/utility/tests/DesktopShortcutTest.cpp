// The desktop shortcut to the program, in a home and config folder of the test's own.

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

// The whole file as bytes; a missing file gives an empty string, which then fails the checks
// below.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DesktopShortcut : public ::testing::Test {
  protected:
    fs::path Home() const { return temp_.Path() / "home"; }

    // temp_ is declared first, so it exists before Home() is used for home_, and it outlives both
    // variables, which are restored before it goes.
    fixture::TempFolder temp_;
    fixture::EnvironmentVariable home_{"HOME", Home().string()};
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", (temp_.Path() / "config").string()};
    // An object of its own, apart from g_Utility, so any key it holds cannot reach other tests.
    UtilityHelper utility;
};

TEST_F(DesktopShortcut, ALauncherOfThisProgramGoesOntoTheDesktop)
{
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // The CP932 description is checked below as the UTF-8 Comment line, and the ".lnk" name
    // becomes Tessaly.desktop.
    ASSERT_TRUE(utility.CreateDesktopShortcut(nullptr, "\\Tessaly.lnk", "\x92\x6E\x90\x7D")); // "地図"

    const fs::path launcher = Home() / "Desktop" / "Tessaly.desktop";
    const std::string text = Contents(launcher);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nName=Tessaly\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"" + program.string() + "\"\n"), std::string::npos) << text;
    // The trailing slash is the separator that GetFolderOfPath keeps on the program's folder.
    EXPECT_NE(text.find("\nPath=" + program.parent_path().string() + "/\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nComment=" + std::string(reinterpret_cast<const char*>(u8"地図")) + "\n"), std::string::npos)
        << text;
    EXPECT_TRUE((fs::status(launcher).permissions() & fs::perms::owner_exec) != fs::perms::none);
}

TEST_F(DesktopShortcut, ADesktopThatCannotBeMadeIsReported)
{
    temp_.Write("blocker", "a file, not a folder");
    // The desktop named in user-dirs.dirs lies under a plain file, so the folder cannot be made
    // and CreateDesktopShortcut returns false.
    temp_.Write("config/user-dirs.dirs",
                "XDG_DESKTOP_DIR=\"" + (temp_.Path() / "blocker" / "Desktop").string() + "\"\n");
    EXPECT_FALSE(utility.CreateDesktopShortcut(nullptr, "\\Tessaly.lnk", ""));
    // Even HOME is not made when the desktop cannot be.
    EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(DesktopShortcut, ALinkNameTooLongIsNotCut)
{
    // CreateShellLink needs COM on the thread; CreateDesktopShortcut is what initialises it
    // otherwise.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const std::string folder = temp_.Path().string();
    // 260 letters plus the folder and ".lnk" exceed MAX_PATH, so the conversion fails and nothing
    // is saved.
    const std::string link = folder + "/" + std::string(260, 'n') + ".lnk";
    EXPECT_EQ(utility.CreateShellLink(link.c_str(), "/bin/true", "", "", "", "", 0, SW_SHOWNORMAL), E_INVALIDARG);
    EXPECT_EQ(utility.CreateShellLink((folder + "/Short.lnk").c_str(), "/bin/true", "", "", "", "", 0, SW_SHOWNORMAL),
              S_OK);
    CoUninitialize();
    // Only the short link's file is there: the long name left nothing in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // Short.desktop only
    EXPECT_TRUE(fs::exists(temp_.Path() / "Short.desktop"));
}

} // namespace
