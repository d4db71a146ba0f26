// The dialog manager as a user works a dialog: templates, the modal loop, posted messages, EndDialog, keys,
// help, dropped files. The headless backend's dialog units are 2 pixels across and 2 down.

#include "Recorder.h"
#include "TestDialog.h"

#include <gtest/gtest.h>

using testwin::Recorder;
using testwin::TestDialog;
using w32::headless::Bench;
using w32::headless::DialogDriver;

namespace {

// Drives a TestDialog built from one text template through the headless Bench. Each test installs
// a handler on the dialog procedure and queues the user's steps with ReplyToDialog, which acts on
// the named template's dialog through a DialogDriver, or with Then, whose steps run one after
// another while the dialog is open. It then calls Run, which stays in the modal loop until the
// dialog ends, and checks the dialog's log and Commands afterwards. The Recorder window is the
// owner, so its log shows what reached the owner meanwhile. The ids here are the control ids of
// kTemplate.
constexpr int kName = 100, kList = 101, kShow = 102, kRight = 103, kLeft = 104, kMiddle = 105, kGroup = 106;
// Markers for the log: kFirst and kSecond are posted to the dialog, while kHandlerEnd is only
// written into dlg.log by hand and never sent.
constexpr UINT kFirst = WM_USER + 1, kSecond = WM_USER + 2, kHandlerEnd = WM_USER + 99;

// Each control line gives class, id (-1 for a label), text, x, y, width, height and styles. kRight
// and kLeft form one WS_GROUP and kMiddle starts another. Only the list box takes dropped files.
// The group box spans 105 to 195 across and 58 to 98 down, so it encloses the OK and Cancel
// buttons but not kMiddle.
const char8_t kTemplate[] = u8R"(# a small dialog with one of every control kind
dialog "テスト" 200 100 DS_MODALFRAME WS_POPUP WS_CAPTION WS_SYSMENU DS_CONTEXTHELP
font 10 "ＭＳ ゴシック"
STATIC  -1   "名前"      5  5  40 10
EDIT    100  ""         50  5 100 12 ES_AUTOHSCROLL WS_TABSTOP
LISTBOX 101  ""          5 20 100 40 LBS_NOTIFY WS_VSCROLL WS_TABSTOP WS_EX_ACCEPTFILES
BUTTON  102  "表示"    110 20  60 10 BS_AUTOCHECKBOX WS_TABSTOP
BUTTON  103  "右"      110 32  30 10 BS_AUTORADIOBUTTON WS_GROUP
BUTTON  104  "左"      140 32  30 10 BS_AUTORADIOBUTTON
BUTTON  105  "中"      110 44  30 10 BS_AUTORADIOBUTTON WS_GROUP
BUTTON  106  "枠"      105 58  90 40 BS_GROUPBOX
BUTTON  1    "確定"    110 70  40 14 BS_DEFPUSHBUTTON WS_TABSTOP
BUTTON  2    "ｷｬﾝｾﾙ"   155 70  40 14 WS_TABSTOP
)";

// Global so the plain timer callback can reach it, and reset in SetUp because it outlives each
// fixture.
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}

// Members are built in declaration order, so the Bench exists before the owner window is created
// and the template is registered.
class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override { g_ticks = 0; }
    Bench bench;
    Recorder rec;
    HWND main = rec.Create();
    TestDialog dlg{"TEST_DIALOG", kTemplate};

    // The dialog ends with the id of any button the test did not handle otherwise, when it is 1 or 2.
    void EndOnButtons()
    {
        // Returning nullopt answers FALSE, which is what lets the dialog manager's own handling go
        // on for every message, including the IDOK and IDCANCEL commands this handler ends on.
        dlg.handler = [](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
            if (msg == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) EndDialog(h, LOWORD(w));
            return std::nullopt;
        };
    }
};

} // namespace

