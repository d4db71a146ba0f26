// The user identification code prompt and the version dialog, worked as a user works them on the headless bench.

#include "DialogIds.h"
#include "Dialogs.h"
#include "Globals.h"
#include "HelpVersionDlg.h"
#include "MapFixture.h"

#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using w32::headless::Bench;
using w32::headless::DialogDriver;

namespace {

// Every message goes to the default window handling, so the owner window does nothing beyond
// owning the dialogs.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Opens the dialogs as the main window does, owned by a window of the bench. A dialog that the test leaves open
// counts as stalled (it would wait for the user for ever) and is ended by a quit.
class SmallDialogs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = OwnerProc;
        cls.lpszClassName = "TestMainWindow";
        // The result is not checked: from the second test on, the class already exists,
        // registration fails and the earlier class stays in use.
        RegisterClassA(&cls);
        owner = CreateWindowExA(0, "TestMainWindow", "Tessaly", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                                480, nullptr, nullptr, w32::ProgramInstance(), nullptr);
        // A dialog left open past the bench's limit of 1000 sets stalled and posts WM_QUIT, which
        // ends the modal loop of DialogBoxParamA. The test then goes on and fails on its stalled
        // check.
        bench.OnStall(
            [this] {
                stalled = true;
                PostQuitMessage(0);
            },
            1000);
    }

    // The prompt, opened with left-overs in g_UserCode; reply works it.
    INT_PTR AskCode(std::function<void(DialogDriver&)> reply)
    {
        // The 'x' fill makes left-overs visible. The later ZerosFrom checks then prove that the
        // dialog cleared the bytes behind the answer, not that they were zero already.
        std::memset(g_UserCode, 'x', sizeof g_UserCode);
        // The reply is registered before DialogBoxParamA, which blocks until the dialog ends. The
        // bench runs the reply against the open dialog.
        bench.ReplyToDialog("IDD_USERCODE", std::move(reply));
        // The tests expect 0 for every way of ending the prompt, so the answer is read from
        // g_UserCode, not from this result.
        return DialogBoxParamA(w32::ProgramInstance(), "IDD_USERCODE", owner, UserCodeDlgProc, 0);
    }

    INT_PTR ShowVersion(std::function<void(DialogDriver&)> reply)
    {
        bench.ReplyToDialog("IDD_HELP_VERSION", std::move(reply));
        return DialogBoxParamA(w32::ProgramInstance(), "IDD_HELP_VERSION", owner, HelpVersionDlgProc, 0);
    }

    Bench bench;
    HWND owner = nullptr;
    // Set only by the stall handler; each test checks it after its dialogs.
    bool stalled = false;
};

// The answer as a text, or "<not terminated>".
std::string Answer()
{
    // strnlen reads no further than the buffer. A buffer still full of 'x' gives a length equal to
    // its size and the marker text, not an overrun.
    const size_t length = strnlen(g_UserCode, sizeof g_UserCode);
    return length < sizeof g_UserCode ? std::string(g_UserCode, length) : "<not terminated>";
}

// Whether every byte of g_UserCode from index from on is zero.
bool ZerosFrom(size_t from)
{
    // For example, after "abc" the call ZerosFrom(3) checks that none of the 'x' bytes from
    // AskCode remain behind the answer.
    for (size_t i = from; i < sizeof g_UserCode; ++i)
        if (g_UserCode[i] != 0) return false;
    return true;
}

} // namespace

// ---- The user identification code prompt ----

