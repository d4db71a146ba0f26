// Controls as the program and the user work them: edit filters and byte limits, texts and numbers read back, list
// boxes sorted and selected.

#include "TestDialog.h"

#include <gtest/gtest.h>

#include <cstring>

using testwin::TestDialog;
using w32::headless::Bench;
using w32::headless::DialogDriver;

namespace {

// The control ids, matching the ids in the template below.
constexpr int kText = 10, kDigits = 11, kSigned = 12, kReal = 13, kReadOnly = 14, kSorted = 20, kPlain = 21,
              kQuiet = 22;

// Each control line names a class, an id and a text, then four numbers for its box, then its
// styles.
const char8_t kTemplate[] = u8R"(dialog "controls" 200 150
font 10 "ＭＳ ゴシック"
EDIT    10 "" 0  0 50 12 ES_AUTOHSCROLL
EDIT    11 "" 0 15 50 12 ES_RIGHT ES_NUMBER
EDIT    12 "" 0 30 50 12 ES_RIGHT ES_SIGNEDNUMBER
EDIT    13 "" 0 45 50 12 ES_RIGHT ES_REALNUMBER
EDIT    14 "" 0 60 50 36 ES_MULTILINE ES_READONLY WS_VSCROLL
LISTBOX 20 "" 60  0 80 40 LBS_SORT LBS_NOTIFY
LISTBOX 21 "" 60 45 80 40 LBS_NOTIFY
LISTBOX 22 "" 60 90 80 40
)";

// Runs the controls dialog: init runs in WM_INITDIALOG, then reply acts as the user; the dialog ends once reply has
// run and the queue is empty.
class Controls : public ::testing::Test {
  protected:
    Bench bench;
    TestDialog dlg{"CONTROLS", kTemplate};

    void Run(std::function<void(HWND)> init, std::function<void(DialogDriver&)> reply)
    {
        // Captures init by reference, which stays valid because dlg.Run() returns before Run does.
        dlg.handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<INT_PTR> {
            if (msg == WM_INITDIALOG && init) init(h);
            return std::nullopt;
        };
        bench.ReplyToDialog("CONTROLS", std::move(reply));
        // Queued after the reply, this step ends the dialog with 0 so that dlg.Run() returns.
        bench.Then([&] { EndDialog(bench.Dialog().Handle(), 0); });
        dlg.Run();
    }
};

} // namespace

TEST_F(Controls, TypingPassesOnlyWhatAnEditsFiltersAndByteLimitTake)
{
    // ES_NUMBER keeps only digits, so "1a2-3.4" gives "1234"; ES_SIGNEDNUMBER also keeps '-', so
    // "-12.5x" gives "-125"; ES_REALNUMBER also keeps '.', so "-1.5e3" loses only the 'e'.
    const struct {
        int id;
        size_t limit; // 0: the default
        const char* typed;
        const char* kept;
        // Whether Type reports every typed character as taken.
        bool allTaken;
    } cases[] = {
        {kText, 0, "abc 表", "abc 表", true},  {kDigits, 0, "1a2-3.4", "1234", false},
        {kSigned, 0, "-12.5x", "-125", false}, {kReal, 0, "-1.5e3", "-1.53", false},
        {kReal, 0, "表", "", false},           {kReadOnly, 0, "x", "", false},
        {kText, 4, "表表表", "表表", false}, // two bytes each
        {kText, 4, "abc表", "abc", false},   // a character that would pass the limit is refused whole
        {kText, 4, "abcde", "abcd", false},
    };
    // Each case runs a fresh dialog, so limits and texts never carry over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.id));
        Run(
            [&](HWND h) {
                // The limit counts CP932 bytes: a limit of 4 holds two two-byte characters, and
                // "abc表" would need 5, so the last character is refused.
                if (c.limit) SendDlgItemMessageA(h, c.id, EM_LIMITTEXT, c.limit, 0);
            },
            [&](DialogDriver& d) {
                EXPECT_EQ(d.Type(c.id, c.typed), c.allTaken);
                EXPECT_EQ(d.Text(c.id), c.kept);
            });
    }
}

