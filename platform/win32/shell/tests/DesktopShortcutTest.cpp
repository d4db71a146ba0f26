/*
 * Tests four things: the desktop folder lookup of SHGetSpecialFolderPathA, the shell link saved as
 * a launcher through COM, the quoting DesktopEntryText gives Exec, and the COM errors around
 * creating a link. The Desktop fixture points HOME and XDG_CONFIG_HOME into a temporary folder for
 * each test, so the lookups read only files the test writes. The environment members come after
 * temp_, whose path they need while they are initialized.
 */
#include "DesktopEntry.h"
#include "Environment.h"
#include "TempFolder.h"

#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the bytes of a u8 literal as a std::string.
std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A home folder and a config folder of the test's own.
class Desktop : public ::testing::Test {
  protected:
    fs::path Home() const { return temp_.Path() / "home"; }
    fs::path Config() const { return temp_.Path() / "config"; }
    void WriteUserDirs(const std::string& text) const { temp_.Write("config/user-dirs.dirs", text); }

    // SHGetSpecialFolderPathA's answer, "" for FALSE.
    static std::string DesktopPath(BOOL create)
    {
        char path[MAX_PATH];
        // Filling with '#' shows whether the call really cleared or filled the buffer.
        std::fill(std::begin(path), std::end(path), '#');
        const BOOL ok = SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOP, create);
        // TRUE must come with a path, and FALSE with an empty one.
        EXPECT_EQ(ok == FALSE, path[0] == '\0');
        return path;
    }

    fixture::TempFolder temp_;
    fixture::EnvironmentVariable home_{"HOME", Home().string()};
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", Config().string()};
};

