/*
 * Checks how the headless layer handles menus, mostly through menu resource 101. It covers loading
 * the resource into a window's menu bar, giving each window its own copy of a class menu, turning
 * chosen items into WM_COMMAND, graying, check and radio marks, inserting and deleting items at
 * run time, F1 help, Alt or F10 opening the menu bar, and refusing menu texts it cannot read. The
 * Menus fixture builds its members in declaration order: a Bench, then a Recorder whose handler
 * copies each WM_HELP, then the loaded bar and a main window that owns it. Tests read state back
 * through w32::GetWindowView. They drive input through Bench and call DispatchPending before
 * looking at what arrived.
 */
#include "Recorder.h"

#include "Resources.h"

#include <algorithm>

#include <gtest/gtest.h>

using testwin::Recorder;
using w32::MenuItemView;
using w32::MouseButton;
using w32::headless::Bench;

namespace {

// Menu 101 is tests/data/menu.txt: ファイル (with two separators at 4 and 5), 表示 with two pop-ups, ポジション with
// the pop-up マウス動作 at 4, ヘルプ.
class Menus : public ::testing::Test {
  protected:
    // The handler stays in place for every Menus test unless a test replaces it. It returns
    // nullopt, so WM_HELP and all other messages still reach DefWindowProcA after logging.
    Menus()
    {
        rec.handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            // Copies the whole HELPINFO, because lParam points at it only while the message is
            // being handled.
            if (msg == WM_HELP) helps.push_back(*reinterpret_cast<const HELPINFO*>(lParam));
            return std::nullopt;
        };
    }

    // Returns the command ids in the order the window received them. Each one is also checked for
    // lParam 0, which is what a menu sends, whereas a control would put its own handle there.
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> ids;
        for (const auto& logged : rec.Of(WM_COMMAND)) {
            EXPECT_EQ(logged.lParam, 0);
            ids.push_back(logged.wParam);
        }
        return ids;
    }

    // Builds a fresh view on each call, so it reflects every change made since the last one. at()
    // throws if top is past the last pop-up of the bar.
    std::vector<MenuItemView> Items(int top) const { return w32::GetWindowView(main).menuBar.at(top).items; }

    // Shows separators as "-" so the expected lists can mark where they are, for example the two
    // at positions 4 and 5 of the first pop-up.
    static std::vector<std::string> Texts(const std::vector<MenuItemView>& items)
    {
        std::vector<std::string> texts;
        for (const MenuItemView& item : items)
            texts.push_back(item.type == MenuItemView::Type::Separator ? "-" : item.text);
        return texts;
    }

    // Must come before rec, because constructing a Recorder registers its class and that needs a
    // started layer.
    Bench bench;
    Recorder rec;
    // A null instance makes the lookup go to the registered resources. The tests depend on this
    // handle, so the first test asserts it is not null.
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(101));
    // Passing bar as the hMenu of a top-level window makes it that window's menu bar. The class
    // "Recorder" already exists here because rec was built first.
    HWND main = CreateWindowExA(0, "Recorder", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr, bar,
                                nullptr, nullptr);
    // The first pop-up. Position-based calls and FeedMenuChoice use this handle.
    HMENU file = GetSubMenu(bar, 0);
    std::vector<HELPINFO> helps;
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// An ASSERT inside a void helper only returns from the helper, so a failed registration does not
// stop the test that called it. menu may be an integer resource id or nullptr.
void RegisterPlainClass(const char* name, LPCSTR menu)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = PlainProc;
    cls.lpszMenuName = menu;
    cls.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&cls), 0);
}

} // namespace

