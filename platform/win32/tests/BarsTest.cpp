/*
 * Tests the headless toolbar and status bar as a program sees them, through window views and
 * recorded messages. Before each test the fixture registers a four-image 16-colour strip as bitmap
 * 115 and creates an 800 x 600 main window through the recorder; helpers then build a five-entry
 * toolbar or a hidden status bar on it. The bench plays the user by pressing, hovering and
 * right-clicking, and DispatchPending must run before the recorder's messages or tool tips are
 * read. Layouts, images and states are checked through the child views that w32::GetWindowView
 * reports for main.
 */
#include "Recorder.h"

#include "BmpFile.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <cstring>

using testwin::Recorder;
using w32::ChildView;
using w32::headless::Bench;

namespace {

// The bitmap resource number that both RegisterStrip and MakeToolbar use; the test that passes 999
// instead takes the missing-bitmap path.
constexpr UINT kToolbarBitmap = 115;

// A 16-colour strip of four 16 x 16 images: red, green, blue, and the face grey; registered as bitmap 115.
void RegisterStrip()
{
    // A function-local static, so the lambda runs once and the bytes outlive every call, since
    // RegisterResource is handed only a pointer and a size.
    static const std::vector<uint8_t> dib = [] {
        fixture::BmpImage strip(64, 16);
        const fixture::Rgba colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {192, 192, 192}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) strip.At(x, y) = colours[x / 16];
        fixture::BmpOptions options;
        // Four bits per pixel, the 16-colour form with a palette.
        options.bits = 4;
        std::vector<uint8_t> bytes = fixture::BmpBytes(strip, options);
        // Drops the 14-byte BMP file header, leaving the info header, palette and pixels that a
        // bitmap resource holds.
        return std::vector<uint8_t>(bytes.begin() + 14, bytes.end());
    }();
    plat::RegisterResource(RT_BITMAP, MAKEINTRESOURCEA(kToolbarBitmap), dib.data(), dib.size());
}

// The image indexes the strip, the command is what WM_COMMAND carries, and state 0 makes a
// disabled button, as MakeToolbar's third button uses.
TBBUTTON Button(int image, int command, BYTE state = TBSTATE_ENABLED)
{
    return TBBUTTON{image, command, state, TBSTYLE_BUTTON, {}, 0, 0};
}

TBBUTTON Separator()
{
    // A separator has no command; its view reports image -1, not 0.
    return TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
}

class Bars : public ::testing::Test {
  protected:
    // Runs in the constructor, so the resource exists before any test builds a toolbar.
    Bars() { RegisterStrip(); }

    HWND MakeToolbar(DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS)
    {
        // Five entries: commands 40001 and 40002 with images 0 and 1, a separator at index 1,
        // command 8 disabled with image 3, and command 40003 with image 9, which lies past the
        // four images of the strip.
        const TBBUTTON buttons[] = {Button(0, 40001), Separator(), Button(1, 40002), Button(3, 8, 0), Button(9, 40003)};
        // Control id 1124, four images in the bitmap, 16 x 16 buttons and bitmaps; the last
        // argument is the record size, which the bad-record test varies.
        return CreateToolbarEx(main, style, 1124, 4, nullptr, kToolbarBitmap, buttons, 5, 16, 16, 16, 16,
                               sizeof(TBBUTTON));
    }

    HWND MakeStatusBar()
    {
        // No WS_VISIBLE and a zero size: the bar sizes and places itself along the bottom of main
        // and stays hidden until shown.
        return CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, main, nullptr, nullptr,
                               nullptr);
    }

    ChildView ViewOf(HWND child) const
    {
        // Looks only at main's direct children; an unknown handle gives an empty ChildView.
        for (const ChildView& view : w32::GetWindowView(main).children)
            if (view.hwnd == child) return view;
        return {};
    }

    Bench bench;
    Recorder rec;
    // Members are initialised in declaration order, so rec exists before main is created from it.
    HWND main = rec.Create(800, 600);
};

} // namespace

