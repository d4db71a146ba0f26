// The recent files in the File menu of menu 101, as the user sees and chooses them.

#include "Globals.h"
#include "RecentFiles.h"

#include "Environment.h"
#include "TempFolder.h"
#include "win32/Backend.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using w32::MenuItemView;

namespace {

using Strings = std::vector<std::string>;

std::vector<WPARAM> g_commands; // WM_COMMAND's wParam, in order

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) g_commands.push_back(wParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The File menu before any recent file: its second separator follows the first at position 5.
const Strings kFileMenu = {"新規", "開く", "上書き保存", "名前を付けて保存", "-", "-", "ショートカットを作成", "-", "終了"};

class RecentFilesMenu : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::memset(g_RecentFiles, 0, sizeof g_RecentFiles);
        WNDCLASSA cls{};
        cls.lpfnWndProc = MainProc;
        cls.lpszClassName = "RecentMenuMain";
        ASSERT_NE(RegisterClassA(&cls), 0);
        g_hMenu = LoadMenuA(nullptr, MAKEINTRESOURCEA(101));
        ASSERT_NE(g_hMenu, nullptr);
        main_ = CreateWindowExA(0, "RecentMenuMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                g_hMenu, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        g_commands.clear();
    }
    void TearDown() override
    {
        DestroyWindow(main_);
        g_hMenu = nullptr;
    }

    // The File menu's items: their texts ("-" for a separator) and the ids of the string items.
    Strings Texts() const
    {
        Strings texts;
        for (const MenuItemView& item : FileItems())
            texts.push_back(item.type == MenuItemView::Type::Separator ? "-" : item.text);
        return texts;
    }
    std::vector<MenuItemView> FileItems() const { return w32::GetWindowView(main_).menuBar.at(0).items; }

    // What Open and Save As do with a file they took.
    static void Take(const std::string& path)
    {
        std::snprintf(g_FilePath, sizeof g_FilePath, "%s", path.c_str());
        RemoveRecentFileMenu();
        PushRecentFile();
        InsertRecentFileMenu();
    }

    // The File menu showing the given recent files.
    static Strings WithRecent(const Strings& recent)
    {
        Strings texts(kFileMenu.begin(), kFileMenu.begin() + 5);
        texts.insert(texts.end(), recent.begin(), recent.end());
        texts.insert(texts.end(), kFileMenu.begin() + 5, kFileMenu.end());
        return texts;
    }

    w32::headless::Bench bench;
    fixture::TempFolder temp_;
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", (temp_.Path() / "config").string()};
    HWND main_ = nullptr;
};

TEST_F(RecentFilesMenu, AnEmptyListShowsNoItems)
{
    InsertRecentFileMenu();
    EXPECT_EQ(Texts(), kFileMenu);
    RemoveRecentFileMenu();
    EXPECT_EQ(Texts(), kFileMenu);

    Take("/m/A.tsl"); // the first file goes between the two separators
    EXPECT_EQ(Texts(), WithRecent({"/m/A.tsl"}));
}

TEST_F(RecentFilesMenu, TheNewestFilesAreListedInOrderAndChoosingOneSendsItsCommand)
{
    for (const char* path : {"/m/A.tsl", "/m/B.tsl", "/m/C.tsl", "/m/D.tsl", "/m/E.tsl", "/m/F.tsl"}) Take(path);
    EXPECT_EQ(Texts(), WithRecent({"/m/F.tsl", "/m/E.tsl", "/m/D.tsl", "/m/C.tsl", "/m/B.tsl"}));
    const std::vector<MenuItemView> items = FileItems();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items.at(5 + i).type, MenuItemView::Type::String);
        EXPECT_EQ(items.at(5 + i).id, UINT(1524 + i));
    }

    Take("/m/C.tsl"); // opened from the list: it moves to the front
    EXPECT_EQ(Texts(), WithRecent({"/m/C.tsl", "/m/F.tsl", "/m/E.tsl", "/m/D.tsl", "/m/B.tsl"}));
    Take("/m/C.tsl"); // already the first: nothing moves
    EXPECT_EQ(Texts(), WithRecent({"/m/C.tsl", "/m/F.tsl", "/m/E.tsl", "/m/D.tsl", "/m/B.tsl"}));

    EXPECT_TRUE(bench.ChooseMenu(main_, 1527));
    EXPECT_TRUE(bench.ChooseMenu(main_, 1524));
    bench.DispatchPending();
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{1527, 1524}));
}

TEST_F(RecentFilesMenu, DoubleByteAndLongPathsAreShownWhole)
{
    const std::string japanese = "C:\\\x92\x6E\x90\x7D\\\x95\x5C.tsl"; // C:\地図\表.tsl in CP932
    const std::string longest = "/" + std::string(1021, 'x') + ".";  // 1023 bytes: the longest an entry holds
    Take(longest);
    Take(japanese);
    EXPECT_EQ(Texts(), WithRecent({japanese, longest}));
}

} // namespace