TEST_F(Dialogs, ATemplateBecomesTheDialogWithItsControlsAtTheirDialogUnits)
{
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> std::optional<INT_PTR> {
        if (msg == WM_INITDIALOG) {
            // 77 is the init parameter passed to Run below, which arrives as WM_INITDIALOG's
            // lParam.
            EXPECT_EQ(l, 77);
        }
        // 42 rather than IDOK shows that Run returns EndDialog's value, not the id of the button.
        if (msg == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(h, 42);
        return std::nullopt;
    };
    bench.ReplyToDialog("test_dialog", [&](DialogDriver& d) { // template names compare without case
        EXPECT_EQ(d.Caption(), "テスト");
        // A dialog of 200 by 100 units gives a 400 by 200 client area, and the edit at 50,5 sized
        // 100 by 12 becomes the rectangle 100,10 to 300,34.
        EXPECT_EQ(d.ClientSize().cx, 400);
        EXPECT_EQ(d.ClientSize().cy, 200);
        const RECT edit = d.Rect(kName);
        EXPECT_EQ(edit.left, 100);
        EXPECT_EQ(edit.top, 10);
        EXPECT_EQ(edit.right, 300);
        EXPECT_EQ(edit.bottom, 34);
        EXPECT_EQ(d.Text(-1), "名前");
        EXPECT_EQ(d.Focus(), 0); // WM_INITDIALOG answered FALSE: nothing has the focus
        // The owner is disabled for as long as the modal dialog is open and enabled again once it
        // ends.
        EXPECT_FALSE(IsWindowEnabled(main));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.Run(main, 77), 42);
    EXPECT_FALSE(IsWindow(dlg.hwnd));
    // Only the click on OK reached the procedure, recorded as id 1 with notification code 0.
    EXPECT_EQ(dlg.Commands(), std::vector<std::string>{"1:0"});
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(w32::ActiveWindow(), main); // the keys go back to the owner

    TestDialog numbered{"#300", kTemplate}; // found by number too; ended before it is ever shown
    // DialogBoxA is called directly with a plain procedure, not TestDialog's handler.
    // MAKEINTRESOURCEA(300) finds the template registered as #300, which stays registered while
    // numbered is in scope.
    EXPECT_EQ(DialogBoxA(w32::ProgramInstance(), MAKEINTRESOURCEA(300), main,
                         [](HWND h, UINT m, WPARAM w, LPARAM l) {
                             if (m == WM_INITDIALOG) EndDialog(h, 5);
                             return INT_PTR(FALSE);
                         }),
              5);
}

TEST(DialogTemplates, AnUnknownOrUnreadableTemplateGivesMinusOneAndSaysWhy)
{
    Bench bench;
    const struct {
        const char* name;
        const char8_t* text; // nullptr: not registered
        const char* message;
    } cases[] = {
        {"NO_SUCH", nullptr, "there is no dialog template NO_SUCH"},
        {"BAD_STYLE", u8"dialog \"x\" 10 10\nfont 10 \"f\"\nBUTTON 1 \"a\" 0 0 10 10 BS_BOGUS\n",
         "BAD_STYLE cannot be read: line 3: unknown style 'BS_BOGUS'"},
        {"NO_DIALOG", u8"font 10 \"f\"\n", "line 1: the template begins with the dialog line"},
        {"OPEN_QUOTE", u8"dialog \"x\" 10 10\nfont 10 \"f\"\nEDIT 5 \"open 0 0 1 1\n",
         "line 3: a text has no closing quote"},
        {"NOT_NUMBER", u8"dialog \"x\" 10 10\nfont 10 \"f\"\n\nEDIT 5 \"\" 0 0 ten 1\n",
         "line 4: the width must be a number from 0 to 32767, not 'ten'"},
        {"NO_FONT", u8"dialog \"x\" 10 10\n", "there is no font line"},
        {"NO_CLASS", u8"dialog \"x\" 10 10\nfont 10 \"f\"\nCOMBOBOX 5 \"\" 0 0 1 1\n",
         "the control 5 of class COMBOBOX in the dialog template NO_CLASS cannot be made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left empty for NO_SUCH so nothing is registered; each case's template goes away at the
        // end of its iteration.
        std::optional<TestDialog> dlg;
        if (c.text) dlg.emplace(c.name, c.text);
        // Captured before the call so the diagnostic it prints is caught; each case's message must
        // appear somewhere in the captured text.
        testing::internal::CaptureStderr();
        EXPECT_EQ(DialogBoxA(w32::ProgramInstance(), c.name, nullptr,
                             [](HWND, UINT, WPARAM, LPARAM) { return INT_PTR(FALSE); }),
                  -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
    }
}

TEST_F(Dialogs, TheOwnersTimersFireWhileTheDialogIsOpenAndItGetsNoInput)
{
    // Timer 10 fires every 500 ms on the owner, and its callback still runs while the owner is
    // disabled.
    SetTimer(main, 10, 500, CountTick);
    EndOnButtons();
    // The mouse input in this first step is what checks that a disabled owner receives nothing;
    // the two 500 ms advances across this step and the next give the two ticks checked in the
    // third.
    bench.Then([&] {
        bench.MoveMouse(main, 5, 5); // the owner is disabled: nothing reaches it
        bench.ButtonDown(main, w32::MouseButton::Left, 5, 5);
        bench.AdvanceTime(500);
    });
    bench.Then([&] { bench.AdvanceTime(500); });
    bench.Then([&] {
        EXPECT_EQ(g_ticks, 2);
        bench.Dialog().Click(IDCANCEL);
    });
    // Clears the owner's log so that only what came during the dialog is checked.
    rec.Clear();
    EXPECT_EQ(dlg.Run(main), IDCANCEL);
    // Still 2 after the dialog ends, because no more time was advanced.
    EXPECT_EQ(g_ticks, 2);
    EXPECT_TRUE(rec.Of(WM_MOUSEMOVE).empty());
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
}

TEST_F(Dialogs, InputQueuedBeforeTheDialogShowsGoesWhereItIsWhenTaken)
{
    int opened = 0;
    // Both F5 and F6 would open the dialog from the owner's key handling; opened counts how often
    // that happened.
    rec.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && (w == VK_F5 || w == VK_F6)) {
            ++opened;
            // Run nests the modal loop inside the owner's WM_KEYDOWN handling, so the input still
            // queued behind F5 is taken by the dialog's loop.
            dlg.Run(h);
        }
        return 0;
    };
    EndOnButtons();
    bool waited = false;
    bench.Then([&] { // only when Esc did not reach the dialog
        waited = true;
        bench.Dialog().Click(IDCANCEL);
    });
    // Typed before the dialog shows: the keys after F5 are the dialog's (Esc cancels it), and the click on the owner,
    // disabled by then, reaches nothing.
    rec.Clear();
    bench.Press(VK_F5);
    bench.ButtonDown(main, w32::MouseButton::Left, 5, 5);
    bench.ButtonUp(main, w32::MouseButton::Left, 5, 5);
    bench.Press(VK_F6);
    bench.Press(VK_ESCAPE);
    // Nothing is delivered before this call. F5 opens the dialog, the click is then dropped at the
    // disabled owner, and F6 and Esc go to the dialog.
    bench.DispatchPending();

    // F6 reached the dialog, not the owner, so a second dialog was never opened.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(waited);
    // Esc's cancel is the only command; F6 produced none.
    EXPECT_EQ(dlg.Commands(), (std::vector<std::string>{"2:0"}));
    const auto keyDowns = [&] {
        std::vector<WPARAM> keys;
        for (const auto& l : rec.Of(WM_KEYDOWN)) keys.push_back(l.wParam);
        return keys;
    };
    EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{VK_F5}));
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(rec.Of(WM_LBUTTONUP).empty());
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0); // the dropped release still let go of the button
    bench.Press('A');                      // the keys are the owner's again
    bench.DispatchPending();
    EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{VK_F5, 'A'}));
}