TEST_F(Controls, TheProgramsOwnTextsPassTheFiltersAndTypingGoesOnFromThem)
{
    Run(
        [](HWND h) {
            SendDlgItemMessageA(h, kDigits, EM_LIMITTEXT, 8, 0);
            // Text the program sets skips the filter, as the next step reads it back whole.
            SetDlgItemTextA(h, kDigits, "1.500000"); // a real number shown in a digits-only edit
            SetDlgItemTextA(h, kReadOnly, "一行目\r\n二行目");
        },
        [](DialogDriver& d) {
            EXPECT_EQ(d.Text(kDigits), "1.500000");
            EXPECT_FALSE(d.Type(kDigits, "9")); // the limit counts the program's text too
            d.ClearText(kDigits);
            // After clearing, two digits sit well under the limit of 8.
            EXPECT_TRUE(d.Type(kDigits, "42"));
            EXPECT_EQ(d.Text(kDigits), "42");
            d.ClearText(kReadOnly); // read-only: the user cannot delete either
            EXPECT_EQ(d.Text(kReadOnly), "一行目\r\n二行目");
        });
}

TEST_F(Controls, TextsReadBackCutBetweenCharactersAndNumbersReadAsTheirKindSays)
{
    Run(
        [](HWND h) {
            SetDlgItemTextA(h, kText, "ab表示");
            char buffer[8];
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(GetDlgItemTextA(h, kText, buffer, 4), 2u); // "ab" and half a "表" would be 3 bytes
            EXPECT_STREQ(buffer, "ab");
            // A size of 5 holds "ab表" and the terminator, so 4 bytes are copied.
            EXPECT_EQ(GetDlgItemTextA(h, kText, buffer, 5), 4u);
            EXPECT_STREQ(buffer, "ab表");
            // An unknown id copies nothing but still writes an empty string.
            EXPECT_EQ(GetDlgItemTextA(h, 999, buffer, 5), 0u);
            EXPECT_STREQ(buffer, "");

            const struct {
                const char* text;
                BOOL isSigned;
                UINT value;
                BOOL translated;
            } numbers[] = {
                {"12", FALSE, 12, TRUE},
                {" -7 ", TRUE, UINT(-7), TRUE},
                {"", TRUE, 0, FALSE},
                {"1.5", TRUE, 0, FALSE},
                {"abc", FALSE, 0, FALSE},
                {"-3", FALSE, 0, FALSE},
                {"40000", FALSE, 40000, TRUE},
                {"4294967295", FALSE, 4294967295u, TRUE},
                {"4294967296", FALSE, 0, FALSE},
                {"2147483648", TRUE, 0, FALSE},
                {"-2147483648", TRUE, 0x80000000u, TRUE},
            };
            for (const auto& n : numbers) {
                SCOPED_TRACE(n.text);
                SetDlgItemTextA(h, kText, n.text);
                // Starting at -1 shows that translated is written in every case, failures
                // included.
                BOOL translated = -1;
                EXPECT_EQ(GetDlgItemInt(h, kText, &translated, n.isSigned), n.value);
                EXPECT_EQ(translated, n.translated);
            }
            // The sign flag decides how the same UINT is shown: -25 when signed, 2^32 - 25 =
            // 4294967271 when not.
            SetDlgItemInt(h, kText, UINT(-25), TRUE);
            EXPECT_EQ(w32::GetWindowInfo(GetDlgItem(h, kText)).text, "-25");
            SetDlgItemInt(h, kText, UINT(-25), FALSE);
            EXPECT_EQ(w32::GetWindowInfo(GetDlgItem(h, kText)).text, "4294967271");
        },
        [](DialogDriver&) {});
}

