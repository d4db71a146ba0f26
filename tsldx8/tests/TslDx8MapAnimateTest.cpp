// The animation tick: flash phase, water wave, rotations and character frames of the visible window, and what
// stays untouched outside it. No device is needed.

#include "TslDx8MapFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using maptest::Document;
using fixture::MapBuilder;

namespace {

// Turning quads and meshes use these flags. A mesh with ROTATION cleared stays at angle 0.
constexpr uint32_t kRotating = TslFlag::DEFAULT_INIT | TslFlag::ROTATION;

// A quad of texture record 0 whose y angle grows by speedY each tick, starting from a current
// angle of 0.
TslBlockObject TurningQuad(int16_t speedY)
{
    TslBlockObject quad = fixture::FloorQuad(0, 100, kRotating);
    quad.texture.angle[1] = speedY;
    return quad;
}

// A mesh of mesh record 0 that turns about y by speedY each tick.
TslBlockObject TurningMesh(int16_t speedY)
{
    TslBlockObject mesh = fixture::MeshObject(0, {}, {}, {}, kRotating);
    mesh.mesh.angle[1] = speedY;
    return mesh;
}

// A character of record 0 playing the motion named motion, starting at frame.
TslBlockObject Walker(const char* motion, uint32_t flags, int16_t frame = 0)
{
    TslBlockObject chara = fixture::CharaObject(0, motion, {}, {}, {}, flags);
    chara.chara.frame = frame;
    return chara;
}

// r holds the state a tick shares across documents (waveHeight, flashPhase), and folder_ holds the
// character files a test writes.
class AnimateTest : public ::testing::Test {
protected:
    // Ticks a map whose wave sits at phase 0: a level-1 wave wraps its phase to 0 on any tick.
    void ResetWave()
    {
        Document reset(r);
        reset.Take(MapBuilder().Header([](TslMapHeader& h) { h.waterLevel = 1, h.waterDelay = 0; }).Build());
        r.TslDx8_Map_Animate(reset.get());
        ASSERT_EQ(r.waveHeight.load(), 0);
    }
    // Runs ticks ticks on doc and records waveHeight after each one. The phase lives in r, so a
    // second call goes on where the first stopped.
    std::vector<int> Heights(Document& doc, int ticks)
    {
        std::vector<int> heights;
        for (int t = 0; t < ticks; ++t) {
            r.TslDx8_Map_Animate(doc.get());
            heights.push_back(r.waveHeight.load());
        }
        return heights;
    }