TEST_F(Dialogs, PostedMessagesRunAfterTheHandlerInOrderAndBeforeLaterInput)
{
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_COMMAND && LOWORD(w) == kShow) {
            // Posted, not sent: both wait in the queue until this handler returns, so kHandlerEnd
            // is logged before either arrives.
            PostMessageA(h, kFirst, 0, 0);
            PostMessageA(h, kSecond, 0, 0);
            dlg.log.push_back({kHandlerEnd, 0, 0});
        }
        if (msg == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(h, 0);
        return std::nullopt;
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        d.Click(kShow);
        d.Click(IDOK); // the user's next click waits for the posted messages
    });
    dlg.Run(main);
    std::vector<UINT> order;
    // Keeps only the commands and the markers, leaving out every other message the procedure sees.
    for (const auto& l : dlg.log)
        if (l.msg == WM_COMMAND || l.msg == kFirst || l.msg == kSecond || l.msg == kHandlerEnd) order.push_back(l.msg);
    // The kShow command, the handler's end, both posted messages in posting order, and only then
    // the OK click queued by the reply.
    EXPECT_EQ(order, (std::vector<UINT>{WM_COMMAND, kHandlerEnd, kFirst, kSecond, WM_COMMAND}));
}

TEST_F(Dialogs, AHandlerGoesOnAfterEndDialogAndWhatIsPostedToTheDialogLaterIsDropped)
{
    bool wentOn = false;
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_COMMAND && LOWORD(w) == IDOK) {
            // EndDialog only marks the dialog as ended. The window lives on until the handler
            // returns, which is what wentOn checks.
            EXPECT_TRUE(EndDialog(h, 9));
            EXPECT_FALSE(EndDialog(h, 10)); // ended once
            // Posting still reports success, yet the message never reaches the procedure, as the
            // checks after Run show.
            EXPECT_TRUE(PostMessageA(h, kFirst, 0, 0));
            SetDlgItemTextA(h, kName, "after");
            wentOn = IsWindow(h) && w32::GetWindowInfo(GetDlgItem(h, kName)).text == "after";
        }
        return std::nullopt;
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        d.Click(IDOK);
        d.Click(kShow); // input behind the ending click is dropped too
    });
    // 9 comes from the first EndDialog; the second call's 10 is refused.
    EXPECT_EQ(dlg.Run(main), 9);
    EXPECT_TRUE(wentOn);
    EXPECT_TRUE(dlg.Of(kFirst).empty());
    // Only OK's command arrived, because the kShow click queued behind it was dropped.
    EXPECT_EQ(dlg.Commands(), std::vector<std::string>{"1:0"});
    bench.DispatchPending(); // the outer loop finds nothing for the dialog either
    EXPECT_TRUE(dlg.Of(kFirst).empty());
}

