// Start-up on a machine where Direct3D cannot be created: this test's Direct3DCreate8 finds none.

#include "TslSmpl.h"

#include "TempFolder.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

IDirect3D8* Direct3DCreate8(UINT)
{
    return nullptr;
}

TEST(ViewerWithoutDirect3D, SaysSoWithTheErrorIconAndEndsWithoutLoadingAnything)
{
    w32::headless::Bench bench;
    fixture::TempFolder folder; // no sample files either: only the DirectX failure is told
    fixture::CurrentFolder here(folder.Path());
    bench.Then([&] { bench.AnswerMessageBox(IDOK); });
    char commandLine[] = "";
    EXPECT_EQ(WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT), 0);
    const auto boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DirectXが正常に稼動しませんでした。");
    EXPECT_EQ(boxes[0].caption, "Tslサンプル Ver1.00");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(g_SampleRenderer.device, nullptr);
    EXPECT_EQ(g_SampleMap.loaded, 0);
    EXPECT_EQ(g_SamplePlayer.drawable, 0);
}
