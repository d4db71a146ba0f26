/*
 * Checks MessageBoxA under the headless Bench. The box runs its own loop until something ends it,
 * and the steps queued with Bench::Then run inside that loop, where they can press keys, move time
 * forward, and answer or close the box. Bench::MessageBoxes keeps a record of every box shown,
 * including closed ones. So each test queues its steps before calling MessageBoxA, since the call
 * returns only once a step or a quit ends the box.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

using testwin::Recorder;
using w32::headless::Bench;
using w32::headless::SeenMessageBox;

namespace {

// A global, because a timer callback receives no pointer to the test. SetUp resets it for each
// test.
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}

class MessageBoxes : public ::testing::Test {
  protected:
    void SetUp() override { g_ticks = 0; }
    Bench bench;
    Recorder rec;
    HWND main = rec.Create();
};

} // namespace

TEST_F(MessageBoxes, TheOwnersTimersFireInsideTheBoxWhileItsInputIsShutOut)
{
    // Timer 10 runs through CountTick, while timer 11 has no callback and is delivered as WM_TIMER
    // to the window procedure.
    SetTimer(main, 10, 500, CountTick);
    SetTimer(main, 11, 33, nullptr);
    bench.Then([&] {
        EXPECT_FALSE(IsWindowEnabled(main));
        bench.Press(VK_LEFT); // the owner is disabled: this never reaches it
        bench.MoveMouse(main, 5, 5);
        bench.AdvanceTime(500);
    });
    bench.Then([&] { bench.AdvanceTime(500); });
    // The third step answers Yes, which ends the box and lets MessageBoxA return IDYES.
    bench.Then([&] { EXPECT_TRUE(bench.AnswerMessageBox(IDYES)); });
    // Cleared here, so the checks below count only messages that arrived while the box was open.
    rec.Clear();
    const int answer = MessageBoxA(main, "現在編集されていますが、破棄しますか？", "閉じる", MB_YESNO | MB_ICONWARNING);

    EXPECT_EQ(answer, IDYES);
    // The two steps that each advance 500 give timer 10 two ticks.
    EXPECT_EQ(g_ticks, 2);
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 2u); // timer 11 reached the window procedure as well
    EXPECT_TRUE(rec.Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(rec.Of(WM_MOUSEMOVE).empty());
    // The owner is enabled again once the box returns.
    EXPECT_TRUE(IsWindowEnabled(main));
    const std::vector<SeenMessageBox> boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, main);
    EXPECT_EQ(boxes[0].text, "現在編集されていますが、破棄しますか？");
    EXPECT_EQ(boxes[0].caption, "閉じる");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONWARNING));
    // The record stays after the box closes, with open false and the answer it got.
    EXPECT_FALSE(boxes[0].open);
    EXPECT_EQ(boxes[0].result, IDYES);
}

TEST_F(MessageBoxes, ClosingAnswersTheHarmlessButtonAndOnlyOfferedButtonsCanBeClicked)
{
    bench.Then([&] {
        EXPECT_FALSE(bench.AnswerMessageBox(IDYES)); // an OK box has no Yes
        // Closing an OK box answers IDOK, and closing a Yes/No box answers IDNO, as the second box
        // shows.
        EXPECT_TRUE(bench.CloseMessageBox());
    });
    EXPECT_EQ(MessageBoxA(main, "破棄に失敗しました。", "ツールバー", MB_OK | MB_ICONERROR), IDOK);
    bench.Then([&] {
        EXPECT_FALSE(bench.AnswerMessageBox(IDOK));
        EXPECT_TRUE(bench.CloseMessageBox());
    });
    EXPECT_EQ(MessageBoxA(main, "?", "Tessaly", MB_YESNO | MB_ICONWARNING), IDNO);

    testing::internal::CaptureStderr();
    // A type the layer does not offer returns 0 and reports on stderr without showing a box. That
    // is why only the two earlier boxes are recorded.
    EXPECT_EQ(MessageBoxA(main, "?", "?", 0x1 /* OK and Cancel */), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("MB_OK and MB_YESNO"), std::string::npos);
    EXPECT_EQ(bench.MessageBoxes().size(), 2u);
}

TEST_F(MessageBoxes, TheLetterAButtonShowsAnswersTheBoxWithoutAlt)
{
    // The captions carry an & before the letter that answers the button without Alt.
    const std::vector<w32::MessageBoxButton> yesNo = w32::MessageBoxButtons(MB_YESNO);
    ASSERT_EQ(yesNo.size(), 2u);
    EXPECT_EQ(yesNo[0].id, IDYES);
    EXPECT_EQ(yesNo[0].caption, "はい(&Y)");
    EXPECT_EQ(yesNo[1].id, IDNO);
    EXPECT_EQ(yesNo[1].caption, "いいえ(&N)");

    const struct {
        UINT type;
        UINT key;
        bool answers;
        int result;
    } cases[] = {
        {MB_YESNO | MB_ICONWARNING, 'N', true, IDNO},
        {MB_YESNO, 'Y', true, IDYES},
        {MB_YESNO, 'X', false, IDNO},
        {MB_YESNO, VK_F1, false, IDNO},
        {MB_OK | MB_ICONERROR, 'O', false, IDOK}, // "OK" marks no letter
    };
    // Keys that answer nothing leave the box open, and closing it then gives the harmless answer:
    // IDNO for Yes/No, IDOK for OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " in a box of type " << c.type);
        bench.Then([&] {
            EXPECT_EQ(bench.PressInMessageBox(c.key), c.answers);
            if (!c.answers) {
                EXPECT_TRUE(bench.MessageBoxes().back().open);
                bench.CloseMessageBox();
            }
        });
        EXPECT_EQ(MessageBoxA(main, "?", "?", c.type), c.result);
    }
    EXPECT_FALSE(bench.PressInMessageBox('Y')); // no box is open
}

TEST_F(MessageBoxes, ABoxWithoutOwnerLeavesTheMainWindowUsable)
{
    bench.Then([&] {
        EXPECT_TRUE(IsWindowEnabled(main));
        bench.Press('A');
    });
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    rec.Clear();
    // With no owner, main stays enabled, so exactly one key-down from the step reaches it.
    MessageBoxA(nullptr, "エクスポート", "失敗", MB_OK);
    EXPECT_EQ(rec.Of(WM_KEYDOWN).size(), 1u);
}

TEST_F(MessageBoxes, QuitEndsTheBoxAndReachesTheOuterLoop)
{
    bench.Then([&] { PostQuitMessage(4); });
    // A quit posted inside the box ends it with IDNO and re-enables the owner.
    EXPECT_EQ(MessageBoxA(main, "?", "?", MB_YESNO), IDNO);
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG msg;
    // The quit is handed on to the outer loop, which sees WM_QUIT with the exit code 4 that was
    // posted.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
}