TEST_F(Menus, TheResourceBecomesTheMenuBarWithItsPopupsIdsAndSeparators)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenu(main), bar);
    const std::vector<MenuItemView> top = w32::GetWindowView(main).menuBar;
    EXPECT_EQ(Texts(top), (std::vector<std::string>{"ファイル", "表示", "ポジション", "ヘルプ"}));
    for (const MenuItemView& item : top) EXPECT_EQ(item.type, MenuItemView::Type::Popup);
    EXPECT_EQ(Texts(Items(0)), (std::vector<std::string>{"新規", "開く", "上書き保存", "名前を付けて保存", "-", "-",
                                                         "ショートカットを作成", "-", "終了"}));
    // Item 3 has id 0. The choosing test depends on this when it chooses id 0.
    EXPECT_EQ(Items(0).at(3).id, 0u);
    EXPECT_EQ(Items(0).at(8).id, 8u);
    // menu is the pop-up that holds the item, and position is the item's index inside it.
    EXPECT_EQ(Items(0).at(8).menu, file);
    EXPECT_EQ(Items(0).at(8).position, 8);
    // Item 1 of the second pop-up is itself a pop-up, so its view carries its own items.
    const MenuItemView objects = Items(1).at(1);
    EXPECT_EQ(objects.text, "ブロックオブジェクト");
    EXPECT_EQ(objects.menu, GetSubMenu(bar, 1));
    EXPECT_EQ(objects.items.at(3).id, 40035u);
    EXPECT_EQ(objects.items.at(3).menu, GetSubMenu(GetSubMenu(bar, 1), 1));
    // The escaped quotes in the resource text end up as real quote characters in the item text.
    EXPECT_EQ(Items(3).at(0).text, "目次 \"index\"");
    // The bar has four pop-ups, so index 4 is past the end.
    EXPECT_EQ(GetSubMenu(bar, 4), nullptr);
    EXPECT_EQ(GetSubMenu(file, 0), nullptr); // an item, not a pop-up
}

