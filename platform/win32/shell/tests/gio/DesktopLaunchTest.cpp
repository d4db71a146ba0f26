// Through the desktop's own machinery (GIO): the help page reaches the HTML handler with its anchor, and a saved
// launcher starts its program in its folder. The handler and the program are scripts that write what they got.

#include "Environment.h"
#include "TempFolder.h"

#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

void WriteScript(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// What a script wrote to file, once it is there (scripts write a temporary file and rename it).
std::optional<std::string> WaitForFile(const fs::path& file)
{
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (!fs::exists(file)) {
        if (g_get_monotonic_time() > deadline) return std::nullopt;
        g_usleep(20000);
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// XDG folders of the tests' own, in place before GIO first reads them: a browser for text/html that writes the
// URI it is given to opened.txt.
class Desktop : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        temp_ = new fixture::TempFolder;
        const fs::path root = temp_->Path();
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
            variables_.emplace_back(std::make_unique<fixture::EnvironmentVariable>(name, (root / "data").string()));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            variables_.emplace_back(std::make_unique<fixture::EnvironmentVariable>(name, (root / "config").string()));
        variables_.emplace_back(std::make_unique<fixture::EnvironmentVariable>("HOME", (root / "home").string()));
        variables_.emplace_back(std::make_unique<fixture::EnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS", nullptr));

        const fs::path browser = root / "browser.sh";
        WriteScript(browser, "printf '%s' \"$1\" > \"" + (root / "opened.tmp").string() + "\" && mv \"" +
                                 (root / "opened.tmp").string() + "\" \"" + (root / "opened.txt").string() + "\"\n");
        temp_->Write("data/applications/tsl-test-browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + browser.string() +
                         " %u\nMimeType=text/html;\n");
        temp_->Write("config/mimeapps.list", "[Default Applications]\ntext/html=tsl-test-browser.desktop\n");
    }
    static void TearDownTestSuite()
    {
        variables_.clear();
        delete temp_;
    }

    static fixture::TempFolder* temp_;
    static std::vector<std::unique_ptr<fixture::EnvironmentVariable>> variables_;
};

fixture::TempFolder* Desktop::temp_ = nullptr;
std::vector<std::unique_ptr<fixture::EnvironmentVariable>> Desktop::variables_;

TEST_F(Desktop, AHelpTopicOpensInTheHtmlHandlerAtItsAnchor)
{
    temp_->Write(U8(u8"ヘルプ/tsl.html"), "<html></html>");
    const std::string helpFile = temp_->Path().string() + "/ヘルプ/tsl.hlp"; // CP932
    ASSERT_TRUE(WinHelpA(nullptr, helpFile.c_str(), HELP_CONTEXT, 60012));
    EXPECT_EQ(WaitForFile(temp_->Path() / "opened.txt"),
              "file://" + temp_->Path().string() + "/%E3%83%98%E3%83%AB%E3%83%97/tsl.html#60012");
}

TEST_F(Desktop, TheSavedLauncherStartsItsProgramInItsFolder)
{
    // Not '%': GIO refuses a program whose path holds one, written as the desktop entry rules ask ("%%").
    const fs::path folder = temp_->Path() / "a b $HOME `x` \"q\" \\";
    WriteScript(folder / "Tessaly", "pwd > started.tmp && mv started.tmp started.txt\n");
    const std::string program = (folder / "Tessaly").string(); // ASCII: the same in CP932

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IShellLinkA* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<LPVOID*>(&link)),
              S_OK);
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    link->SetPath(program.c_str());
    link->SetWorkingDirectory((folder.string() + "/").c_str());
    char desktop[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOP, TRUE));
    const std::string linkFile = std::string(desktop) + "\\Tessaly.lnk";
    WCHAR wide[MAX_PATH];
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH), 0);
    EXPECT_EQ(file->Save(wide, TRUE), S_OK);
    file->Release();
    link->Release();
    CoUninitialize();

    const fs::path launcher = temp_->Path() / "home" / "Desktop" / "Tessaly.desktop";
    GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(launcher.c_str());
    ASSERT_NE(app, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(app), nullptr, nullptr, &error)) << (error ? error->message : "");
    if (error) g_error_free(error);
    g_object_unref(app);
    EXPECT_EQ(WaitForFile(folder / "started.txt"), folder.string() + "\n");
}

} // namespace