    fixture::TempFolder folder_;
    TslDx8Map r;
};

// Only the flash phase changes here. waterDelay 25 is not clamped, the wave keeps 7 and the quad
// does not turn.
TEST_F(AnimateTest, AnUnloadedDocumentOnlyFlipsTheFlashPhase)
{
    Document doc(r);
    doc.Take(MapBuilder().Size(1, 1).Texture("t.bmp").Add(0, 0, TurningQuad(5)).Header([](TslMapHeader& h) {
        h.waterLevel = 10, h.waterDelay = 25;
    }).Build());
    // Take set loaded to 1, so it is cleared here.
    doc->loaded = 0;
    r.waveHeight = 7;
    r.TslDx8_Map_Animate(doc.get());
    EXPECT_EQ(r.flashPhase.load(), 1);
    r.TslDx8_Map_Animate(doc.get());
    EXPECT_EQ(r.flashPhase.load(), 0);
    EXPECT_EQ(doc.header().waterDelay, 25);
    EXPECT_EQ(r.waveHeight.load(), 7);
    EXPECT_EQ(doc.At(0, 0).texture.curAngle[1], 0);

    r.TslDx8_Map_Animate(nullptr);   // no document at all: still flips
    EXPECT_EQ(r.flashPhase.load(), 1);
}

TEST_F(AnimateTest, WaterDelayIsClampedAndWrittenBack)
{
    // A stored delay above 20 becomes 20, a negative one becomes 0 and one in range is kept. The
    // tick writes the result into the header.
    for (const auto& [stored, clamped] : std::vector<std::pair<int16_t, int16_t>>{{25, 20}, {-3, 0}, {7, 7}}) {
        Document doc(r);
        doc.Take(MapBuilder().Header([&](TslMapHeader& h) { h.waterDelay = stored; }).Build());
        r.TslDx8_Map_Animate(doc.get());
        EXPECT_EQ(doc.header().waterDelay, clamped) << stored;
    }
}

TEST_F(AnimateTest, TheWaveIsASineOfItsLevelThatRestartsWhenThePhaseWraps)
{
    ResetWave();
    Document doc(r);
    doc.Take(MapBuilder().Header([](TslMapHeader& h) { h.waterLevel = 10, h.waterDelay = 1; }).Build());
    // These values match 10·sin(36°·k) truncated toward zero for k = 1…10: 10·sin 36° = 5.88 gives
    // 5 and 10·sin 72° = 9.51 gives 9, and the second run repeats the first because the phase
    // wrapped.
    const std::vector<int> period{5, 9, 9, 5, 0, -5, -9, -9, -5, 0};
    EXPECT_EQ(Heights(doc, 10), period);
    EXPECT_EQ(Heights(doc, 10), period);

    // A map without water neither moves the phase nor makes a wave; the next wavy tick goes on from where it was.
    ResetWave();
    EXPECT_EQ(Heights(doc, 2), (std::vector<int>{5, 9}));
    Document still(r);
    still.Take(MapBuilder().Build());
    // The waterless map must overwrite this 3 with 0.
    r.waveHeight = 3;
    EXPECT_EQ(Heights(still, 1), std::vector<int>{0});
    // The third value of the period, 9, shows the waterless tick left the phase where it was.
    EXPECT_EQ(Heights(doc, 1), std::vector<int>{9});

    // A negative level wraps the phase at once, every tick.
    Document negative(r);
    negative.Take(MapBuilder().Header([](TslMapHeader& h) { h.waterLevel = -10, h.waterDelay = 1; }).Build());
    EXPECT_EQ(Heights(negative, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(AnimateTest, RotationsAdvanceQuadsIn16BitsAndMeshesWithOneWrapStep)
{
    Document doc(r);
    // 32760 + 10 = 32770 does not fit in 16 bits and becomes 32770 − 65536 = −32766; the next tick
    // gives −32756.
    TslBlockObject nearLimit = TurningQuad(10);
    nearLimit.texture.curAngle[1] = 32760;
    TslBlockObject fixed = TurningMesh(30);
    fixed.flags &= ~TslFlag::ROTATION;
    doc.Take(MapBuilder()
                 .Size(1, 1)
                 .Texture("t.bmp")
                 .Mesh("m.x")
                 .Add(0, 0, TurningQuad(400))
                 .Add(0, 0, nearLimit)
                 .Add(0, 0, TurningMesh(400))
                 .Add(0, 0, TurningMesh(-400))
                 .Add(0, 0, fixed)
                 .Build());
    // Reads the current y angle of the five objects in order, from the texture or mesh member by
    // kind.
    const auto angles = [&] {
        std::vector<int> y;
        for (int k = 0; k < 5; ++k) y.push_back(doc.At(0, 0, k).kind == TslKind::TEXTURE
                                                    ? doc.At(0, 0, k).texture.curAngle[1]
                                                    : doc.At(0, 0, k).mesh.curAngle[1]);
        return y;
    };
    r.TslDx8_Map_Animate(doc.get());
    // Meshes take 360 off once: 0 + 400 gives 40 and then 40 + 400 = 440 gives 80, with the
    // negative speed mirrored.
    EXPECT_EQ(angles(), (std::vector<int>{400, -32766, 40, -40, 0}));
    r.TslDx8_Map_Animate(doc.get());
    EXPECT_EQ(angles(), (std::vector<int>{800, -32756, 80, -80, 0}));
}

// With no texture or mesh records in the map, neither object turns.
TEST_F(AnimateTest, GroupsWithoutTableRecordsDoNotTurn)
{
    Document doc(r);
    doc.Take(MapBuilder().Size(1, 1).Add(0, 0, TurningQuad(5)).Add(0, 0, TurningMesh(5)).Build());
    r.TslDx8_Map_Animate(doc.get());
    EXPECT_EQ(doc.At(0, 0, 0).texture.curAngle[1], 0);
    EXPECT_EQ(doc.At(0, 0, 1).mesh.curAngle[1], 0);
}

TEST_F(AnimateTest, OnlyTheVisibleWindowClippedToTheGridMoves)
{
    // The window spans mapPos ± dispBlocks, clipped to cells 0…6. For example, column 1 ± 2 gives
    // 0…3, and a dispCols of −1 gives the empty range 4…2.
    const struct {
        const char* what;
        int16_t posCol, posRow, dispCols, dispRows;
        int firstCol, lastCol, firstRow, lastRow;   // cells that turn
    } cases[] = {
        {"inside", 3, 3, 1, 2, 2, 4, 1, 5},
        {"clipped at the first cells", 1, 0, 2, 1, 0, 3, 0, 1},
        {"clipped at the last cells", 6, 6, 1, 1, 5, 6, 5, 6},
        {"whole grid and beyond", 3, 3, 30, 30, 0, 6, 0, 6},
        {"window off the grid", 20, 3, 2, 2, 0, -1, 0, -1},
        {"no window", 3, 3, -1, 0, 0, -1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc(r);
        // Every cell holds two quads turning by 1, so a cell the tick reached shows angle 1 and
        // any other cell shows 0.
        doc.Take(MapBuilder().Size(7, 7).Texture("t.bmp").Fill(TurningQuad(1), 2).Header([&](TslMapHeader& h) {
            h.mapPos[0] = c.posCol, h.mapPos[2] = c.posRow, h.dispBlocks[0] = c.dispCols, h.dispBlocks[2] = c.dispRows;
            h.dispBlocks[1] = -5;   // the tick ignores the height range
        }).Build());
        r.TslDx8_Map_Animate(doc.get());
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 7; ++col) {
                // Cases with no turning cells have a last index below the first, so no cell counts
                // as inside.
                const bool inside = col >= c.firstCol && col <= c.lastCol && row >= c.firstRow && row <= c.lastRow;
                for (int k = 0; k < 2; ++k)
                    EXPECT_EQ(doc.At(col, row, k).texture.curAngle[1], inside ? 1 : 0) << col << "," << row;
            }
    }
}

TEST_F(AnimateTest, CharacterFramesStepByTheirFlags)
{
    constexpr uint32_t kMotion = TslFlag::ENABLE | TslFlag::MOTION;
    constexpr uint32_t kEndless = kMotion | TslFlag::ENDLESS, kReverse = TslFlag::REVERSE;
    const struct {
        const char* what;
        uint32_t flags;
        int16_t frame;
        // With 4 frames, a frame past the end restarts at 0 going forward and at 3 going backward.
        std::vector<int> frames;   // after each tick, in a motion of 4 frames
    } cases[] = {
        {"endless forward wraps", kEndless, 2, {3, 0, 1}},
        {"endless backward wraps", kEndless | kReverse, 1, {0, 3, 2}},
        {"endless from beyond the motion", kEndless, 7, {0, 1, 2}},
        {"endless backward from beyond the motion", kEndless | kReverse, 9, {3, 2, 1}},
        {"once forward holds the last frame", kMotion, 2, {3, 3, 3}},
        {"once backward holds the first frame", kMotion | kReverse, 1, {0, 0, 0}},
        {"without MOTION the first frame", TslFlag::ENABLE | TslFlag::ENDLESS, 2, {0, 0, 0}},
    };
    // walk is the second motion of hero, after idle.
    const std::string hero = maptest::WriteMotions(folder_, "hero", {{"idle", 1}, {"walk", 4}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc(r);
        doc.Take(MapBuilder().Size(1, 1).Chara("hero.mrl").Add(0, 0, Walker("walk", c.flags, c.frame)).Build());
        // The tick needs only motions, so the instances are read without meshes.
        doc.GiveCharacters({hero});
        std::vector<int> frames;
        for (size_t t = 0; t < c.frames.size(); ++t) {
            r.TslDx8_Map_Animate(doc.get());
            frames.push_back(doc.At(0, 0).chara.frame);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// frame is an int16_t, so stepping backward from 0 lands on 32767 rather than 39999, and stepping
// forward from 32767 wraps to 0.
TEST_F(AnimateTest, AMotionLongerThanTheFrameFieldStepsWithinTheFramesItCanHold)
{
    constexpr uint32_t kEndless = TslFlag::ENABLE | TslFlag::MOTION | TslFlag::ENDLESS;
    const struct {
        const char* what;
        uint32_t flags;
        int16_t frame;
        int expected;
    } cases[] = {
        {"backward from the first frame", kEndless | TslFlag::REVERSE, 0, 32767},
        {"forward from the last frame it can hold", kEndless, 32767, 0},
        {"once forward holds that frame", TslFlag::ENABLE | TslFlag::MOTION, 32767, 32767},
    };
    const std::string hero = maptest::WriteMotions(folder_, "long", {{"walk", 40000}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc(r);
        doc.Take(MapBuilder().Size(1, 1).Chara("long.mrl").Add(0, 0, Walker("walk", c.flags, c.frame)).Build());
        doc.GiveCharacters({hero});
        r.TslDx8_Map_Animate(doc.get());
        EXPECT_EQ(doc.At(0, 0).chara.frame, c.expected);
    }
}

TEST_F(AnimateTest, ASlowCharacterAdvancesAndTurnsEverySlowPlusOneTicks)
{
    TslBlockObject slow = Walker("walk", TslFlag::DEFAULT_INIT | TslFlag::ROTATION);
    // With slow 2, both frame and angle step on ticks 1, 4 and 7, then wait two ticks.
    slow.chara.slow = 2;
    slow.chara.angle[1] = 10;
    Document doc(r);
    doc.Take(MapBuilder().Size(1, 1).Chara("hero.mrl").Add(0, 0, slow).Build());
    // 100 frames, so the seven ticks never wrap.
    doc.GiveCharacters({maptest::WriteMotions(folder_, "hero", {{"walk", 100}})});
    std::vector<int> frames, angles;
    for (int t = 1; t <= 7; ++t) {
        r.TslDx8_Map_Animate(doc.get());
        frames.push_back(doc.At(0, 0).chara.frame);
        angles.push_back(doc.At(0, 0).chara.curAngle[1]);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(angles, (std::vector<int>{10, 10, 10, 20, 20, 20, 30}));
}

TEST_F(AnimateTest, CharactersWithoutTheirMotionOrRecordKeepTheirFrameButStillTurn)
{
    // There is no motion "jump", so the frame stays at 2 while the angle still grows.
    TslBlockObject unknown = Walker("jump", kRotating, 2);
    unknown.chara.angle[1] = 5;
    TslBlockObject noRecord = Walker("walk", kRotating, 2);
    // Character record 1 does not exist, so this object neither steps nor turns.
    noRecord.chara.charaNo = 1;
    noRecord.chara.angle[1] = 5;
    Document doc(r);
    doc.Take(MapBuilder().Size(1, 1).Chara("hero.mrl").Add(0, 0, unknown).Add(0, 0, noRecord).Build());
    doc.GiveCharacters({maptest::WriteMotions(folder_, "hero", {{"walk", 4}})});
    r.TslDx8_Map_Animate(doc.get());
    EXPECT_EQ(doc.At(0, 0, 0).chara.frame, 2);
    EXPECT_EQ(doc.At(0, 0, 0).chara.curAngle[1], 5);
    EXPECT_EQ(doc.At(0, 0, 1).chara.frame, 2);       // record 1 does not exist: nothing at all
    EXPECT_EQ(doc.At(0, 0, 1).chara.curAngle[1], 0);
}

}  // namespace