TEST_F(Dialogs, TheProgramsChangesRaiseNoNotificationAndAutoButtonsChangeBeforeTheirs)
{
    std::vector<UINT> checkSeen;
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> std::optional<INT_PTR> {
        // All of these changes are made during WM_INITDIALOG, before any input, and none of them
        // produces a WM_COMMAND, as the first check in the reply shows.
        if (msg == WM_INITDIALOG) {
            SetDlgItemTextA(h, kName, "初期値");
            CheckDlgButton(h, kShow, BST_CHECKED);
            SendDlgItemMessageA(h, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
            SendDlgItemMessageA(h, kList, LB_SETCURSEL, 0, 0);
            // Ticks kLeft and leaves the rest of the range kRight to kLeft unticked.
            CheckRadioButton(h, kRight, kLeft, kLeft);
        }
        if (msg == WM_COMMAND && LOWORD(w) == kShow) {
            // The auto checkbox has already flipped when its notification comes. The program's
            // check makes the first click read unchecked and the second read checked.
            checkSeen.push_back(IsDlgButtonChecked(h, kShow));
            // A control notification's lParam is the handle of that control.
            EXPECT_EQ(reinterpret_cast<HWND>(l), GetDlgItem(h, kShow));
        }
        if (msg == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(h, 0);
        return std::nullopt;
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        EXPECT_TRUE(dlg.Commands().empty());
        EXPECT_EQ(d.Text(kName), "初期値");
        EXPECT_TRUE(d.Checked(kShow));
        EXPECT_EQ(d.Selection(kList), 0);
        EXPECT_TRUE(d.Checked(kLeft));
        d.Click(kShow);
        d.Click(kShow);
        d.Click(kGroup); // a group box is no button
    });
    // OK is clicked in a later step, after the reply's clicks.
    bench.Then([&] { bench.Dialog().Click(IDOK); });
    dlg.Run(main);
    EXPECT_EQ(checkSeen, (std::vector<UINT>{BST_UNCHECKED, BST_CHECKED}));
    // Two kShow commands, none for the group box, then OK.
    EXPECT_EQ(dlg.Commands(), (std::vector<std::string>{"102:0", "102:0", "1:0"}));
}

TEST_F(Dialogs, RadioButtonsTickWithinTheirWsGroupAndAGroupMayShowNoneTicked)
{
    EndOnButtons();
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        EXPECT_FALSE(d.Checked(kRight) || d.Checked(kLeft) || d.Checked(kMiddle)); // none ticked at first
        // An auto radio button ticks itself and unticks the others of its WS_GROUP. Because
        // kMiddle starts its own group, kRight and kMiddle can both stay ticked.
        d.Click(kRight);
        d.Click(kMiddle); // another group: kRight stays ticked
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_TRUE(d.Checked(kRight));
        EXPECT_TRUE(d.Checked(kMiddle));
        // kLeft shares kRight's group, so this click unticks kRight.
        d.Click(kLeft);
        d.Click(kLeft); // a ticked radio button stays ticked
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_FALSE(d.Checked(kRight));
        EXPECT_TRUE(d.Checked(kLeft));
        CheckDlgButton(d.Handle(), kLeft, BST_UNCHECKED); // the program may leave a group with none ticked
        CheckDlgButton(d.Handle(), kMiddle, BST_UNCHECKED);
        EXPECT_FALSE(d.Checked(kRight) || d.Checked(kLeft) || d.Checked(kMiddle));
        d.Click(IDOK);
    });
    dlg.Run(main);
    // Every click sends a command, including the one on a radio button that was already ticked.
    EXPECT_EQ(dlg.Commands(), (std::vector<std::string>{"103:0", "105:0", "104:0", "104:0", "1:0"}));
}