TEST_F(Controls, ASortedListKeepsCp932ByteOrderAndSelectionFollowsItsItem)
{
    Run(
        [](HWND h) {
            const auto add = [&](int id, const char* text) {
                return SendDlgItemMessageA(h, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            };
            // Numbered lines as the table dialogs write them: the right-aligned number keeps the index order.
            EXPECT_EQ(add(kSorted, "    10｜b.bmp"), 0);
            // LB_ADDSTRING returns the index given; "     2" sorts first because its fifth byte is
            // a space, which comes before "    10"'s '1'.
            EXPECT_EQ(add(kSorted, "     2｜テクスチャ"), 0);
            EXPECT_EQ(SendDlgItemMessageA(h, kSorted, LB_SETCURSEL, 1, 0), 1);
            EXPECT_EQ(add(kSorted, "     1｜a.bmp"), 0);
            // Adding at 0 moves "    10" from index 1 to 2, and the selection moves with it.
            EXPECT_EQ(SendDlgItemMessageA(h, kSorted, LB_GETCURSEL, 0, 0), 2); // still "10"
            EXPECT_EQ(add(kSorted, "\x81\x40"), 3);                            // a lead byte sorts after ASCII
            EXPECT_EQ(add(kPlain, "z"), 0);
            // An unsorted list appends, so "a" stays after "z".
            EXPECT_EQ(add(kPlain, "a"), 1);
            EXPECT_EQ(SendDlgItemMessageA(h, kPlain, LB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(SendDlgItemMessageA(h, kPlain, LB_GETCURSEL, 0, 0), LB_ERR);
            // Selecting a bad index returns LB_ERR and also clears the selection set just before
            // it.
            for (const WPARAM bad : {WPARAM(-1), WPARAM(2)}) {
                SendDlgItemMessageA(h, kPlain, LB_SETCURSEL, 0, 0);
                EXPECT_EQ(SendDlgItemMessageA(h, kPlain, LB_SETCURSEL, bad, 0), LB_ERR);
                EXPECT_EQ(SendDlgItemMessageA(h, kPlain, LB_GETCURSEL, 0, 0), LB_ERR);
            }
            // kQuiet lacks LBS_NOTIFY, which the last user step relies on.
            add(kQuiet, "x");
        },
        [](DialogDriver& d) {
            EXPECT_EQ(d.Items(kSorted),
                      (std::vector<std::string>{"     1｜a.bmp", "     2｜テクスチャ", "    10｜b.bmp", "\x81\x40"}));
            EXPECT_EQ(d.Items(kPlain), (std::vector<std::string>{"z", "a"}));
            d.Select(kPlain, 1);
            d.DoubleClick(kPlain, 0);
            d.Select(kPlain, 5); // past the end: nothing
            d.Select(kQuiet, 0); // without LBS_NOTIFY: selected, no notification
        });
    // Entries read "id:code": the selection gives LBN_SELCHANGE (1) and the double click
    // LBN_DBLCLK (2); the out-of-range pick and the quiet list add nothing.
    EXPECT_EQ(dlg.Commands(), (std::vector<std::string>{"21:1", "21:2"}));
    EXPECT_EQ(SendDlgItemMessageA(dlg.hwnd, kPlain, LB_GETCURSEL, 0, 0), 0); // the dialog is gone: nothing answers
}

TEST_F(Controls, ResettingAListEmptiesItAndTheUsersPicksLandBeforeTheirNotification)
{
    // -2 matches neither LB_ERR nor any index, so a missed notification shows.
    int selectionSeen = -2;
    dlg.handler = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (msg == WM_INITDIALOG)
            for (const char* item : {"a", "b", "c"})
                SendDlgItemMessageA(h, kPlain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // The selection is already set when the notification arrives, so LB_GETCURSEL returns 2.
        if (msg == WM_COMMAND && HIWORD(w) == LBN_SELCHANGE) {
            selectionSeen = static_cast<int>(SendDlgItemMessageA(h, kPlain, LB_GETCURSEL, 0, 0));
            SendDlgItemMessageA(h, kPlain, LB_RESETCONTENT, 0, 0);
            // The count after the reset, 0, becomes the value that dlg.Run() returns.
            EndDialog(h, SendDlgItemMessageA(h, kPlain, LB_GETCOUNT, 0, 0));
        }
        return std::nullopt;
    };
    bench.ReplyToDialog("CONTROLS", [](DialogDriver& d) { d.Select(kPlain, 2); });
    EXPECT_EQ(dlg.Run(), 0);
    EXPECT_EQ(selectionSeen, 2);
}
