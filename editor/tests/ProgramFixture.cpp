#include "ProgramFixture.h"

#include <cstring>

namespace programtest {

ProgramFixture::ProgramFixture()
{
    // Each test starts from the same globals: the constructor clears the file path and the
    // animation and blink state that an earlier test may have left, and arms a stall guard. Run
    // queues a last closing step and enters the real WinMain. The view helpers read the main
    // window's menus and child windows through the headless bench.
    std::memset(g_FilePath, 0, sizeof g_FilePath);
    g_App.animPlaying = 0;
    g_App.blinkCount = 0;
    // The program ends when its main window is destroyed; should the quit message not come, the test ends it.
    bench.OnStall([] { PostQuitMessage(0); }, 200);
}

int ProgramFixture::Run()
{
    // The first byte of g_FilePath is what the tests set to mark an edited map, so clearing it
    // here means the WM_CLOSE raises no discard question and the run can end unattended.
    bench.Then([] {
        std::memset(g_FilePath, 0, sizeof g_FilePath); // nothing to discard
        PostMessageA(g_hWndMain, WM_CLOSE, 0, 0);
    });
    char commandLine[] = "";
    return WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}

w32::WindowView ProgramFixture::Main()
{
    return w32::GetWindowView(g_hWndMain);
}

w32::ChildView ProgramFixture::Child(HWND child)
{
    for (const w32::ChildView& view : Main().children)
        if (view.hwnd == child) return view;
    return {};
}

// Searches depth first through submenus and returns the first string item with the id, or null;
// because only string items are matched, separators never answer a lookup.
const w32::MenuItemView* ProgramFixture::Item(const std::vector<w32::MenuItemView>& items, UINT id)
{
    for (const w32::MenuItemView& item : items) {
        if (item.type == w32::MenuItemView::Type::String && item.id == id) return &item;
        if (const w32::MenuItemView* found = Item(item.items, id)) return found;
    }
    return nullptr;
}

std::vector<std::string> ProgramFixture::FileMenuTexts()
{
    std::vector<std::string> texts;
    const w32::WindowView main = Main();
    // The first menu of the bar is read as the File menu; at() throws if the bar has no menus at
    // all.
    for (const w32::MenuItemView& item : main.menuBar.at(0).items)
        texts.push_back(item.type == w32::MenuItemView::Type::Separator ? "-" : item.text);
    return texts;
}

} // namespace programtest
