// The editing dialog commands in a program without the dialog templates: each says that the dialog could not be
// made, and the editor goes on.

#include "EditorFixture.h"

using editortest::EditorFixture;

namespace {

class DialogFailure : public EditorFixture {};

TEST_F(DialogFailure, EachDialogCommandSaysItsDialogCouldNotBeMade)
{
    fixture::MapBuilder map;
    Load(map.Size(2, 2)); // the block dialog's cursor check passes
    for (const UINT id : {40006u, 40004u, 40010u, 40011u, 40009u}) {
        SCOPED_TRACE(id);
        const size_t before = bench.MessageBoxes().size();
        bench.Then([this] { bench.AnswerMessageBox(IDOK); });
        ASSERT_TRUE(Choose(id));
        ASSERT_EQ(bench.MessageBoxes().size(), before + 1);
        const auto box = bench.MessageBoxes().back();
        EXPECT_EQ(box.text, "ダイアログ作成失敗");
        EXPECT_EQ(box.caption, "Tessaly");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR | MB_OK));
        EXPECT_EQ(box.owner, g_hWndMain);
    }
}

} // namespace