TEST_F(Bars, AToolbarRunsAlongTheTopWithItsButtonsSeparatorsAndStripImages)
{
    const INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    const HWND toolbar = MakeToolbar();
    ASSERT_NE(toolbar, nullptr);
    RECT client{};
    GetClientRect(toolbar, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 26); // a 22-pixel button with 2 pixels above and below

    const ChildView view = ViewOf(toolbar);
    EXPECT_EQ(view.kind, w32::ViewKind::Toolbar);
    EXPECT_EQ(view.id, 1124);
    EXPECT_TRUE(view.visible);
    const auto& bar = std::get<w32::ToolbarView>(view.detail);
    ASSERT_EQ(bar.buttons.size(), 5u);
    // Buttons are 23 pixels wide and the separator 8, laid end to end from 0: 0–23, 23–31, 31–54,
    // 54–77, 77–100.
    const struct {
        LONG left, right;
        int image;
        bool separator, enabled;
    } expected[] = {{0, 23, 0, false, true},
                    {23, 31, -1, true, true},
                    {31, 54, 1, false, true},
                    {54, 77, 3, false, false},
                    {77, 100, -1, false, true}}; // image 9 lies past the four of the strip
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.buttons[i].rect.left, expected[i].left);
        EXPECT_EQ(bar.buttons[i].rect.right, expected[i].right);
        // Every entry spans rows 2 to 24, the 22-pixel button inside the 26-pixel bar.
        EXPECT_EQ(bar.buttons[i].rect.top, 2);
        EXPECT_EQ(bar.buttons[i].rect.bottom, 24);
        EXPECT_EQ(bar.buttons[i].image, expected[i].image);
        EXPECT_EQ(bar.buttons[i].separator, expected[i].separator);
        EXPECT_EQ(bar.buttons[i].enabled, expected[i].enabled);
    }
    ASSERT_NE(bar.images, nullptr);
    EXPECT_EQ(bar.images->width, 64);
    EXPECT_EQ(bar.images->height, 16);
    // Pixel (24, 8): row 8 times the 64-pixel width plus column 16 + 8, times 4 bytes per RGBA
    // pixel; column 24 falls in the second image, green, with alpha 255.
    const uint8_t* green = &bar.images->rgba[(8 * 64 + 16 + 8) * 4];
    EXPECT_EQ(std::vector<uint8_t>(green, green + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_TRUE(bar.toolTips);
}

TEST_F(Bars, AToolbarWithoutItsBitmapKeepsItsButtonsAndBadRecordsMakeNone)
{
    const TBBUTTON buttons[] = {Button(0, 1)};
    // Captures stderr so the missing-resource diagnostic can be checked.
    testing::internal::CaptureStderr();
    const HWND toolbar =
        CreateToolbarEx(main, WS_CHILD, 1, 1, nullptr, 999, buttons, 1, 16, 16, 16, 16, sizeof(TBBUTTON));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no bitmap resource #999"), std::string::npos);
    ASSERT_NE(toolbar, nullptr);
    const auto bar = std::get<w32::ToolbarView>(ViewOf(toolbar).detail);
    EXPECT_EQ(bar.buttons.at(0).image, -1);
    EXPECT_EQ(bar.images, nullptr);

    // A record size of 20 instead of sizeof(TBBUTTON) makes no toolbar.
    EXPECT_EQ(CreateToolbarEx(main, WS_CHILD, 1, 1, nullptr, kToolbarBitmap, buttons, 1, 16, 16, 16, 16, 20), nullptr);
    // Nor does a null parent.
    EXPECT_EQ(
        CreateToolbarEx(nullptr, WS_CHILD, 1, 1, nullptr, kToolbarBitmap, buttons, 1, 16, 16, 16, 16, sizeof(TBBUTTON)),
        nullptr);
}

TEST_F(Bars, PressingAButtonSendsItsCommandAndLeavesTheFocusWhereItWas)
{
    const HWND toolbar = MakeToolbar();
    const HWND label =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 40, 50, 10, main, nullptr, nullptr, nullptr);
    // Focus sits on the label first, so the last check shows that no press moved it.
    w32::FeedFocus(label);
    EXPECT_TRUE(bench.PressToolbarButton(toolbar, 40002));
    // Feeding by index: index 1 is the separator and index 5 lies past the five entries; neither
    // adds a WM_COMMAND, as the count of 2 below shows.
    w32::FeedToolbarButton(toolbar, 1);                // the separator
    // The press is accepted because the button exists, but a disabled button sends nothing; only
    // an unknown command such as 12345 returns false.
    EXPECT_TRUE(bench.PressToolbarButton(toolbar, 8)); // not enabled
    EXPECT_TRUE(bench.PressToolbarButton(toolbar, 40001));
    w32::FeedToolbarButton(toolbar, 5);
    EXPECT_FALSE(bench.PressToolbarButton(toolbar, 12345));
    // The commands are queued, so they reach the recorder only here.
    bench.DispatchPending();

    const auto commands = rec.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, 40002u);
    // lParam carries the toolbar handle as the sending control.
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(toolbar));
    EXPECT_EQ(commands[1].wParam, 40001u);
    EXPECT_EQ(w32::GetWindowView(main).focus, label);
}

