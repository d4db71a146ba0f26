// The toolbar's buttons and the tool tips the main window supplies for them.

#include "Toolbar.h"

#include "MainWindow.h"

namespace {

// Pairs a command id with the tool tip text shown for its button.
struct ButtonTip {
    UINT command;
    const char* text;
};

// Lookup is by command, so this table's order does not need to match the buttons.
constexpr ButtonTip kTips[] = {
    {40001, "新規"},
    {40002, "ファイルを開く"},
    {40003, "ファイルを保存"},
    {8, "閉じる"},
    {40006, "編集：ヘッダ(F5)"},
    {40004, "編集：テクスチャー(F6)"},
    {40010, "編集：メッシュ(F7)"},
    {40011, "編集：キャラクタ(F8)"},
    {40009, "編集：ブロック(F9)"},
    {40015, "ポジション：フォーカス移動(F)"},
    {40016, "ポジション：マップ移動(M)"},
    {40042, "ポジション：リンク編集(L)"},
    {40045, "ポジション：オフセット編集(O)"},
    {40047, "ポジション：変形編集(T)"},
    {40049, "ポジション：角度編集(R)"},
    {40046, "エフェクト：カラー平均化(C)"},
    {40017, "マウス：フリー"},
    {40018, "マウス：横移動のみ"},
    {40019, "マウス：縦移動のみ"},
    {40012, "元に戻す(Ctrl + Z)"},
    {40013, "やり直し(Ctrl + Y)"},
    {40030, "動画：再生"},
    {40031, "動画：停止"},
    {40032, "動画：コマ送り"},
    {40036, "コピー(Ctrl + C)"},
    {40037, "切り取り(Del)"},
    {40038, "貼り付け(Ctrl + V)"},
};

constexpr TBBUTTON Button(int image, int command)
{
    // Builds a record with the image's index in the strip, the command it posts, the enabled state
    // and push-button style, with no data and no string.
    return {image, command, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
}

constexpr TBBUTTON Separator()
{
    // For a separator the image field is its width, and 0 gives the default width.
    return {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
}

} // namespace

// 27 buttons using images 0 to 26 in order, plus 7 separators, for 34 records.
const TBBUTTON g_ToolbarButtons[Toolbar::kButtonCount] = {
    Button(0, 40001),  Button(1, 40002),  Button(2, 40003),  Button(3, 8),      Separator(),       Button(4, 40006),
    Button(5, 40004),  Button(6, 40010),  Button(7, 40011),  Button(8, 40009),  Separator(),       Button(9, 40015),
    Button(10, 40016), Button(11, 40042), Button(12, 40045), Button(13, 40047), Button(14, 40049), Separator(),
    Button(15, 40046), Separator(),       Button(16, 40017), Button(17, 40018), Button(18, 40019), Separator(),
    Button(19, 40012), Button(20, 40013), Separator(),       Button(21, 40030), Button(22, 40031), Button(23, 40032),
    Separator(),       Button(24, 40036), Button(25, 40037), Button(26, 40038),
};

const char* ToolTipText(UINT command)
{
    for (const ButtonTip& tip : kTips)
        if (tip.command == command) return tip.text;
    return nullptr;
}

LRESULT OnMainNotify(HWND, LPARAM lParam)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    // Only TTN_NEEDTEXTA is answered. With TBSTYLE_TOOLTIPS the toolbar uses each button's command
    // id as idFrom.
    if (info && info->hdr.code == TTN_NEEDTEXTA) {
        // An unknown command leaves lpszText as it was.
        if (const char* text = ToolTipText(static_cast<UINT>(info->hdr.idFrom)))
            info->lpszText = const_cast<char*>(text);
    }
    return 0;
}
