// The viewer run on the headless bench as a user works it: keys, the 33 ms tick on the test clock, message boxes;
// the renderer draws on the software device into the window's surface.

#include "TslSmpl.h"

#include "MapFixture.h"
#include "SampleData.h"
#include "WindowSurface.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using w32::headless::Bench;

// The test map: 6 x 6 blocks of 100, the player at column 2, row 2, the camera behind it (from -Z). Every cell has
// a green floor; an upright BLOCKING quad stands 28 units in front (+Z) of the start, so the first step up is
// blocked. It was saved in an edit mode in which the editor hides the current block's selected (first) object.
constexpr uint32_t FloorColour = 0x80FF80; // RGB; diffuse (0, 0.5, 0): bytes 128, 255, 128
constexpr uint32_t Background = 0x000000;  // the default bgColor

std::string TestMap(const fixture::TempFolder& folder, int16_t effectStart = 0)
{
    fixture::MapBuilder map;
    map.Size(6, 6).Header([&](TslMapHeader& h) {
        h.focusAngleV = 30;
        h.focusAngleH = 180;
        h.focusDistance = 400;
        h.mapPos[0] = 2;
        h.mapPos[2] = 2;
        h.effectStart = effectStart;
        h.editMode = 3;
        h.effectCoef[0] = effectStart ? 0.125 : 0.0;
    });
    TslBlockObject floor = fixture::FloorQuad(-2, 100, TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::COLOR_ONLY);
    floor.texture.diffuse[1] = 0.5;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) map.Add(col, row, floor);
    TslBlockObject wall =
        fixture::StandingQuad(-2, 100, TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::COLOR_ONLY | TslFlag::BLOCKING);
    wall.texture.offset[2] = 28;
    std::strcpy(wall.title, "wall");
    map.Add(2, 2, wall);
    return map.Write(folder, "TslSmpl.tsl");
}

void WriteFigure(const fixture::TempFolder& folder)
{
    sampledata::WriteFiles(folder.Path(), sampledata::FigureFiles());
}

uint32_t Pixel(int x, int y)
{
    return plat::FindSurface(g_SampleWnd)->Pixel(x, y) & 0xFFFFFF;
}

// The player stands at the focus point, which the camera puts in the middle: most pixels of a strip above it show
// neither the floor nor the background.
bool PlayerShown(int cx, int cy)
{
    int player = 0, total = 0;
    for (int y = cy - 90; y < cy; ++y)
        for (int x = cx - 8; x <= cx + 8; ++x, ++total) {
            const uint32_t p = Pixel(x, y);
            player += p != FloorColour && p != Background;
        }
    return player * 2 > total;
}

int RunViewer(const fixture::TempFolder& folder)
{
    fixture::CurrentFolder here(folder.Path());
    char commandLine[] = "";
    return WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_SampleTargetFacing = 0;
        g_SampleWalking = 0;
        g_SampleFrameGuard = 0;
        g_SampleInSizeMove = 0;
        std::memset(&g_SampleObject, 0, sizeof g_SampleObject);
        TestMap(folder);
        WriteFigure(folder);
    }

    // A step that lets one tick of the timer run.
    void Tick()
    {
        bench.Then([&] { bench.AdvanceTime(33); });
    }
    void End()
    {
        bench.Then([&] { bench.Press(VK_ESCAPE); });
    }

    int32_t Facing() const { return g_SamplePlayer.instRotation[1]; }
    int32_t FocusX() const { return g_SampleMap.header.mapPos[0] * 100 + g_SampleMap.header.mapOffset[0]; }
    int32_t FocusZ() const { return g_SampleMap.header.mapPos[2] * 100 + g_SampleMap.header.mapOffset[2]; }

    Bench bench;
    fixture::TempFolder folder;
};

TEST_F(Viewer, StartsWithMapAndPlayerDrawsThemEveryTickAndEscFreesEverything)
{
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.loaded, 1);
        ASSERT_EQ(g_SamplePlayer.drawable, 1);
        EXPECT_STREQ(g_SamplePlayer.motions[g_SamplePlayer.curMotion].name, "歩く");
        const TslBox box{200, 51, 200, 50, 100, 50};
        EXPECT_EQ(std::memcmp(&g_SamplePlayerBox, &box, sizeof box), 0);
        EXPECT_EQ(std::memcmp(&g_SampleHeaderBackup, &g_SampleMap.header, sizeof g_SampleHeaderBackup), 0);
        EXPECT_EQ(g_SampleRenderer.sortBuf.capacity, 500);
        EXPECT_EQ(g_SampleClientRect.right, 640);
        // The frame: floor in the lower corners, the player just above the middle (the focus point), no gap.
        EXPECT_EQ(Pixel(20, 460), FloorColour);
        EXPECT_EQ(Pixel(620, 460), FloorColour);
        EXPECT_EQ(Pixel(370, 262), FloorColour); // the current block's floor: the viewer hides no object
        EXPECT_TRUE(PlayerShown(320, 240));
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
    EXPECT_TRUE(bench.MessageBoxes().empty());
    EXPECT_EQ(g_SampleMap.loaded, 0);
    EXPECT_EQ(g_SampleMap.grid, nullptr);
    EXPECT_EQ(g_SamplePlayer.drawable, 0);
    EXPECT_EQ(g_SamplePlayer.header.meshCount, 0);
    EXPECT_EQ(g_SampleRenderer.sortBuf.capacity, 0);
}