TEST_F(Desktop, TheDesktopFolderIsTheUserDirsEntryOrDesktopInTheHomeFolder)
{
    const std::string home = Home().string();
    const std::string elsewhere = (temp_.Path() / "elsewhere").string();
    // In the 259-byte case, home, "/" and 258 - home.size() characters add up to exactly 259, the
    // most that fits MAX_PATH with a terminator.
    const struct {
        const char* what;
        std::string userDirs; // "": no file
        std::string expected; // native
    } cases[] = {
        {"no user-dirs file", "", home + "/Desktop"},
        {"below the home folder", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch"},
        {"an absolute folder; the last line counts",
         "XDG_DESKTOP_DIR=\"$HOME/old\"\n  XDG_DESKTOP_DIR = \"" + elsewhere + "/\"\n", elsewhere},
        {"a relative folder is not allowed", "XDG_DESKTOP_DIR=\"Desk\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n",
         home + "/Desktop"},
        {"a name of 259 bytes", "XDG_DESKTOP_DIR=\"$HOME/" + std::string(258 - home.size(), 'd') + "\"",
         home + "/" + std::string(258 - home.size(), 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no user-dirs file, and the previous case removed its folder at the
        // end.
        fs::remove(Config() / "user-dirs.dirs");
        if (!c.userDirs.empty()) WriteUserDirs(c.userDirs);
        // With create FALSE, a missing folder gives FALSE and nothing is made.
        EXPECT_EQ(DesktopPath(FALSE), ""); // missing, and not to be made
        EXPECT_EQ(DesktopPath(TRUE), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        // Once the folder exists, it is found without create.
        EXPECT_EQ(DesktopPath(FALSE), c.expected);
        fs::remove_all(c.expected);
    }

    // The file is written in UTF-8, while the answer comes back in CP932, so the name must
    // convert.
    WriteUserDirs(U8(u8"XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"));
    EXPECT_EQ(DesktopPath(TRUE), home + "/デスクトップ"); // CP932 in this file

    // 259 - home.size() characters make the name 260 bytes, one more than fits with a terminator.
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/" + std::string(259 - home.size(), 'd') + "\"\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(DesktopPath(TRUE), ""); // 260 bytes and a terminator do not fit: refused, not cut
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 259 bytes"), std::string::npos);

    char path[MAX_PATH] = "#";
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x0005, TRUE)); // only the desktop is offered
}

// The shortcut as the editor makes it: COM, the shell link, its persist-file interface and a wide file name.
HRESULT MakeShortcut(const std::string& linkFile, const std::string& target, const std::string& folder,
                     const std::string& description, const std::string& icon)
{
    // CoCreateInstance needs COM initialized on this thread, as the Com test checks.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    IShellLinkA* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<LPVOID*>(&link));
    EXPECT_EQ(result, S_OK);
    IPersistFile* file = nullptr;
    // The second interface adds a reference, so the two Releases below end at 1 and then 0.
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    link->SetPath(target.c_str());
    link->SetDescription(description.c_str());
    link->SetArguments("");
    link->SetWorkingDirectory(folder.c_str());
    link->SetIconLocation(icon.c_str(), 0);
    link->SetShowCmd(SW_SHOWNORMAL);
    WCHAR wide[MAX_PATH];
    // The link name goes through the CP932 to wide conversion; -1 includes the terminator that
    // Save reads up to.
    EXPECT_GT(MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH), 0);
    result = file->Save(wide, TRUE);
    // Releasing IPersistFile leaves the IShellLinkA reference, and the last Release deletes the
    // object.
    EXPECT_EQ(file->Release(), 1u);
    EXPECT_EQ(link->Release(), 0u);
    CoUninitialize();
    return result;
}

TEST_F(Desktop, TheShortcutBecomesAnExecutableLauncherBesideTheLinkName)
{
    // In CP932 the second byte of 表 is 0x5C, and the name also has a space and a percent sign,
    // which Exec must write as %%.
    const fs::path programs = temp_.Path() / U8(u8"表 100%");
    temp_.Write(U8(u8"表 100%/Tessaly"), "#!/bin/sh\n");
    // The trailing slash is kept and shows up in Path.
    const std::string folder = temp_.Path().string() + "/表 100%/"; // CP932
    const std::string desktop = DesktopPath(TRUE);

    // The link is named with a backslash after the CP932 desktop path; the launcher lands in
    // ~/Desktop as Tessaly.desktop.
    EXPECT_EQ(MakeShortcut(desktop + "\\Tessaly.lnk", folder + "Tessaly", folder, "", ""), S_OK);
    const fs::path launcher = Home() / "Desktop" / "Tessaly.desktop";
    // With an empty description and icon, Comment and Icon are left out, and the empty arguments
    // add nothing to Exec.
    EXPECT_EQ(Contents(launcher), "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n"
                                  "Name=Tessaly\n"
                                  "Exec=\"" +
                                      temp_.Path().string() + U8(u8"/表 100%%/Tessaly\"\n") +
                                      "Path=" + programs.string() +
                                      "/\n"
                                      "Terminal=false\n");
    // That is mode 0755.
    EXPECT_EQ(fs::status(launcher).permissions() & fs::perms::all, fs::perms::owner_all | fs::perms::group_read |
                                                                       fs::perms::group_exec | fs::perms::others_read |
                                                                       fs::perms::others_exec);
    // Only the .desktop file is written; no .lnk appears.
    EXPECT_FALSE(fs::exists(Home() / "Desktop" / "Tessaly.lnk"));

    // Saved again with a description and an icon: replaced, not added to. A working folder that does not exist
    // is left out, so that the launcher still starts.
    temp_.Write("icon.png", "png");
    // folder + "gone" does not exist, so Path must drop out of the replaced launcher.
    EXPECT_EQ(MakeShortcut(desktop + "\\Tessaly.lnk", folder + "Tessaly", folder + "gone", "地図エディタ",
                           temp_.Path().string() + "/icon.png"),
              S_OK);
    const std::string text = Contents(launcher);
    EXPECT_NE(text.find(U8(u8"\nComment=地図エディタ\n")), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + (temp_.Path() / "icon.png").string() + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Path="), std::string::npos) << text;

    // A link in a folder that does not exist cannot be written.
    EXPECT_EQ(MakeShortcut(temp_.Path().string() + "\\missing\\Tessaly.lnk", folder + "Tessaly", folder, "", ""),
              STG_E_PATHNOTFOUND);
}

// Each path holds something Exec treats specially: a space, a percent sign, a dollar sign and
// backticks, quotes, a backslash, or a tab and a newline.
TEST(DesktopEntry, ExecKeepsAnyProgramPathWhole)
{
    // Read back the way a desktop reads a launcher: the key file's string value, field codes, then shell quoting.
    for (const std::string path :
         {"/a b/prog", "/x/100%/p", "/x/$HOME/`p`", "/x/\"q\"/p", "/x/back\\slash/p", "/x/tab\tand\nline"}) {
        SCOPED_TRACE(path);
        w32::Launcher launcher;
        launcher.name = "T";
        launcher.program = path;
        const std::string text = w32::DesktopEntryText(launcher);
        GKeyFile* file = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_data(file, text.c_str(), text.size(), G_KEY_FILE_NONE, nullptr)) << text;
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        ASSERT_NE(exec, nullptr);
        std::string unescaped;
        // Undoes the field-code escape, so %% becomes %.
        for (const char* p = exec; *p; ++p) {
            if (p[0] == '%' && p[1] == '%') ++p;
            unescaped += *p;
        }
        gchar** argv = nullptr;
        // Shell parsing must give back exactly one argument, equal to the path.
        ASSERT_TRUE(g_shell_parse_argv(unescaped.c_str(), nullptr, &argv, nullptr)) << exec;
        EXPECT_EQ(g_strv_length(argv), 1u);
        EXPECT_EQ(argv[0], path);
        g_strfreev(argv);
        g_free(exec);
        g_key_file_free(file);
    }
}

// Checks creation without COM, with a class that is not registered and with an interface the link
// does not offer, then a Save with no file name.
TEST(Com, ObjectsNeedComAndTheShellLinkClass)
{
    // A nonzero start shows that a failed creation sets the out pointer to null.
    IShellLinkA* link = reinterpret_cast<IShellLinkA*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<LPVOID*>(&link)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(link, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // A second CoInitialize answers S_FALSE and needs its own CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    // An interface id used as a class id names no registered class.
    EXPECT_EQ(CoCreateInstance(IID_IShellLinkA, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<LPVOID*>(&link)),
              REGDB_E_CLASSNOTREG);
    // CLSID_ShellLink is not among the interfaces the link hands out.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, CLSID_ShellLink,
                               reinterpret_cast<LPVOID*>(&link)),
              E_NOINTERFACE);
    EXPECT_EQ(link, nullptr);
    IPersistFile* file = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                               reinterpret_cast<LPVOID*>(&file)),
              S_OK);
    // With no file name, Save refuses before anything is written.
    EXPECT_EQ(file->Save(nullptr, TRUE), E_INVALIDARG);
    // That was the only reference, so the object is deleted.
    EXPECT_EQ(file->Release(), 0u);
    CoUninitialize();
}

} // namespace