TEST_F(Dialogs, EnterEscAndTheCloseBoxSendCommandsTheDialogMayIgnore)
{
    bool closing = false;
    // The IDOK and IDCANCEL commands are left unhandled here, so only the kShow command after
    // closing is set can end the dialog.
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_COMMAND && LOWORD(w) == kShow && closing) EndDialog(h, 0);
        if (msg == WM_CLOSE && closing) return TRUE; // handled: no IDCANCEL follows
        return std::nullopt;                         // IDOK and IDCANCEL are ignored: the dialog stays
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        d.Press(VK_RETURN); // the default push button
        d.Press(VK_ESCAPE);
        d.ClickClose(); // WM_CLOSE unhandled: IDCANCEL is posted
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EXPECT_NE(d.Handle(), nullptr);
        d.Click(IDCANCEL); // a push button with the focus is what Enter presses
        d.Press(VK_RETURN);
    });
    bench.Then([&] {
        DialogDriver d = bench.Dialog();
        EnableWindow(d.Item(IDCANCEL), FALSE); // Esc of a disabled cancel button does nothing
        d.Press(VK_ESCAPE);
        closing = true;
        d.ClickClose();
        d.Click(kShow);
    });
    dlg.Run(main);
    // Enter gives 1. Esc, the unhandled close box, the Cancel click and Enter with Cancel focused
    // each give 2. The disabled cancel's Esc and the handled close add nothing, and the kShow
    // click ends the dialog, giving the six entries.
    EXPECT_EQ(dlg.Commands(), (std::vector<std::string>{"1:0", "2:0", "2:0", "2:0", "2:0", "102:0"}));
    // Two close-box clicks arrived, one unhandled and one handled.
    EXPECT_EQ(dlg.Of(WM_CLOSE).size(), 2u);
    EXPECT_TRUE(dlg.Of(WM_KEYDOWN).empty()); // the dialog manager's keys never reach the procedure
}

TEST_F(Dialogs, EnterWithoutADefaultButtonSendsIdok)
{
    // A single plain button with no BS_DEFPUSHBUTTON. The handler ends with whatever id the
    // command carries, so a result of 1 rather than 7 shows that Enter sent IDOK.
    TestDialog plain{"PLAIN", u8"dialog \"p\" 50 20\nfont 10 \"f\"\nBUTTON 7 \"x\" 0 0 10 10\n"};
    plain.handler = [](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_COMMAND) EndDialog(h, LOWORD(w));
        return std::nullopt;
    };
    bench.ReplyToDialog("PLAIN", [](DialogDriver& d) { d.Press(VK_RETURN); });
    EXPECT_EQ(plain.Run(main), IDOK);
}

