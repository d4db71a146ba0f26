// The View menu (overlay and object display switches, the colours of the frame) and the Help menu.

#include "CommandSteps.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MainWindow.h"
#include "UtilityHelper.h"

#include <shellapi.h>

#include <cstdint>

namespace {

constexpr ULONG_PTR kContentsTopic = 10000;

struct FlagCommand {
    UINT id;
    bool display; // displayFlags (with the View menu's marks), else viewFlags
    uint32_t bit;
};

constexpr FlagCommand kFlagCommands[] = {
    {40040, false, 1u << 0}, {40014, false, 1u << 1}, {40043, false, 1u << 2}, {40021, true, 1u << 0},
    {40023, true, 1u << 1},  {40024, true, 1u << 2},  {40025, true, 1u << 3},  {40035, true, 1u << 31},
};

using HeaderColour = uint8_t[4];
constexpr struct {
    UINT id;
    HeaderColour TslMapHeader::*colour;
} kColourCommands[] = {
    {40041, &TslMapHeader::cursorColor}, {40008, &TslMapHeader::gridColor}, {40007, &TslMapHeader::bgColor},
    {40039, &TslMapHeader::blinkColor},  {40044, &TslMapHeader::iconColor},
};

// The header is read by every frame: it changes between two turns of the render thread.
template <typename Change> void ChangeHeader(Change change)
{
    g_App.TslDx8_Thread_Pause();
    change(g_Map.header);
    g_App.TslDx8_Thread_Resume();
}

void ToggleFlag(const FlagCommand& command)
{
    ChangeHeader([&](TslMapHeader& h) { (command.display ? h.displayFlags : h.viewFlags) ^= command.bit; });
    if (command.display) CheckViewObjectMenu(g_Map.header.displayFlags);
    g_App.TslDx8_Thread_Redraw();
}

// The colour chooser starts from the colour edited; a chosen colour replaces red, green and blue, alpha stays.
void ChooseHeaderColour(HWND hwnd, HeaderColour TslMapHeader::*field)
{
    const uint8_t* old = g_Map.header.*field;
    COLORREF colour = old[0] | old[1] << 8 | old[2] << 16; // 0x00BBGGRR
    if (g_Utility.ChooseColor(hwnd, CC_RGBINIT, &colour) == 1) {
        InvalidateRect(hwnd, nullptr, TRUE);
        ChangeHeader([&](TslMapHeader& h) {
            uint8_t* rgba = h.*field;
            for (int i = 0; i < 3; ++i) rgba[i] = static_cast<uint8_t>(colour >> (8 * i));
        });
    }
    g_App.TslDx8_Thread_Redraw();
}

void ShowVersion(HWND hwnd)
{
    if (DialogBoxParamA(g_hInstance, "IDD_HELP_VERSION", hwnd, HelpVersionDlgProc, 0) == -1)
        MessageBoxA(hwnd, "ダイアログ作成失敗", "バージョン情報", MB_OK);
}

} // namespace

bool RunViewHelpCommand(HWND hwnd, UINT id)
{
    for (const FlagCommand& command : kFlagCommands) {
        if (command.id != id) continue;
        ToggleFlag(command);
        return true;
    }
    for (const auto& command : kColourCommands) {
        if (command.id != id) continue;
        ChooseHeaderColour(hwnd, command.colour);
        return true;
    }
    switch (id) {
    case 40028:
        WinHelpA(hwnd, g_HelpPath, HELP_CONTEXT, kContentsTopic);
        return true;
    case 40029:
        WinHelpA(hwnd, g_HelpPath, HELP_FINDER, 0);
        return true;
    case 40005:
        ShowVersion(hwnd);
        return true;
    default:
        return false;
    }
}