TEST_F(Bars, ToolTipsAreTheTextsTheParentGivesForEachButton)
{
    const HWND toolbar = MakeToolbar();
    std::vector<NMHDR> asked;
    // The parent answers in two ways, pointing lpszText at its own string for 40001 or copying
    // into szText for 40002; for command 8 it does neither, which leaves the tip empty.
    rec.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg != WM_NOTIFY) return std::nullopt;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        asked.push_back(info->hdr);
        // wParam carries the same id as the record's idFrom.
        EXPECT_EQ(wParam, info->hdr.idFrom);
        if (info->hdr.code == TTN_NEEDTEXTA && info->hdr.idFrom == 40001) info->lpszText = const_cast<char*>("新規");
        if (info->hdr.code == TTN_NEEDTEXTA && info->hdr.idFrom == 40002) std::strcpy(info->szText, "ファイルを開く");
        return 0;
    };
    // The text request reaches the parent through the queue, so the lambda dispatches before it
    // reads the tip.
    const auto hover = [&](int command) {
        bench.HoverToolbarButton(toolbar, command);
        bench.DispatchPending();
        return bench.ToolTip(toolbar);
    };
    EXPECT_EQ(hover(40001), "新規");
    EXPECT_EQ(hover(40002), "ファイルを開く");
    EXPECT_EQ(hover(8), ""); // the parent left the record alone
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].hwndFrom, toolbar);
    EXPECT_EQ(asked[0].idFrom, 40001u);
    EXPECT_EQ(asked[0].code, TTN_NEEDTEXTA);
    EXPECT_EQ(static_cast<int>(asked[0].code), -520);

    // The same buttons without TBSTYLE_TOOLTIPS, so hovering asks no one.
    const HWND plain = MakeToolbar(WS_CHILD | WS_VISIBLE);
    bench.HoverToolbarButton(plain, 40001);
    bench.DispatchPending();
    EXPECT_EQ(asked.size(), 3u); // no TBSTYLE_TOOLTIPS: nobody is asked
    EXPECT_EQ(bench.ToolTip(plain), "");
}

TEST_F(Bars, AStatusBarSitsAtTheBottomAndShowsATextInEachPart)
{
    const HWND status = MakeStatusBar();
    ASSERT_NE(status, nullptr);
    RECT client{};
    GetClientRect(status, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 22); // the headless font's 16 pixels and the room around them
    // Bottom-aligned in the 600-pixel client: top = 600 - 22 = 578.
    EXPECT_EQ(ViewOf(status).rect.top, 600 - 22);
    // Hidden because MakeStatusBar leaves out WS_VISIBLE.
    EXPECT_FALSE(ViewOf(status).visible);
    ShowWindow(status, SW_SHOW);
    EXPECT_TRUE(ViewOf(status).visible);

    // Right edges only; each part's left is the previous right, and the first starts at 0.
    const int rights[] = {160, 320, 480, 660};
    EXPECT_TRUE(SendMessageA(status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights)));
    const char* texts[] = {"フォーカス移動", "", "X=12", "表示中"};
    for (WPARAM part = 0; part < 4; ++part)
        EXPECT_TRUE(SendMessageA(status, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(texts[part])));
    // The low byte of wParam is the part and the high byte holds drawing flags, so this replaces
    // part 2's "X=12" with "Z=3".
    EXPECT_TRUE(SendMessageA(status, SB_SETTEXTA, 2 | 0x0100, reinterpret_cast<LPARAM>("Z=3"))); // drawing flags
    // There is no part 4 of four, and zero parts are refused, so the four parts set above stay.
    EXPECT_FALSE(SendMessageA(status, SB_SETTEXTA, 4, reinterpret_cast<LPARAM>("no such part")));
    EXPECT_FALSE(SendMessageA(status, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(rights)));

    auto bar = std::get<w32::StatusBarView>(ViewOf(status).detail);
    ASSERT_EQ(bar.parts.size(), 4u);
    const int lefts[] = {0, 160, 320, 480};
    const char* shown[] = {"フォーカス移動", "", "Z=3", "表示中"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.parts[i].left, lefts[i]);
        EXPECT_EQ(bar.parts[i].right, rights[i]);
        EXPECT_EQ(bar.parts[i].text, shown[i]);
    }
    EXPECT_TRUE(bar.sizeGrip);

    // A right edge of -1 runs to the bar's edge; after the resize to 700 wide, part 1 ends at 700
    // while part 0 keeps its text.
    const int toTheEdge[] = {100, -1};
    SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(toTheEdge));
    SetWindowPos(status, HWND_TOP, 0, 500, 700, 22, SWP_FRAMECHANGED);
    bar = std::get<w32::StatusBarView>(ViewOf(status).detail);
    ASSERT_EQ(bar.parts.size(), 2u);
    EXPECT_EQ(bar.parts[0].text, "フォーカス移動"); // kept
    EXPECT_EQ(bar.parts[1].right, 700);
    EXPECT_EQ(ViewOf(status).rect.top, 500);
}

TEST_F(Bars, ARightClickOnEitherBarAsksTheParentForItsContextMenu)
{
    const HWND toolbar = MakeToolbar();
    const HWND status = MakeStatusBar();
    bench.RightClick(toolbar);
    bench.RightClick(status);
    bench.DispatchPending();
    const auto asked = rec.Of(WM_CONTEXTMENU);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(toolbar));
    // Each click lands at its bar's centre: the 800 x 26 toolbar gives (400, 13), and the status
    // bar from 578 to 600 gives (400, 589).
    EXPECT_EQ(asked[0].lParam, MAKELPARAM(400, 13));
    EXPECT_EQ(asked[1].wParam, reinterpret_cast<WPARAM>(status));
    EXPECT_EQ(asked[1].lParam, MAKELPARAM(400, 600 - 11));
}