TEST_F(Viewer, TurnsThirtyDegreesPerTickTowardTheFacingOfTheLastArrowKey)
{
    const struct {
        UINT key;
        std::vector<int32_t> facings; // after each tick
    } cases[] = {
        {VK_UP, {30, 60, 90, 120, 150, 180}},
        {VK_RIGHT, {210, 240, 270}},
        {VK_DOWN, {300, 330, 0}},
        {VK_LEFT, {30, 60, 90}},
        {VK_DOWN, {60, 30, 0}},
        {VK_RIGHT, {330, 300, 270}},
    };
    std::vector<int32_t> seen, expected, frames;
    for (const auto& c : cases) {
        bench.Then([&, key = c.key] { bench.Press(key); });
        for (size_t i = 0; i < c.facings.size(); ++i) {
            expected.push_back(c.facings[i]);
            Tick();
            bench.Then([&] {
                seen.push_back(Facing());
                frames.push_back(g_SamplePlayer.curFrame);
                bench.AdvanceTime(0);
            });
        }
    }
    End();
    EXPECT_EQ(RunViewer(folder), 0);
    EXPECT_EQ(seen, expected);
    // Every turning tick steps the walk cycle by one frame (16 frames, wrapping).
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 16) << i;
}

TEST_F(Viewer, ABlockedStepTurnsOnTheSpotAndAnyKeyUpStopsTheWalkCycle)
{
    int32_t frame = 0;
    bench.Then([&] { bench.KeyDown(VK_UP); }); // the wall stands in the way
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayerBox.z, 200);
        EXPECT_EQ(FocusZ(), 200);
        EXPECT_EQ(g_SampleTargetFacing, 180);
        EXPECT_EQ(g_SampleWalking, 0);
        frame = g_SamplePlayer.curFrame;
    });
    for (int i = 0; i < 6; ++i) Tick();
    bench.Then([&] {
        EXPECT_EQ(Facing(), 180);
        EXPECT_EQ(g_SamplePlayer.curFrame, (frame + 6) % 16); // the cycle ran while turning ...
        frame = g_SamplePlayer.curFrame;
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayer.curFrame, frame); // ... and stops with the turn
        bench.KeyUp(VK_UP);
        bench.KeyDown(VK_SHIFT);
        bench.KeyDown(VK_DOWN); // a free step of 20 with Shift
    });
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayerBox.z, 180);
        EXPECT_EQ(FocusZ(), 180);
        EXPECT_EQ(g_SampleWalking, 1);
    });
    for (int i = 0; i < 6; ++i) Tick();
    bench.Then([&] {
        EXPECT_EQ(Facing(), 0);
        frame = g_SamplePlayer.curFrame;
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayer.curFrame, (frame + 1) % 16); // walking: the cycle goes on after the turn
        frame = g_SamplePlayer.curFrame;
        bench.KeyUp(VK_SHIFT); // any key going up stops the walk, though Down is still held
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleWalking, 0);
        EXPECT_EQ(g_SamplePlayer.curFrame, frame);
        bench.KeyUp(VK_DOWN);
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST_F(Viewer, StepsPastTheGridsEdgeAreTakenBackWhileTheFocusStaysAtTheEdge)
{
    bench.Then([&] { bench.HoldKey(VK_LEFT, 44); }); // 45 steps of 5 from x 200: the last five would leave the grid
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayerBox.x, 0);
        EXPECT_EQ(FocusX(), 0);
        EXPECT_EQ(g_SampleWalking, 1);
        bench.KeyUp(VK_LEFT);
        bench.KeyDown(VK_SHIFT);
        bench.HoldKey(VK_RIGHT, 29); // 30 steps of 20: the grid ends at x 500
    });
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayerBox.x, 500);
        EXPECT_EQ(g_SampleMap.header.mapPos[0], 5);
        EXPECT_EQ(g_SampleMap.header.mapOffset[0], 0);
        EXPECT_EQ(g_SamplePlayerBox.z, 200);
        bench.KeyUp(VK_RIGHT);
        bench.KeyUp(VK_SHIFT);
        bench.HoldKey(VK_DOWN, 44); // and past the first row
    });
    bench.Then([&] {
        EXPECT_EQ(g_SamplePlayerBox.z, 0);
        EXPECT_EQ(FocusZ(), 0);
        bench.KeyUp(VK_DOWN);
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST_F(Viewer, CameraKeysTurnAndZoomOnlyWithCtrl)
{
    const struct {
        std::vector<UINT> held;
        UINT key;
        float v, h, d; // the camera afterwards
    } cases[] = {
        {{VK_CONTROL}, VK_UP, 31, 180, 400},
        {{VK_CONTROL}, VK_DOWN, 30, 180, 400},
        {{VK_CONTROL, VK_SHIFT}, VK_LEFT, 30, 185, 400},
        {{VK_CONTROL}, VK_RIGHT, 30, 184, 400},
        {{}, VK_HOME, 30, 184, 400},
        {{}, VK_END, 30, 184, 400},
        {{VK_CONTROL, VK_SHIFT}, VK_HOME, 30, 184, 350},
        {{VK_CONTROL}, VK_END, 30, 184, 355},
        {{VK_CONTROL, VK_SHIFT}, VK_DOWN, 25, 184, 355},
    };
    for (const auto& c : cases) {
        bench.Then([&] {
            for (UINT k : c.held) bench.KeyDown(k);
            bench.Press(c.key);
            for (UINT k : c.held) bench.KeyUp(k);
        });
        bench.Then([&] {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " with " << c.held.size() << " held");
            const TslMapHeader& h = g_SampleMap.header;
            EXPECT_FLOAT_EQ(h.focusAngleV, c.v);
            EXPECT_FLOAT_EQ(h.focusAngleH, c.h);
            EXPECT_FLOAT_EQ(h.focusDistance, c.d);
            // The camera follows at once: the eye orbits the focus point at that distance and those angles.
            const double v = c.v * M_PI / 180, hh = c.h * M_PI / 180;
            EXPECT_NEAR(g_SampleRenderer.eye[0], c.d * std::cos(v) * std::sin(hh), 0.05);
            EXPECT_NEAR(g_SampleRenderer.eye[1], c.d * std::sin(v), 0.05);
            EXPECT_NEAR(g_SampleRenderer.eye[2], c.d * std::cos(v) * std::cos(hh), 0.05);
            EXPECT_EQ(g_SamplePlayerBox.x, 200); // camera keys do not walk
            bench.AdvanceTime(0);
        });
    }
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST_F(Viewer, ColourEffectKeysAndReloadKeepTheFirstLoadsValuesForF6)
{
    bench.Then([&] { bench.Press(VK_F5); });
    bench.Then([&] {
        const TslMapHeader& h = g_SampleMap.header;
        EXPECT_EQ(h.effectStart, 1);
        EXPECT_EQ(h.effectCoef[0], -0.01);
        EXPECT_EQ(h.effectCoef[1], -0.01);
        EXPECT_EQ(h.effectCoef[2], -0.005);
        EXPECT_EQ(h.effectCoef[3], 0.0);
        bench.Press(VK_F6);
    });
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.header.effectStart, 0);
        EXPECT_EQ(g_SampleMap.header.effectCoef[0], 0.0);
        TestMap(folder, 3); // the file changes on disk; F3 reads it again
        bench.Press(VK_F3);
    });
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.loaded, 1);
        EXPECT_EQ(g_SampleMap.header.effectStart, 3);
        EXPECT_EQ(g_SampleMap.header.effectCoef[0], 0.125);
        bench.Press(VK_F6);
    });
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.header.effectStart, 0); // the values of the first load
        EXPECT_EQ(g_SampleMap.header.effectCoef[0], 0.0);
        bench.AdvanceTime(0);
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST_F(Viewer, F2FreesTheFieldF3BringsItBackAndF4ReddensTheFirstUntitledObject)
{
    bench.Then([&] { bench.Press(VK_F2); });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.loaded, 0);
        EXPECT_EQ(g_SampleMap.grid, nullptr);
        EXPECT_EQ(g_SamplePlayer.drawable, 1);
        EXPECT_EQ(Pixel(20, 460), Background); // the field is gone, the player stays
        EXPECT_TRUE(PlayerShown(320, 240));
        bench.Press(VK_F4); // nothing to change: no crash, no field
        bench.Press(VK_F3);
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleMap.loaded, 1);
        EXPECT_EQ(Pixel(20, 460), FloorColour);
        EXPECT_EQ(g_SampleRenderer.sortBuf.capacity, 500); // the old buffer is still in use
        bench.Press(VK_F4);
        bench.Press(VK_F4);
    });
    bench.Then([&] {
        // The current block's floor (its first enabled object without title) got 0.2 twice, as single-precision
        // 0.2 widened; the titled wall is untouched.
        const TslBlock& cell = g_SampleMap.grid[2][2];
        ASSERT_EQ(cell.count, 2);
        EXPECT_EQ(cell.objects[0].texture.diffuse[0], double(0.2f) + double(0.2f));
        EXPECT_EQ(cell.objects[1].texture.diffuse[0], 0.0);
        EXPECT_EQ(g_SampleMap.grid[2][3].objects[0].texture.diffuse[0], 0.0);
        bench.AdvanceTime(0);
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST_F(Viewer, ResizingResetsTheDeviceAtTheEndAndFramesFillTheNewSize)
{
    bench.Then([&] { bench.DragResize(g_SampleWnd, 800, 600); });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleRenderer.presentParams.BackBufferWidth, 800u);
        EXPECT_EQ(g_SampleRenderer.presentParams.BackBufferHeight, 600u);
        EXPECT_EQ(g_SampleClientRect.right, 800);
        EXPECT_EQ(g_SampleClientRect.bottom, 600);
        EXPECT_EQ(g_SampleInSizeMove, 0);
        EXPECT_EQ(Pixel(20, 580), FloorColour);
        EXPECT_EQ(Pixel(780, 580), FloorColour);
        EXPECT_TRUE(PlayerShown(400, 300)); // the player in the middle of the new size
        bench.Minimize(g_SampleWnd);
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleClientRect.right, 0); // nothing to draw into
        bench.Restore(g_SampleWnd, 800, 600);
    });
    Tick();
    bench.Then([&] {
        EXPECT_EQ(g_SampleClientRect.right, 800);
        EXPECT_EQ(Pixel(20, 580), FloorColour);
        EXPECT_TRUE(PlayerShown(400, 300));
        bench.AdvanceTime(0);
    });
    End();
    EXPECT_EQ(RunViewer(folder), 0);
}

