// The editor started where Direct3D cannot be created: this test's Direct3DCreate8 finds none.

#include "ProgramFixture.h"

#include <d3d8.h>

// Returning null is the failure the editor sees when no Direct3D can be created, so its start-up
// takes the error path.
IDirect3D8* Direct3DCreate8(UINT)
{
    return nullptr;
}

namespace programtest {
namespace {

using ProgramWithoutDirect3D = ProgramFixture;

TEST_F(ProgramWithoutDirect3D, SaysSoOnceAndEndsWithoutShowingOrStartingAnything)
{
    // The step runs while the error box waits: the window is still hidden and no render thread has
    // started, and answering OK lets WinMain return.
    Then([&] {
        EXPECT_FALSE(Main().visible);
        EXPECT_EQ(g_App.threadRunning, 0);
        ASSERT_TRUE(bench.AnswerMessageBox(IDOK));
    });
    char commandLine[] = "";
    EXPECT_EQ(WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT), 0);
    const auto boxes = bench.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DirectXが正常に稼動しませんでした。");
    EXPECT_EQ(boxes[0].caption, "Tessaly");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONERROR));
    // Nothing was created, so nothing is left to free: no thread, no device, no overlay texture
    // and no loaded map.
    EXPECT_EQ(g_hRenderThread, nullptr);
    EXPECT_EQ(g_App.device, nullptr);
    EXPECT_EQ(g_App.overlayTextures[0].texture, nullptr);
    EXPECT_EQ(g_Map.loaded, 0);
}

} // namespace
} // namespace programtest