TEST_F(Dialogs, F1AsksForHelpOnTheControlUnderThePointerElseTheFocusedOne)
{
    std::vector<std::pair<int, HWND>> asked;
    dlg.handler = [&](HWND h, UINT msg, WPARAM, LPARAM l) -> std::optional<INT_PTR> {
        if (msg == WM_INITDIALOG) return TRUE; // the first tab stop (the name edit) takes the focus
        if (msg == WM_HELP) {
            const auto* info = reinterpret_cast<const HELPINFO*>(l);
            EXPECT_EQ(info->iContextType, HELPINFO_WINDOW);
            // iCtrlId and hItemHandle record which control each help request was for.
            asked.emplace_back(info->iCtrlId, static_cast<HWND>(info->hItemHandle));
            // Ends on the fourth request, one for each F1 press below.
            if (asked.size() == 4) EndDialog(h, 0);
            return TRUE;
        }
        return std::nullopt;
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        EXPECT_EQ(d.Focus(), kName);
        // With the pointer over the checkbox, that control wins over the focused edit.
        d.PointAt(kShow);
        d.Press(VK_F1);
        d.PointAt(kGroup); // inside the group box, over none of its controls: the focused control
        d.Press(VK_F1);
        // Pointer off every control: help falls back to the focused control.
        d.PointAway();
        d.Press(VK_F1);
        d.PointAt(-1);
        d.Press(VK_F1);
    });
    dlg.Run(main);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].first, kShow);
    EXPECT_EQ(asked[1].first, kName);
    EXPECT_EQ(asked[2].first, kName);
    EXPECT_EQ(asked[3].first, -1); // a label has its id too
}

TEST_F(Dialogs, FilesDroppedOnAListThatTakesThemReachTheDialogInDropOrder)
{
    std::vector<std::string> names;
    UINT cut = 0;
    char shortBuffer[4] = {};
    HDROP seen = nullptr;
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_DROPFILES) {
            seen = reinterpret_cast<HDROP>(w);
            // 0xFFFFFFFF as the index asks for the number of files instead of a name.
            const UINT count = DragQueryFileA(seen, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // With a null buffer the call returns the length without the terminating zero. The
                // string is sized to that, and the size passed is one larger to leave room for the
                // zero.
                std::string name(DragQueryFileA(seen, i, nullptr, 0), '\0');
                DragQueryFileA(seen, i, name.data(), static_cast<UINT>(name.size() + 1));
                names.push_back(name);
            }
            // A 4-byte buffer holds 3 characters and the zero, so the second name is cut to /ma
            // and the call returns 3, the number of characters copied.
            cut = DragQueryFileA(seen, 1, shortBuffer, sizeof shortBuffer);
            // After DragFinish the handle answers a count of 0, as checked after Run.
            DragFinish(seen);
            EndDialog(h, 0);
        }
        return std::nullopt;
    };
    bench.ReplyToDialog("TEST_DIALOG", [&](DialogDriver& d) {
        d.DropFiles(kName, {"/tmp/ignored.bmp"}); // the edit takes no files
        d.DropFiles(kList, {"/maps/b.bmp", "/maps/表.dds", "/maps/a.x"});
    });
    dlg.Run(main);
    EXPECT_EQ(names, (std::vector<std::string>{"/maps/b.bmp", "/maps/表.dds", "/maps/a.x"}));
    EXPECT_EQ(cut, 3u);
    EXPECT_STREQ(shortBuffer, "/ma");
    EXPECT_EQ(DragQueryFileA(seen, 0xFFFFFFFF, nullptr, 0), 0u); // finished
    // Only one WM_DROPFILES arrived, because the drop on the edit never reached the procedure.
    EXPECT_EQ(dlg.Of(WM_DROPFILES).size(), 1u);
}

TEST_F(Dialogs, QuitEndsTheDialogAndReachesTheOuterLoop)
{
    // A quit posted while the dialog is open ends the modal loop with 0 and is put back, so the
    // outer GetMessageA returns FALSE carrying the exit code 4.
    bench.Then([] { PostQuitMessage(4); });
    EXPECT_EQ(dlg.Run(main), 0);
    EXPECT_FALSE(IsWindow(dlg.hwnd));
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
}