TEST(ViewerEnds, EscF12TheCloseBoxAndCommandTwoEachDestroyTheWindowFreeEverythingAndEndWithZero)
{
    fixture::TempFolder folder;
    TestMap(folder);
    WriteFigure(folder);
    const std::function<void(Bench&)> ends[] = {
        [](Bench& b) { b.Press(VK_ESCAPE); },
        [](Bench& b) { b.Press(VK_F12); },
        [](Bench& b) { b.ClickClose(g_SampleWnd); },
        [](Bench&) { PostMessageA(g_SampleWnd, WM_COMMAND, 2, 0); },
    };
    for (size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE(i);
        Bench run;
        run.Then([&] { run.AdvanceTime(33); });
        run.Then([&] {
            EXPECT_EQ(g_SampleMap.loaded, 1);
            ends[i](run);
        });
        EXPECT_EQ(RunViewer(folder), 0);
        EXPECT_EQ(run.StepsLeft(), 0u);
        EXPECT_FALSE(IsWindow(g_SampleWnd));
        EXPECT_EQ(g_SampleMap.loaded, 0);
        EXPECT_EQ(g_SamplePlayer.drawable, 0);
        EXPECT_EQ(g_SampleRenderer.sortBuf.capacity, 0);
    }
}

TEST(ViewerFailures, MissingSampleFilesAreToldAndTheProgramEnds)
{
    const char* const mapFailed = "マップファイル読込に失敗しました。";
    const char* const charaFailed = "キャラクタファイル読込に失敗しました。";
    const struct {
        bool map, chara;
        std::vector<std::string> texts;
    } cases[] = {
        {false, false, {mapFailed, charaFailed}},
        {true, false, {charaFailed}},
        {false, true, {mapFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << ", character " << c.chara);
        Bench run;
        fixture::TempFolder here;
        if (c.map) TestMap(here);
        if (c.chara) WriteFigure(here);
        for (size_t i = 0; i < c.texts.size(); ++i) run.Then([&] { run.AnswerMessageBox(IDOK); });
        EXPECT_EQ(RunViewer(here), 0);
        const auto boxes = run.MessageBoxes();
        ASSERT_EQ(boxes.size(), c.texts.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, c.texts[i]);
            EXPECT_STREQ(boxes[i].caption.c_str(), "Tslサンプル Ver1.00");
            EXPECT_EQ(boxes[i].type, UINT(MB_OK)); // no icon
            EXPECT_EQ(boxes[i].owner, g_SampleWnd);
        }
        EXPECT_EQ(run.StepsLeft(), 0u);
        EXPECT_EQ(g_SampleMap.loaded, 0);
        EXPECT_EQ(g_SamplePlayer.drawable, 0);
    }
}

} // namespace