TEST_F(SmallDialogs, TheCodeIsHandedOnAsTypedWithOkOrEnter)
{
    const struct {
        const char* what;
        const char* typed;
        bool enter; // else the OK button
    } cases[] = {
        {"letters, OK", "abc", false},
        {"letters, Enter", "abc", true},
        {"Japanese, Enter", "鍵コード１", true},
        {"nothing typed, OK", "", false},
    };
    // Each case types into the empty field and confirms with Enter or OK. The multibyte text must
    // reach g_UserCode byte for byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AskCode([&](DialogDriver& d) {
                      EXPECT_EQ(d.Caption(), "ファイル読込");
                      EXPECT_EQ(d.Focus(), UserCodeId::Code); // the user types at once
                      EXPECT_EQ(d.Text(UserCodeId::Code), "");
                      EXPECT_TRUE(d.Type(UserCodeId::Code, c.typed));
                      if (c.enter)
                          d.Press(VK_RETURN);
                      else
                          d.Click(IDOK);
                  }),
                  0);
        EXPECT_EQ(Answer(), c.typed);
        // For the empty case this is ZerosFrom(0): the whole buffer must be zero.
        EXPECT_TRUE(ZerosFrom(std::strlen(c.typed)));
        EXPECT_FALSE(stalled);
    }
}

TEST_F(SmallDialogs, TypingStopsAtTheLongestCodeAMapFileHolds)
{
    // A map's code field holds 17 bytes and a terminator. The 18th byte is refused, also as half a character.
    const struct {
        const char* what;
        const char* typed;
        const char* then; // typed after the refusal
        const char* expected;
    } cases[] = {
        {"twenty letters", "ABCDEFGHIJKLMNOPQRST", "", "ABCDEFGHIJKLMNOPQ"},
        {"nine double-byte characters", "漢字漢字漢字漢字漢", "a", "漢字漢字漢字漢字a"},
    };
    // Nine double-byte characters take 18 bytes. The ninth is refused whole, leaving 8 × 2 = 16
    // bytes, and the "a" typed after it brings the answer to exactly 17.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AskCode([&](DialogDriver& d) {
            // Type answers false when the field refused part of the text.
            EXPECT_FALSE(d.Type(UserCodeId::Code, c.typed));
            d.Type(UserCodeId::Code, c.then);
            EXPECT_EQ(d.Text(UserCodeId::Code), c.expected);
            d.Click(IDOK);
        });
        EXPECT_EQ(Answer(), c.expected);
        // Checks the cases themselves: each expected answer is exactly the 17-byte limit.
        EXPECT_EQ(std::strlen(c.expected), 17u);
    }
}

