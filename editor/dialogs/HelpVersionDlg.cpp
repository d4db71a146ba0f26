// The version dialog (IDD_HELP_VERSION): the program's name and version, a fixed text and the system information.

#include "HelpVersionDlg.h"

#include "DialogIds.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MrlLib.h"
#include "TslLib.h"
#include "WindowControls.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The fixed text is held XORed with this byte, so that it does not stand in the program as plain text.
constexpr unsigned char kNoticeKey = 0xA5;

template <size_t N> constexpr std::array<unsigned char, N - 1> Scramble(const char (&text)[N])
{
    std::array<unsigned char, N - 1> bytes{};
    for (size_t i = 0; i + 1 < N; ++i) bytes[i] = static_cast<unsigned char>(text[i]) ^ kNoticeKey;
    return bytes;
}

constexpr auto kNotice = Scramble("Tessaly は 3D ブロックマップの作成ツールです。\r\n"
                                  "\r\n"
                                  "マップは同じ大きさのブロックを並べたグリッドで、ブロックごとにテクスチャー面、"
                                  "メッシュ、キャラクタ、メッセージのオブジェクトを置きます。\r\n"
                                  "テクスチャー、メッシュ、キャラクタのファイルは「編集」メニューの各ダイアログで"
                                  "登録し、オブジェクトは「編集：ブロック」(F9) で置きます。\r\n"
                                  "作成したマップ (.tsl) はサンプルビューア TslSmpl で歩いて確かめられます。\r\n"
                                  "ダイアログでは F1 キーでコントロールのヘルプが開きます。");

template <typename... Args> std::string Format(const char* format, Args... args)
{
    std::string line(static_cast<size_t>(std::snprintf(nullptr, 0, format, args...)), '\0');
    std::snprintf(line.data(), line.size() + 1, format, args...);
    return line;
}

} // namespace

std::string VersionTitle()
{
    return Format("%s Version %s", Editor::kProgramName, Editor::kProgramVersion);
}

std::string VersionNotice()
{
    std::string text(kNotice.size(), '\0');
    for (size_t i = 0; i < kNotice.size(); ++i) text[i] = static_cast<char>(kNotice[i] ^ kNoticeKey);
    return text;
}

std::vector<std::string> VersionInfoLines(int dxVersion, std::string_view d3dModeText, int viewRight, int viewBottom)
{
    char tsl[5] = {};
    char mrl[5] = {};
    Tsl_Func_GetVersion(tsl);
    Mrl_Func_GetVersion(mrl);
    const std::string mode(d3dModeText);
    return {
        "システム情報----",
        Format("　　Tessalyアプリケーション(Tessaly.EXE)：Ver %s", Editor::kProgramVersion),
        Format("　　Tslライブラリ(TslLib.DLL)：Ver %.4s", tsl),
        Format("　　Mrlライブラリ(MrlLib.DLL)：Ver %.4s", mrl),
        Format("　　DirectX(本ソフト認識)：Ver %d.%d", (dxVersion >> 8) & 0xFF, dxVersion & 0xFF),
        Format("　　Direct3D-mode：%s %d×%d", mode.c_str(), viewRight, viewBottom),
    };
}

// Opening fills the title, the fixed text and the list, probing the DirectX version afresh. The close button, Esc
// and the close box (all id 2) end the dialog with 0; no other command does anything.
INT_PTR CALLBACK HelpVersionDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        WindowControls controls(dialog);
        controls.SetText(VersionId::Title, VersionTitle());
        controls.SetText(VersionId::Notice, VersionNotice());
        const std::string_view mode(g_D3DModeText, strnlen(g_D3DModeText, sizeof g_D3DModeText));
        for (const std::string& line :
             VersionInfoLines(g_App.TslDx8_Info_GetDXVersion(), mode, g_ViewRect[2], g_ViewRect[3]))
            controls.AddItem(VersionId::SystemInfo, line);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) != VersionId::Close) return FALSE;
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
