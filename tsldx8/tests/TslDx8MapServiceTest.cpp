// The renderer object's fresh state, documents, the sort buffer limits and the services over the map library:
// blocking judge with the renderer's margin, named objects, position moves and the camera. No device is needed.

#include "TslDx8MapFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using maptest::Document;
using fixture::MapBuilder;

namespace {

TslBlockObject Titled(const char* title, uint32_t flags, int16_t meshNo)
{
    TslBlockObject o = fixture::MeshObject(meshNo, {}, {}, {}, flags);
    std::snprintf(o.title, sizeof o.title, "%s", title);
    return o;
}

TEST(TslDx8Map, AFreshRendererAndDocumentHoldTheirDefaults)
{
    TslDx8Map r;
    EXPECT_EQ(r.blockingMargin, 2);
    EXPECT_EQ(r.mapPath[0], '\0');
    EXPECT_EQ(r.errorText[0], '\0');
    EXPECT_EQ(r.flashPhase.load(), 0);
    EXPECT_EQ(r.waveHeight.load(), 0);
    EXPECT_EQ(r.blinkCount.load(), 0);
    EXPECT_EQ(r.selObject.load(), 0);
    EXPECT_EQ(r.sortBuf.entries, nullptr);
    EXPECT_EQ(r.sortBuf.capacity, 0);

    Document doc(r);
    TslMap defaults;
    Tsl_Func_ObjectInit(&defaults);
    EXPECT_EQ(std::memcmp(&doc->header, &defaults.header, sizeof defaults.header), 0);
    EXPECT_EQ(doc->grid, nullptr);
    EXPECT_EQ(doc->textureSlots, nullptr);
    EXPECT_EQ(doc->meshSlots, nullptr);
    EXPECT_EQ(doc->charaInstances, nullptr);
    EXPECT_EQ(doc->loaded, 0);
}

TEST(TslDx8Map, SortBufferCapacityIsTakenFromTheMapAndClampedToTheLibrarysRange)
{
    TslDx8Map r;
    for (const auto& [asked, capacity] : std::vector<std::pair<int32_t, int16_t>>{
             {500, 500}, {65535, 32767}, {32768, 32767}, {0, 0}, {-4, 0}}) {
        r.TslDx8_SortBuf_Create(asked);
        EXPECT_EQ(r.sortBuf.capacity, capacity) << asked;
        r.TslDx8_SortBuf_Release();
        EXPECT_EQ(r.sortBuf.entries, nullptr);
    }

    // Filled farthest first; a full buffer refuses.
    r.TslDx8_SortBuf_Create(2);
    r.TslDx8_SortBuf_Clear();
    TslBlockObject near = fixture::MeshObject(0), far = near, third = near;
    const float camera[3] = {0, 0, 500};   // eye at (0, 0, 500)
    EXPECT_TRUE(r.TslDx8_SortBuf_Insert(camera, &near, TslPos{0, 0, 400}));
    EXPECT_TRUE(r.TslDx8_SortBuf_Insert(camera, &far, TslPos{0, 0, -400}));
    EXPECT_FALSE(r.TslDx8_SortBuf_Insert(camera, &third, TslPos{0, 0, 0}));
    ASSERT_EQ(r.sortBuf.count, 2);
    EXPECT_EQ(r.sortBuf.entries[r.sortBuf.order[0]].object, &far);
    EXPECT_EQ(r.sortBuf.entries[r.sortBuf.order[1]].object, &near);
    r.TslDx8_SortBuf_Clear();
    EXPECT_EQ(r.sortBuf.count, 0);
    r.TslDx8_SortBuf_Release();
}

TEST(TslDx8Map, NamedObjectsAreFoundAmongTheEnabledOnesOfACell)
{
    TslDx8Map r;
    Document doc(r);
    constexpr uint32_t kOn = TslFlag::DEFAULT_INIT, kOff = kOn & ~TslFlag::ENABLE;
    doc.Take(MapBuilder()
                 .Size(3, 2)
                 .Add(2, 1, Titled("door", kOff, 1))
                 .Add(2, 1, Titled("door", kOn, 2))
                 .Add(2, 1, Titled("", kOn, 3))
                 .Add(2, 1, Titled("door", kOn, 4))
                 .Build());
    TslBlockObject got = Titled("untouched", kOn, 99);
    const TslBlockObject before = got;

    EXPECT_TRUE(r.TslDx8_Object_Get(doc.get(), 2, 1, "door", &got));
    EXPECT_EQ(got.mesh.meshNo, 2);   // the disabled one before it is passed over
    EXPECT_TRUE(r.TslDx8_Object_Get(doc.get(), 2, 1, "", &got));
    EXPECT_EQ(got.mesh.meshNo, 3);

    const struct {
        int col, row;
        const char* name;
    } misses[] = {{-1, 1, "door"}, {3, 1, "door"}, {2, -1, "door"}, {2, 2, "door"}, {2, 1, "Door"}, {0, 0, "door"}};
    for (const auto& m : misses) {
        TslBlockObject dest = before;
        EXPECT_FALSE(r.TslDx8_Object_Get(doc.get(), m.col, m.row, m.name, &dest)) << m.col << "," << m.row << m.name;
        EXPECT_EQ(std::memcmp(&dest, &before, sizeof dest), 0);
        EXPECT_FALSE(r.TslDx8_Object_Set(doc.get(), m.col, m.row, m.name, before));
    }

    // Set replaces the found record whole; one set without ENABLE can no longer be found by its title.
    TslBlockObject replacement = Titled("door", kOn, 7);
    EXPECT_TRUE(r.TslDx8_Object_Set(doc.get(), 2, 1, "door", replacement));
    EXPECT_EQ(std::memcmp(&doc.At(2, 1, 1), &replacement, sizeof replacement), 0);
    EXPECT_TRUE(r.TslDx8_Object_Get(doc.get(), 2, 1, "door", &got));
    EXPECT_EQ(got.mesh.meshNo, 7);
    EXPECT_TRUE(r.TslDx8_Object_Set(doc.get(), 2, 1, "door", Titled("door", kOff, 8)));
    EXPECT_TRUE(r.TslDx8_Object_Get(doc.get(), 2, 1, "door", &got));
    EXPECT_EQ(got.mesh.meshNo, 4);   // the next enabled "door"
}

TEST(TslDx8Map, TheBlockingJudgeSearchesTwoBlocksAroundTheMover)
{
    TslDx8Map r;
    Document doc(r);
    // A 100 x 100 x 100 BLOCKING box in the middle of cell (5, 0): x 450..550 (cell origins at column x 100).
    TslBlockObject wall = fixture::MeshObject(0, {0, 50, 0}, {}, {100, 100, 100});
    MapBuilder map;
    map.Size(9, 1).Mesh("m.x").Add(5, 0, wall);
    doc.Take(map.Build());

    EXPECT_TRUE(r.TslDx8_Map_BlockingJudgeValues(doc.get(), 500, 50, 0, 20, 20, 20));
    EXPECT_EQ(r.judgeObject, &doc.At(5, 0));
    EXPECT_EQ(r.judgeCell.x, 5);
    EXPECT_FALSE(r.TslDx8_Map_BlockingJudgeValues(doc.get(), 500, 500, 0, 20, 20, 20));   // above it

    // A long mover (x 400..1200) overlaps the box, but the search starts three blocks away, at its centre's cell.
    const TslBox longMover{800, 50, 0, 800, 20, 20};
    EXPECT_FALSE(r.TslDx8_Map_BlockingJudge(doc.get(), longMover));
    r.blockingMargin = 3;
    EXPECT_TRUE(r.TslDx8_Map_BlockingJudge(doc.get(), longMover));

    EXPECT_EQ(r.TslDx8_Map_MatrixHitCheck(TslBox{0, 0, 0, 10, 10, 10}, TslBox{10, 0, 0, 10, 10, 10}), 1);   // touch
    EXPECT_EQ(r.TslDx8_Map_MatrixHitCheck(TslBox{0, 0, 0, 10, 10, 10}, TslBox{11, 0, 0, 10, 10, 10}), 0);
}

TEST(TslDx8Map, PositionMovesGoThroughTheLibraryWithTheirClampBits)
{
    TslDx8Map r;
    Document doc(r);
    doc.Take(MapBuilder().Size(4, 3).Build());
    EXPECT_EQ(r.TslDx8_Map_PositionMove(doc.get(), 1, 250, 7, 130), 0);
    EXPECT_EQ(doc.header().mapPos[0], 2);
    EXPECT_EQ(doc.header().mapOffset[0], 50);
    EXPECT_EQ(doc.header().mapPos[2], 1);
    EXPECT_EQ(doc.header().mapOffset[2], 30);
    EXPECT_EQ(doc.header().mapOffset[1], 7);
    EXPECT_EQ(r.TslDx8_Map_PositionMove(doc.get(), 0, 1000, 0, 0), 1);   // past the last column
    EXPECT_EQ(doc.header().mapPos[0], 3);
    EXPECT_EQ(r.TslDx8_Map_PositionMove(doc.get(), 0, 0, 0, -1000), 2);
    EXPECT_EQ(doc.header().mapPos[2], 0);
}

TEST(TslDx8Map, TheCameraOrbitsTheFocusPointAtTheHeadersAnglesAndDistance)
{
    TslDx8Map r;
    Document doc(r);
    EXPECT_FALSE(r.TslDx8_Map_SetCamera(doc.get()));   // no device to take the view; eye and view are still set
    EXPECT_NEAR(r.eye[0], 250.0f, 0.01f);
    EXPECT_NEAR(r.eye[1], 353.553f, 0.01f);
    EXPECT_NEAR(r.eye[2], 250.0f, 0.01f);
    // Left-handed: the view's z axis points from the eye to the origin.
    EXPECT_NEAR(r.view._13, -0.5f, 1e-4f);
    EXPECT_NEAR(r.view._43, 500.0f, 0.01f);

    r.viewRightHanded = 1;   // as TslDx8_View_Set stores the header's rightHanded
    r.TslDx8_Map_SetCamera(doc.get());
    EXPECT_NEAR(r.eye[1], 353.553f, 0.01f);
    EXPECT_NEAR(r.view._13, 0.5f, 1e-4f);
    EXPECT_NEAR(r.view._43, -500.0f, 0.01f);

    r.viewRightHanded = 0;
    doc.header().focusAngleV = 350;
    r.TslDx8_Map_FocusMove(doc.get(), 0, 20, 0, 100);   // adds; angles wrap once, the distance never
    EXPECT_FLOAT_EQ(doc.header().focusAngleV, 10);
    EXPECT_FLOAT_EQ(doc.header().focusDistance, 600);
    EXPECT_NEAR(r.eye[1], 600 * std::sin(10 * 0.017453292f), 0.01f);
    r.TslDx8_Map_FocusMove(doc.get(), 1, 0, 90, 10);
    EXPECT_NEAR(r.eye[0], 10.0f, 1e-4f);
    EXPECT_NEAR(r.eye[2], 0.0f, 1e-4f);
}

}  // namespace