// Each case locks a map with stored, answers the prompt with typed and loads the map with that
// answer. A prefix of the code and a change of case are both refused with -3.
TEST_F(SmallDialogs, TheAnswerOpensOnlyTheMapLockedWithThatCode)
{
    const fixture::TempFolder folder;
    const struct {
        const char* stored;
        const char* typed;
        int expected;
    } cases[] = {
        {"鍵コード１", "鍵コード１", 0},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQRST", 0}, // the longest code: typing stops where it ends
        {"鍵コード１", "鍵コード", -3},
        {"abc", "ABC", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case writes locked.tsl again into the one folder, replacing the previous map.
        const std::string path = fixture::MapBuilder().UserCode(c.stored).Write(folder, "locked.tsl");
        AskCode([&](DialogDriver& d) {
            d.Type(UserCodeId::Code, c.typed);
            d.Press(VK_RETURN);
        });
        fixture::OwnedMap map;
        EXPECT_EQ(Tsl_Func_Load(map.get(), path.c_str(), g_UserCode), c.expected);
    }
}

// All three ways end the prompt with result 0, like OK. The answer is then 0xFF followed only by
// zeros, so the typed "abc" leaves no trace.
TEST_F(SmallDialogs, CancelEscAndTheCloseBoxLeave0xFFAndZerosWhateverWasTyped)
{
    const struct {
        const char* what;
        std::function<void(DialogDriver&)> close;
    } cases[] = {
        {"the cancel button", [](DialogDriver& d) { d.Click(IDCANCEL); }},
        {"Esc", [](DialogDriver& d) { d.Press(VK_ESCAPE); }},
        {"the close box", [](DialogDriver& d) { d.ClickClose(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AskCode([&](DialogDriver& d) {
                      d.Type(UserCodeId::Code, "abc");
                      c.close(d);
                  }),
                  0);
        // The cast keeps the comparison right where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(g_UserCode[0]), 0xFF);
        EXPECT_TRUE(ZerosFrom(1));
        EXPECT_FALSE(stalled);
    }
}

// ---- The version dialog ----

TEST_F(SmallDialogs, TheVersionDialogShowsTheProgramTheLibrariesTheProbeAndTheDevice)
{
    std::strcpy(g_D3DModeText, "REF SOFTWARE");
    // The device line shows 800×562: the last value as it stands, not 562 - 28 = 534.
    const int32_t view[4] = {0, 28, 800, 562}; // below a toolbar 28 high: the bottom edge, not the height
    std::memcpy(g_ViewRect, view, sizeof view);
    ShowVersion([](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "バージョン情報");
        EXPECT_EQ(d.Text(VersionId::Title), "Tessaly Version 2.01");
        const std::string notice = d.Text(VersionId::Notice);
        // rfind with position 0 only matches at the start, so this checks that the notice begins
        // with that line.
        EXPECT_EQ(notice.rfind("Tessaly は 3D ブロックマップの作成ツールです。\r\n", 0), 0u) << notice;
        EXPECT_NE(notice.find("F1 キー"), std::string::npos) << notice;
        EXPECT_EQ(d.Items(VersionId::SystemInfo), (std::vector<std::string>{
                                                      "システム情報----",
                                                      "　　Tessalyアプリケーション(Tessaly.EXE)：Ver 2.01",
                                                      "　　Tslライブラリ(TslLib.DLL)：Ver 1.00",
                                                      "　　Mrlライブラリ(MrlLib.DLL)：Ver 1.00",
                                                      "　　DirectX(本ソフト認識)：Ver 0.0", // no device here
                                                      "　　Direct3D-mode：REF SOFTWARE 800×562",
                                                  }));
        d.Click(VersionId::Close);
    });
    EXPECT_FALSE(stalled);
}

// Calls VersionInfoLines directly, without a dialog. The cases show the probe's number as major in
// the high byte and minor in the low one: 0x601 gives 6.1.
TEST(VersionInfo, TheDirectXLineShowsTheMajorAndMinorNumbersOfTheProbe)
{
    const struct {
        int version;
        const char* line;
    } cases[] = {
        {0x800, "　　DirectX(本ソフト認識)：Ver 8.0"},
        {0x601, "　　DirectX(本ソフト認識)：Ver 6.1"},
        {0x000, "　　DirectX(本ソフト認識)：Ver 0.0"},
    };
    // at(4) is the fifth of the six lines, the DirectX one. With fewer lines at throws and fails
    // the test instead of reading past the end.
    for (const auto& c : cases) EXPECT_EQ(VersionInfoLines(c.version, "HAL HARDWARE", 640, 480).at(4), c.line);
}

TEST_F(SmallDialogs, EnterLeavesTheVersionDialogOpenAndTheCloseButtonEscOrTheCloseBoxEndIt)
{
    const struct {
        const char* what;
        std::function<void(DialogDriver&)> close;
    } cases[] = {
        {"the close button", [](DialogDriver& d) { d.Click(VersionId::Close); }},
        {"Esc", [](DialogDriver& d) { d.Press(VK_ESCAPE); }},
        {"the close box", [](DialogDriver& d) { d.ClickClose(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool openAfterEnter = false;
        // The step is queued before the dialog opens and runs after the reply has pressed Enter.
        // It records whether the dialog is still open with its caption, then closes it the case's
        // way.
        bench.Then([&] {
            DialogDriver d = bench.Dialog();
            openAfterEnter = d.Handle() != nullptr && d.Caption() == "バージョン情報";
            c.close(d);
        });
        EXPECT_EQ(ShowVersion([](DialogDriver& d) { d.Press(VK_RETURN); }), 0);
        EXPECT_TRUE(openAfterEnter);
        // No step left over proves the queued step ran before the dialog ended.
        EXPECT_EQ(bench.StepsLeft(), 0u);
        EXPECT_FALSE(stalled);
    }
}