TEST(MenusOfClasses, EachWindowOfAClassGetsItsOwnCopyOfTheClassMenuWhichGoesWithIt)
{
    Bench bench;
    RegisterPlainClass("With Menu", MAKEINTRESOURCEA(101));
    RegisterPlainClass("Without Menu", nullptr);
    RegisterPlainClass("Missing Menu", MAKEINTRESOURCEA(999));
    // The class name is given in lower case but still finds "With Menu", so class lookup ignores
    // case.
    const HWND one =
        CreateWindowExA(0, "with menu", "1", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const HWND two =
        CreateWindowExA(0, "With Menu", "2", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const HMENU menu = GetMenu(one);
    ASSERT_NE(menu, nullptr);
    // Each window loads its own copy of the class menu instead of sharing one handle.
    EXPECT_NE(GetMenu(two), menu);
    // Graying 40001 in the first window's copy leaves the same item, the first of the first
    // pop-up, enabled in the second window.
    EnableMenuItem(menu, 40001, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_FALSE(w32::GetWindowView(two).menuBar.at(0).items.at(0).grayed);

    DestroyWindow(one);
    // Destroying a window also destroys its menu and that menu's pop-ups, so the old handle no
    // longer yields a sub-menu.
    EXPECT_EQ(GetSubMenu(menu, 0), nullptr); // gone with its window
    EXPECT_NE(GetSubMenu(GetMenu(two), 0), nullptr);

    EXPECT_EQ(GetMenu(CreateWindowExA(0, "Without Menu", "3", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                      nullptr, nullptr)),
              nullptr);
    // A class whose menu id has no resource still creates the window, without a bar, and reports
    // the missing menu on stderr.
    testing::internal::CaptureStderr();
    const HWND missing = CreateWindowExA(0, "Missing Menu", "4", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                         nullptr, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("there is no menu #999"), std::string::npos);
    EXPECT_NE(missing, nullptr);
    EXPECT_EQ(GetMenu(missing), nullptr);
}

TEST_F(Menus, ChoosingAnItemSendsItsCommandAndAGrayedItemSendsNothing)
{
    EXPECT_TRUE(bench.ChooseMenu(main, 40002));
    EXPECT_TRUE(bench.ChooseMenu(main, 0)); // 名前を付けて保存 has the id 0
    EXPECT_TRUE(bench.ChooseMenu(main, 40041));
    // Choices are queued until DispatchPending runs them, and the commands then come out in the
    // order the items were chosen.
    bench.DispatchPending();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{40002, 0, 40041}));

    rec.Clear();
    // EnableMenuItem returns the item's previous state. MF_BYCOMMAND searches down through the
    // pop-ups, so 40041, item 1 of the first sub-menu of the second pop-up, is found from the bar.
    EXPECT_EQ(EnableMenuItem(bar, 40041, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED); // found two levels down
    // Position 2 of the first pop-up holds 40003, which is why choosing 40003 below sends nothing.
    EXPECT_EQ(EnableMenuItem(file, 2, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_TRUE(Items(1).at(0).items.at(1).grayed);
    EXPECT_TRUE(Items(0).at(2).grayed);
    bench.ChooseMenu(main, 40041);
    bench.ChooseMenu(main, 40003);
    bench.DispatchPending();
    EXPECT_TRUE(Commands().empty());

    // Re-enabling reports MF_GRAYED as the previous state.
    EXPECT_EQ(EnableMenuItem(bar, 40041, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    bench.ChooseMenu(main, 40041);
    bench.DispatchPending();
    bench.ChooseMenu(main, 40002); // chosen before a modal dialog or message box opens, taken while it is open
    EnableWindow(main, FALSE);
    bench.ChooseMenu(main, 40001);
    bench.DispatchPending();
    // Only the choice of 40041 dispatched at the previous step arrives. The choice queued just
    // before the owner was disabled and the one made while it was disabled are both dropped.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{40041}));

    // An unknown id returns -1, and so does position 9, one past the nine items at positions 0 to
    // 8.
    EXPECT_EQ(EnableMenuItem(bar, 12345, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(file, 9, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_FALSE(bench.ChooseMenu(main, 12345));
}

// FeedMenuChoice delivers a menu choice by menu handle and position instead of by id. Each of the
// four choices below is refused, so no WM_COMMAND reaches either window.
TEST_F(Menus, ItemsOfAnotherWindowsMenuAndSeparatorsAreNotChosen)
{
    // The second window loads its own copy of resource 101, so file belongs only to main's bar.
    const HWND other = CreateWindowExA(0, "Recorder", "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       LoadMenuA(nullptr, MAKEINTRESOURCEA(101)), nullptr, nullptr);
    w32::FeedMenuChoice(other, file, 1); // main's menu, fed as if it were other's
    w32::FeedMenuChoice(main, file, 4);  // a separator
    w32::FeedMenuChoice(main, bar, 0);   // a pop-up opens, it sends nothing
    w32::FeedMenuChoice(main, file, 99);
    bench.DispatchPending();
    EXPECT_TRUE(rec.Of(WM_COMMAND).empty());
}

// CheckMenuItem returns the previous check state as a DWORD, or DWORD(-1) when the id is not found
// in the given menu or below it.
TEST_F(Menus, ChecksByIdAndRadioMarksByPosition)
{
    const HMENU objects = GetSubMenu(GetSubMenu(bar, 1), 1);
    EXPECT_EQ(CheckMenuItem(objects, 40021, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(objects, 40035, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(objects, 40035, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(objects, 40001, MF_BYCOMMAND | MF_CHECKED), DWORD(-1)); // not in this pop-up
    // Item 0 is 40021, checked. Item 3 is 40035, checked and then unchecked again. A plain check
    // never sets the radio flag.
    const std::vector<MenuItemView> marks = Items(1).at(1).items;
    EXPECT_TRUE(marks.at(0).checked);
    EXPECT_FALSE(marks.at(0).radio);
    EXPECT_FALSE(marks.at(1).checked);
    EXPECT_FALSE(marks.at(3).checked);

    const HMENU position = GetSubMenu(bar, 2);
    const HMENU mouse = GetSubMenu(position, 4);
    // Checks the item at position check with a radio mark and clears the other items between first
    // and last. The position pop-up gets its mark at 1, and the mouse pop-up at 0.
    EXPECT_TRUE(CheckMenuRadioItem(position, 0, 2, 1, MF_BYPOSITION));
    EXPECT_TRUE(CheckMenuRadioItem(mouse, 0, 2, 0, MF_BYPOSITION));
    EXPECT_TRUE(CheckMenuRadioItem(mouse, 0, 2, 2, MF_BYPOSITION)); // moves the mark
    // Both calls fail: the item to check lies outside the range 0 to 2, or the range runs past the
    // last of the three items. The mark stays at 2.
    EXPECT_FALSE(CheckMenuRadioItem(mouse, 0, 2, 3, MF_BYPOSITION));
    EXPECT_FALSE(CheckMenuRadioItem(mouse, 0, 5, 1, MF_BYPOSITION));
    // Encodes each item as 'o' for a radio mark, 'v' for a plain check and '.' for none. For
    // example ".o..." means only position 1 has a radio mark.
    const auto marked = [](const std::vector<MenuItemView>& items) {
        std::string out;
        for (const MenuItemView& item : items) out += item.checked ? (item.radio ? 'o' : 'v') : '.';
        return out;
    };
    EXPECT_EQ(marked(Items(2)), ".o...");
    EXPECT_EQ(marked(Items(2).at(4).items), "..o");
}

TEST_F(Menus, RecentItemsAreInsertedAndDeletedByPositionAtRunTime)
{
    // TRUE makes position an index, not an id. Only the id and a string type are set, and
    // dwTypeData needs a non-const pointer although the text is only read here.
    const auto insert = [&](UINT position, UINT id, const char* text) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_TYPE;
        info.fType = MFT_STRING;
        info.wID = id;
        info.dwTypeData = const_cast<char*>(text);
        return InsertMenuItemA(file, position, TRUE, &info);
    };
    // Position 5 lies between the separators at 4 and 5, so the new item goes between them and
    // pushes the second separator to 6.
    EXPECT_TRUE(insert(5, 1524, "C:\\地図\\b.tsl"));
    // A second insert at the same position goes in front of the first one, and the duplicate id
    // 1524 is accepted.
    EXPECT_TRUE(insert(5, 1524, "C:\\地図\\a.tsl")); // in front of the one before
    EXPECT_EQ(Texts(Items(0)),
              (std::vector<std::string>{"新規", "開く", "上書き保存", "名前を付けて保存", "-", "C:\\地図\\a.tsl",
                                        "C:\\地図\\b.tsl", "-", "ショートカットを作成", "-", "終了"}));
    // A position past the end appends the item.
    EXPECT_TRUE(insert(99, 1600, "end"));
    EXPECT_EQ(Items(0).back().text, "end");

    // Both copies carry 1524, so choosing by id and feeding position 6, the second copy, each send
    // a command with id 1524.
    bench.ChooseMenu(main, 1524);
    w32::FeedMenuChoice(main, file, 6);
    bench.DispatchPending();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{1524, 1524}));

    // DeleteMenu and RemoveMenu both work by position. After the first deletion the second
    // inserted item has moved to position 5, and the third call removes the item appended at the
    // end by its id.
    EXPECT_TRUE(DeleteMenu(file, 5, MF_BYPOSITION));
    EXPECT_TRUE(RemoveMenu(file, 5, MF_BYPOSITION));
    EXPECT_TRUE(DeleteMenu(file, 1600, MF_BYCOMMAND));
    // Nine items are left, at positions 0 to 8, so position 11 finds nothing.
    EXPECT_FALSE(DeleteMenu(file, 11, MF_BYPOSITION));
    EXPECT_EQ(Texts(Items(0)), (std::vector<std::string>{"新規", "開く", "上書き保存", "名前を付けて保存", "-", "-",
                                                         "ショートカットを作成", "-", "終了"}));

    // Both bad descriptions are refused: one has the extra mask bit, the other a cbSize smaller
    // than the structure. The count of 9 confirms neither inserted anything.
    MENUITEMINFOA bad{};
    bad.cbSize = sizeof bad;
    bad.fMask = MIIM_ID | MIIM_TYPE | 0x1; // with a state
    EXPECT_FALSE(InsertMenuItemA(file, 0, TRUE, &bad));
    bad.fMask = MIIM_ID | MIIM_TYPE;
    bad.cbSize = 4;
    EXPECT_FALSE(InsertMenuItemA(file, 0, TRUE, &bad));
    EXPECT_EQ(Items(0).size(), 9u);
}

TEST_F(Menus, DeletingAPopupItemDestroysItsMenuAndRemovingKeepsIt)
{
    const HMENU view = GetSubMenu(bar, 1);
    const HMENU position = GetSubMenu(bar, 2);
    // RemoveMenu detaches the pop-up but keeps its handle alive, so its own pop-up at position 4
    // is still there.
    EXPECT_TRUE(RemoveMenu(bar, 2, MF_BYPOSITION));
    EXPECT_NE(GetSubMenu(position, 4), nullptr);
    // After the removal the bar holds three pop-ups, so position 1 is the second original pop-up.
    // DeleteMenu destroys its menu.
    EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_EQ(GetSubMenu(view, 0), nullptr);
    EXPECT_EQ(Texts(w32::GetWindowView(main).menuBar), (std::vector<std::string>{"ファイル", "ヘルプ"}));
}

TEST_F(Menus, F1InAMenuAsksForHelpOnTheHighlightedItemAndElsewhereOnTheWindow)
{
    // Sets the mouse position that the window-level help request reports later.
    bench.MoveMouse(main, 30, 40);
    // Requests help as if F1 were pressed while item 40003 is highlighted. The resulting HELPINFO
    // names the item's id and the pop-up that holds it.
    EXPECT_TRUE(bench.MenuHelp(main, 40003));
    bench.Press(VK_F1);
    bench.DispatchPending();
    ASSERT_EQ(helps.size(), 2u);
    EXPECT_EQ(helps[0].cbSize, sizeof(HELPINFO));
    EXPECT_EQ(helps[0].iContextType, HELPINFO_MENUITEM);
    EXPECT_EQ(helps[0].iCtrlId, 40003);
    EXPECT_EQ(helps[0].hItemHandle, static_cast<HANDLE>(file));
    // A plain F1 press outside a menu asks for help on the window itself and carries the mouse
    // position set above.
    EXPECT_EQ(helps[1].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(helps[1].hItemHandle, static_cast<HANDLE>(main));
    EXPECT_EQ(helps[1].MousePos.x, 30);
    EXPECT_EQ(helps[1].MousePos.y, 40);
    const std::vector<UINT> order = rec.Messages();
    // WM_HELP must come after the first WM_KEYDOWN. If either message is missing, the two
    // distances are equal and EXPECT_LT fails.
    const auto keyDown = std::find(order.begin(), order.end(), UINT(WM_KEYDOWN));
    EXPECT_LT(keyDown - order.begin(), std::find(keyDown, order.end(), UINT(WM_HELP)) - order.begin());

    helps.clear();
    // Three key-downs with auto-repeat produce a single help request.
    bench.HoldKey(VK_F1, 3); // auto-repeat asks once
    bench.DispatchPending();
    EXPECT_EQ(helps.size(), 1u);
    // Releasing F1 first makes the next press a new one and not a repeat.
    bench.KeyUp(VK_F1);
    bench.Press(VK_F1); // asked before a modal dialog or message box opens, taken while it is open
    EnableWindow(main, FALSE);
    bench.MenuHelp(main, 40003);
    bench.DispatchPending();
    // The count is still the 1 left from the auto-repeat step: neither the press queued before the
    // owner was disabled nor the menu help asked while it was disabled produced a request.
    EXPECT_EQ(helps.size(), 1u);
}

TEST_F(Menus, AltOrF10PressedAloneAndLeftToTheDefaultProcessingOpensTheMenuBar)
{
    // A Recorder window created without a menu. It covers the case where Alt or F10 asks but there
    // is no bar to open.
    const HWND plain = rec.Create();                    // no menu bar
    using Strokes = std::vector<std::pair<UINT, bool>>; // keys, and VK_LBUTTON for the left button on main
    constexpr bool down = true, up = false;
    // Replays the strokes in order. Key events go to the active window, and VK_LBUTTON stands for
    // the left button at (5, 5) on main.
    const auto play = [&](const Strokes& strokes) {
        for (const auto& [vk, isDown] : strokes) {
            if (vk == VK_LBUTTON)
                isDown ? bench.ButtonDown(main, MouseButton::Left, 5, 5)
                       : bench.ButtonUp(main, MouseButton::Left, 5, 5);
            else
                isDown ? bench.KeyDown(vk) : bench.KeyUp(vk);
        }
    };
    // Which message, if any, the handler answers with 0 so that the default processing never sees
    // it.
    enum Handles { Nothing, SysKeyUp, SysCommand };
    const struct {
        const char* what;
        HWND window;
        Strokes strokes;
        Handles handles;
        bool asks; // WM_SYSCOMMAND SC_KEYMENU reaches the window
        // Whether Bench recorded a menu bar opening for this case.
        bool opens;
    } cases[] = {
        {"F10", main, {{VK_F10, down}, {VK_F10, up}}, Nothing, true, true},
        {"Alt", main, {{VK_MENU, down}, {VK_MENU, up}}, Nothing, true, true},
        {"Alt held long",
         main,
         {{VK_MENU, down}, {VK_MENU, down}, {VK_MENU, down}, {VK_MENU, up}},
         Nothing,
         true,
         true},
        {"Alt with a letter", main, {{VK_MENU, down}, {'X', down}, {'X', up}, {VK_MENU, up}}, Nothing, false, false},
        {"Alt with a click",
         main,
         {{VK_MENU, down}, {VK_LBUTTON, down}, {VK_LBUTTON, up}, {VK_MENU, up}},
         Nothing,
         false,
         false},
        {"F10 with a letter", main, {{VK_F10, down}, {'X', down}, {'X', up}, {VK_F10, up}}, Nothing, false, false},
        {"Shift+F10", main, {{VK_SHIFT, down}, {VK_F10, down}, {VK_SHIFT, up}, {VK_F10, up}}, Nothing, false, false},
        {"Ctrl+F10", main, {{VK_CONTROL, down}, {VK_F10, down}, {VK_F10, up}, {VK_CONTROL, up}}, Nothing, false, false},
        {"F10 the program handles", main, {{VK_F10, down}, {VK_F10, up}}, SysKeyUp, false, false},
        {"Alt the program handles", main, {{VK_MENU, down}, {VK_MENU, up}}, SysCommand, true, false},
        {"F10 in a window without a menu bar", plain, {{VK_F10, down}, {VK_F10, up}}, Nothing, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rec.Clear();
        // Replaces the fixture's WM_HELP handler for the rest of the test. Answering WM_SYSKEYUP
        // keeps SC_KEYMENU from being sent, while answering WM_SYSCOMMAND lets it arrive but keeps
        // the bar closed.
        rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if ((msg == WM_SYSKEYUP && c.handles == SysKeyUp) || (msg == WM_SYSCOMMAND && c.handles == SysCommand))
                return 0;
            return std::nullopt;
        };
        // MenuBarsOpened keeps growing across cases, so each case compares against the count it
        // found before it started.
        const size_t before = bench.MenuBarsOpened().size();
        // Activating makes the keystrokes go to this case's window.
        bench.Activate(c.window);
        play(c.strokes);
        bench.DispatchPending();
        const std::vector<HWND> opened = bench.MenuBarsOpened();
        EXPECT_EQ(opened.size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(opened.back(), main);
        }
        const auto commands = rec.Of(WM_SYSCOMMAND);
        ASSERT_EQ(commands.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(commands[0].hwnd, c.window);
            // The low four bits of a WM_SYSCOMMAND wParam are masked off before comparing with
            // SC_KEYMENU.
            EXPECT_EQ(commands[0].wParam & 0xFFF0, WPARAM(SC_KEYMENU));
            // lParam 0 is what a keyboard-invoked SC_KEYMENU carries.
            EXPECT_EQ(commands[0].lParam, 0);
        }
    }

    // The program sees the keys: Alt's own key-up is a system key when Alt was pressed alone.
    rec.Clear();
    // Alt pressed alone, then Alt held while X is pressed and released.
    play({{VK_MENU, down}, {VK_MENU, up}, {VK_MENU, down}, {'X', down}, {'X', up}, {VK_MENU, up}});
    bench.DispatchPending();
    const auto keysOf = [&](UINT msg) {
        std::vector<WPARAM> keys;
        for (const auto& logged : rec.Of(msg)) keys.push_back(logged.wParam);
        return keys;
    };
    // The lone Alt's key-up and X's key-up, made while Alt was held, are system keys. Alt's key-up
    // after X is an ordinary WM_KEYUP.
    EXPECT_EQ(keysOf(WM_SYSKEYUP), (std::vector<WPARAM>{VK_MENU, 'X'}));
    EXPECT_EQ(keysOf(WM_KEYUP), (std::vector<WPARAM>{VK_MENU}));
}

TEST(MenuResources, AMenuThatCannotBeReadIsRefusedWithItsLineAndWhy)
{
    static const char8_t unclosed[] = u8"popup \"ファイル\"\n  item 1 \"a\"\n";
    static const char8_t extraEnd[] = u8"popup \"a\"\nend\nend\n";
    static const char8_t bigId[] = u8"popup \"a\"\n item 65536 \"b\"\nend\n";
    static const char8_t noQuote[] = u8"# comment\npopup \"a\n";
    static const char8_t unknown[] = u8"popup \"a\"\n  check 1 \"b\"\nend\n";
    static const char8_t empty[] = u8"# nothing\n\n";
    // Each size leaves out the terminating null. The arrays are static because registered
    // resources are not copied and must outlive every lookup.
    const struct {
        const char8_t* text;
        size_t size;
        const char* why;
    } cases[] = {
        {unclosed, sizeof unclosed - 1, "a pop-up is not closed"},
        {extraEnd, sizeof extraEnd - 1, "line 3: 'end' without a pop-up"},
        {bigId, sizeof bigId - 1, "line 2: expected an item id from 0 to 65535, found '65536'"},
        {noQuote, sizeof noQuote - 1, "line 2: a text has no closing quote"},
        {unknown, sizeof unknown - 1, "line 2: expected 'item"},
        {empty, sizeof empty - 1, "the menu has no items"},
    };
    Bench bench;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Registers under the same name on each pass, so each case loads only its own text.
        // "broken" still finds "BROKEN" because lookup ignores case.
        plat::RegisterResource(RT_MENU, "BROKEN", c.text, c.size);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadMenuA(nullptr, "broken"), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        // The message uses the name as it was asked for, followed by the reason. The reason gives
        // a line number only when the fault belongs to one line.
        EXPECT_NE(said.find("the menu broken cannot be read: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
}
