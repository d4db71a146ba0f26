// Character instances: loading with their part meshes, motion selection and stepping, frames drawn part by part,
// copies; and the class chain each build makes.

#include "RendererFixture.h"

#include "CharaFile.h"
#include "MeshFile.h"

#include <cstring>
#include <string>
#include <type_traits>

using namespace tsldx8test;

namespace {

#if TSLDX8_INFO_LEVEL
// The class chain is checked at compile time. With TSLDX8_INFO_LEVEL set, TslDx8Chara must reach
// TslDx8Base through TslDx8Info. Otherwise TslDx8CharaBase must be exactly TslDx8Base.
static_assert(std::is_base_of_v<TslDx8Info, TslDx8Chara> && std::is_base_of_v<TslDx8Base, TslDx8Info>);
#else
static_assert(std::is_same_v<TslDx8CharaBase, TslDx8Base>);
#endif
// A virtual destructor on the base lets an instance be deleted through a TslDx8Base pointer.
static_assert(std::has_virtual_destructor_v<TslDx8Base> && std::is_polymorphic_v<TslDx8Chara>);

// A part of mesh m whose centre sits at (x, y, 0).
MrlPart PartAt(int16_t m, double x, double y)
{
    // Only x and y are replaced; every other field keeps what fixture::CharaPart gives.
    MrlPart part = fixture::CharaPart(m);
    part.position[0] = x;
    part.position[1] = y;
    return part;
}

// Meshes "body.x" (red) and "arm.x" (green), 1 x 1 quads facing the camera. Motions: "walk" of four frames
// "w0".."w3" (body at (-2, 0) with blue diffuse offset 0.5, arm at (2, 0.5 x frame)) and "pose" of one frame "p0".
fixture::CharaDesc Hero(const std::string& userCode = "abc")
{
    fixture::CharaDesc chara;
    fixture::SetCharaUserCode(chara, userCode);
    chara.meshes = {fixture::CharaMesh("body.x"), fixture::CharaMesh("arm.x")};
    fixture::CharaMotionDesc walk = fixture::CharaMotion("walk");
    for (int f = 0; f < 4; ++f) {
        MrlPart body = PartAt(0, -2, 0);
        // Each walk frame raises the body's blue diffuse by 0.5. At the 0.8 diffuse light this
        // adds 0.4 blue, which is where kBody's 0.4 comes from.
        body.diffuse[2] = 0.5;
        // The arm rises 0.5 per frame: y is 0, 0.5, 1 and 1.5 for w0..w3, so frame 2 has the arm
        // at (2, 1).
        walk.frames.push_back(fixture::CharaFrame("w" + std::to_string(f), {body, PartAt(1, 2, 0.5 * f)}));
    }
    // The pose motion holds a single part, the arm mesh (index 1), at the origin.
    chara.motions = {walk, fixture::CharaMotion("pose", {fixture::CharaFrame("p0", {PartAt(1, 0, 0)})})};
    return chara;
}

class CharaTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The quads are written before any load, so every Load can find body.x and arm.x in the
        // folder.
        WriteQuad("body.x", 1, 0, 0);
        WriteQuad("arm.x", 0, 1, 0);
        r.TslDx8_Chara_Init(&hero_);
    }
    // TearDown deletes hero_ whatever state the test left it in, including an instance emptied by
    // a failed load.
    void TearDown() override { r.TslDx8_Chara_Delete(&hero_); }

    void WriteQuad(const std::string& name, float red, float green, float blue)
    {
        fixture::WriteX(folder_, name, QuadFile(1, fixture::XColour(red, green, blue)));
    }
    int Load(TslDx8CharaInstance* inst, const fixture::CharaDesc& chara, const char* code = "abc")
    {
        const fixture::CurrentFolder current(folder_.Path());   // mesh names are relative to the current folder
        // The description is written afresh as hero.mrl on each call, so every Load reads exactly
        // the chara it was given.
        return r.TslDx8_Chara_Load(inst, fixture::WriteChara(folder_, "hero.mrl", chara).c_str(), code);
    }
    void DrawFrame(TslDx8CharaInstance* inst, double blueOffset = 0)
    {
        Frame([&] {
            LightFromEye();
            // A zero offset takes the plain Draw path. Otherwise the offset goes in the seventh
            // colour value, which these tests use as the blue diffuse offset.
            if (blueOffset == 0)
                EXPECT_TRUE(r.TslDx8_Chara_Draw(inst));
            else
                EXPECT_TRUE(r.TslDx8_Chara_DrawOffset(inst, 0, 0, 0, 0, 0, 0, blueOffset, 0));
        });
    }
    static void ExpectEmpty(const TslDx8CharaInstance& inst)
    {
        // These fields are what a failed load or a Delete leaves behind: no counts, no arrays and
        // not drawable.
        EXPECT_EQ(inst.header.meshCount, 0);
        EXPECT_EQ(inst.header.motionCount, 0);
        EXPECT_EQ(inst.motions, nullptr);
        EXPECT_EQ(inst.partMeshes, nullptr);
        EXPECT_EQ(inst.drawable, 0);
    }

    TslDx8CharaInstance hero_;
};

// Lit colours of the parts: a saturated material channel, the blue offset at 0.8 diffuse light.
const uint32_t kBody = Rgb(1, 0, 0.4f), kArm = kGreen;

TEST_F(CharaTest, LoadAnswersTheLibraryResultsAndLeavesTheInstanceEmptyOnFailure)
{
    ASSERT_EQ(Load(&hero_, Hero()), 0);   // something to lose
    // 300 bytes of 'x' give a file that exists but cannot be read as a character, the -2 case.
    folder_.Write("bad.mrl", std::string(300, 'x'));
    const struct {
        const char* what;
        std::string path;
        int expected;
    } cases[] = {
        {"other user code", fixture::WriteChara(folder_, "other.mrl", Hero("xyz")), -3},
        {"no such file", folder_.File("missing.mrl"), -1},
        {"not a character file", folder_.File("bad.mrl"), -2},
    };
    // The cases run in order after a successful load. Each failed load must clear what the
    // previous state held, and the instance must refuse to draw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.TslDx8_Chara_Load(&hero_, c.path.c_str(), "abc"), c.expected);
        ExpectEmpty(hero_);
        EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_));
    }

    // Motion and frame are set to 3 so the next successful load can be seen resetting both to 0.
    hero_.curMotion = hero_.curFrame = 3;
    ASSERT_EQ(Load(&hero_, Hero()), 0);
    EXPECT_EQ(hero_.drawable, 1);
    EXPECT_EQ(hero_.curMotion, 0);
    EXPECT_EQ(hero_.curFrame, 0);
    ASSERT_NE(hero_.partMeshes, nullptr);
    EXPECT_NE(hero_.partMeshes[0].mesh, nullptr);
    EXPECT_NE(hero_.partMeshes[1].mesh, nullptr);
    EXPECT_TRUE(r.TslDx8_Chara_FrameIs(&hero_, "w0"));
}

TEST_F(CharaTest, FrameIsPlacedPartByPartThenByTheInstanceWithColourOffsets)
{
    ASSERT_EQ(Load(&hero_, Hero()), 0);
    // The instance's own position moves the whole frame, so body and arm sit one unit lower, at y
    // = -1.
    hero_.instPosition[1] = -1;
    DrawFrame(&hero_);
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-2), ScreenY(-1)), kBody));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2), ScreenY(-1)), kArm));
    // (0, -1) lies between the two parts and so shows the clear colour.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(0), ScreenY(-1)), kClear));
    DWORD ambient = 0;
    r.device->GetRenderState(D3DRS_AMBIENT, &ambient);
    // 0x3C is not the 0x40 ambient the view sets (0xFF404040), so this value comes from the
    // character draw.
    EXPECT_EQ(ambient, 0xFF3C3C3Cu);   // left set

    // The caller's offset adds to the part's own; the instance turns the frame about z after the parts' placing.
    hero_.instRotation[2] = 90;
    hero_.instPosition[1] = 0;
    DrawFrame(&hero_, 0.25);
    // Worked example: the blue diffuse is 0.5 + 0.25 = 0.75, which at 0.8 light gives 0.6. Turning
    // the body's position (-2, 0) by 90 degrees about z gives (0, -2).
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(0), ScreenY(-2)), Rgb(1, 0, 0.6f)));   // (-2, 0) turned to (0, -2)
    // The arm's blue is 0 + 0.25 = 0.25, which at 0.8 light gives 0.2.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(0), ScreenY(2)), Rgb(0, 1, 0.2f)));   // the arm has no offset of its own

    // The next frame lifts the arm.
    hero_.instRotation[2] = 0;
    // Stepping forward answers false when it does not land on the last frame. Here both 0 → 1 and
    // 1 → 2 answer false.
    EXPECT_FALSE(r.TslDx8_Chara_MotionNext(&hero_));
    EXPECT_TRUE(r.TslDx8_Chara_MotionNext(&hero_) == false && hero_.curFrame == 2);
    DrawFrame(&hero_);
    // At frame 2 the arm is at y = 0.5 x 2 = 1, and its old place at y = 0 is now clear.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2), ScreenY(1)), kArm));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2), ScreenY(0)), kClear));

    // A part naming no mesh is skipped; the others are drawn.
    const_cast<MrlPart&>(hero_.motions[0].frames[2].parts[1]).meshIndex = 2;
    DrawFrame(&hero_);
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-2), ScreenY(0)), kBody));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2), ScreenY(1)), kClear));
}

TEST_F(CharaTest, MissingMeshAnswersMinusFourKeepsTheOthersAndDrawsOnceAMotionIsSelected)
{
    fixture::CharaDesc chara = Hero();
    // gone.x is never written, so loading its mesh fails with -4 while body.x still loads.
    chara.meshes[1] = fixture::CharaMesh("gone.x");
    ASSERT_EQ(Load(&hero_, chara), -4);
    ASSERT_NE(hero_.partMeshes, nullptr);
    EXPECT_NE(hero_.partMeshes[0].mesh, nullptr);
    EXPECT_EQ(hero_.partMeshes[1].mesh, nullptr);
    EXPECT_EQ(hero_.header.motionCount, 2);
    // After -4 the meshes that loaded and the motions stay, but the instance is not drawable until
    // MotionSet.
    EXPECT_EQ(hero_.drawable, 0);
    EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_));

    EXPECT_TRUE(r.TslDx8_Chara_MotionSet(&hero_, "walk"));
    DrawFrame(&hero_);
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-2), ScreenY(0)), kBody));
    // The arm's mesh is missing, so the arm's place stays clear while the body draws.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(2), ScreenY(0)), kClear));
}

TEST_F(CharaTest, MotionsAreSelectedByExactNameAndSteppedWithWrap)
{
    ASSERT_EQ(Load(&hero_, Hero()), 0);
    const struct {
        const char* motion;
        int from;
        bool next;   // MotionNext, else MotionPrev
        int to;
        bool result;
    } steps[] = {
        {"walk", 2, true, 3, true},  {"walk", 3, true, 0, false}, {"walk", 0, true, 1, false},
        {"walk", 1, false, 0, true}, {"walk", 0, false, 3, false}, {"walk", 3, false, 2, false},
        {"pose", 0, true, 0, true},  {"pose", 0, false, 0, true},
    };
    // In the table, forward steps answer true on reaching the last frame and backward steps on
    // reaching frame 0. A one-frame motion answers true both ways.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.motion) + " from " + std::to_string(s.from) + (s.next ? " next" : " prev"));
        ASSERT_TRUE(r.TslDx8_Chara_MotionSet(&hero_, s.motion));
        // The frame is set after MotionSet, so each step starts from the table's frame whatever
        // MotionSet leaves there.
        hero_.curFrame = s.from;
        EXPECT_EQ(s.next ? r.TslDx8_Chara_MotionNext(&hero_) : r.TslDx8_Chara_MotionPrev(&hero_), s.result);
        EXPECT_EQ(hero_.curFrame, s.to);
    }
    // The last table row selected "pose", so the instance is left on motion 1 with its single
    // frame.
    EXPECT_EQ(hero_.curMotion, 1);
    EXPECT_EQ(hero_.curFrameCount, 1);
    EXPECT_TRUE(r.TslDx8_Chara_FrameIs(&hero_, "p0"));

    ASSERT_TRUE(r.TslDx8_Chara_MotionSet(&hero_, "walk"));
    EXPECT_EQ(hero_.curFrameCount, 4);
    hero_.curFrame = 2;
    EXPECT_TRUE(r.TslDx8_Chara_FrameIs(&hero_, "w2"));
    // Frame labels must match exactly: the prefix "w" and "w2" with a trailing space both fail.
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, "w"));
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, "w2 "));
    hero_.curFrame = 9;   // outside the motion: no frame, nothing drawn
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, "w2"));
    Frame([&] { EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_)); });

    // The rejected names differ from "walk" in case, length, a trailing space, or by being empty.
    for (const char* name : {"Walk", "wal", "walk ", ""}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r.TslDx8_Chara_MotionSet(&hero_, "walk"));
        hero_.curFrame = 1;
        // A failed MotionSet leaves the instance undrawable and frozen. Stepping answers false,
        // the frame stays at 1, and Draw refuses.
        EXPECT_FALSE(r.TslDx8_Chara_MotionSet(&hero_, name));
        EXPECT_EQ(hero_.drawable, 0);   // no longer drawn, although it drew before
        EXPECT_FALSE(r.TslDx8_Chara_MotionNext(&hero_));
        EXPECT_FALSE(r.TslDx8_Chara_MotionPrev(&hero_));
        EXPECT_EQ(hero_.curFrame, 1);
        Frame([&] { EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_)); });
    }
}

TEST_F(CharaTest, CharacterWithoutMotionsOrWithAMotionOutOfRangeIsNeverRead)
{
    fixture::CharaDesc still = Hero();
    still.motions.clear();
    ASSERT_EQ(Load(&hero_, still), 0);
    EXPECT_EQ(hero_.drawable, 1);   // "motion 0, frame 0" of a character that has none
    // With no motions, 0, 2 and -1 are all out of range. Each must be rejected before any motion
    // data is read.
    for (int motion : {0, 2, -1}) {
        SCOPED_TRACE(motion);
        hero_.curMotion = motion;
        EXPECT_FALSE(r.TslDx8_Chara_MotionNext(&hero_));
        EXPECT_FALSE(r.TslDx8_Chara_MotionPrev(&hero_));
        EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, "w0"));
        Frame([&] { EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_)); });
    }
    ASSERT_EQ(Load(&hero_, Hero()), 0);
    hero_.curMotion = 2;   // one past the last motion
    EXPECT_FALSE(r.TslDx8_Chara_MotionNext(&hero_));
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, "w0"));
    Frame([&] { EXPECT_FALSE(r.TslDx8_Chara_Draw(&hero_)); });
}

TEST_F(CharaTest, TextFieldsThatFillTheirWholeFieldAreComparedWithoutOverreading)
{
    // Each text exactly fills the bytes copied, with no terminator: 62 + ".x" = 64 bytes of file
    // name, 82 of motion name and 18 of frame label.
    const std::string mesh(62, 'm'), motion(82, 'n'), label(18, 'l');
    WriteQuad(mesh + ".x", 1, 0, 0);
    fixture::CharaDesc chara = Hero();
    std::memcpy(chara.meshes[0].fileName, (mesh + ".x").data(), 64);   // no terminator
    std::memcpy(chara.motions[1].name.data(), motion.data(), 82);
    std::memcpy(chara.motions[1].frames[0].label.data(), label.data(), 18);
    ASSERT_EQ(Load(&hero_, chara), 0);
    EXPECT_NE(hero_.partMeshes[0].mesh, nullptr);

    // The 81-character prefix and the 83-character name both fail, and only the full 82 characters
    // match. The same holds for the label below with 17, 18 and 19.
    EXPECT_FALSE(r.TslDx8_Chara_MotionSet(&hero_, motion.substr(0, 81).c_str()));
    EXPECT_FALSE(r.TslDx8_Chara_MotionSet(&hero_, (motion + "n").c_str()));
    ASSERT_TRUE(r.TslDx8_Chara_MotionSet(&hero_, motion.c_str()));
    EXPECT_EQ(hero_.curMotion, 1);
    EXPECT_TRUE(r.TslDx8_Chara_FrameIs(&hero_, label.c_str()));
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, label.substr(0, 17).c_str()));
    EXPECT_FALSE(r.TslDx8_Chara_FrameIs(&hero_, (label + "l").c_str()));
}

TEST_F(CharaTest, CopyReloadsTheMeshesKeepsItsOwnScaleAndWaitsForAMotion)
{
    ASSERT_EQ(Load(&hero_, Hero()), 0);
    // These values are set on the original so the copy can be seen taking over frame, position and
    // rotation.
    hero_.curFrame = 2;
    hero_.instScale[0] = 2;
    hero_.instPosition[1] = -1;
    hero_.instRotation[2] = 180;

    TslDx8CharaInstance copy;
    r.TslDx8_Chara_Init(&copy);
    // The copy's own scale is set before copying, to show that Copy leaves it alone.
    copy.instScale[0] = copy.instScale[1] = 0.5;
    {
        const fixture::CurrentFolder current(folder_.Path());
        // Copy loads its meshes again by name, so it needs the current folder just as Load does.
        EXPECT_TRUE(r.TslDx8_Chara_Copy(&copy, &hero_));
    }
    // The copy takes the frame, position, rotation and motion count from the original, but stays
    // undrawable until a motion is selected.
    EXPECT_EQ(copy.drawable, 0);
    EXPECT_EQ(copy.instScale[0], 0.5);
    EXPECT_EQ(copy.instPosition[1], -1);
    EXPECT_EQ(copy.instRotation[2], 180);
    EXPECT_EQ(copy.curFrame, 2);
    EXPECT_EQ(copy.header.motionCount, 2);
    // The copy gets its own motion array and its own mesh objects, not the original's pointers.
    EXPECT_NE(copy.motions, hero_.motions);
    ASSERT_NE(copy.partMeshes, nullptr);
    EXPECT_NE(copy.partMeshes[1].mesh, nullptr);
    EXPECT_NE(copy.partMeshes[1].mesh, hero_.partMeshes[1].mesh);
    EXPECT_FALSE(r.TslDx8_Chara_Draw(&copy));

    // Copying onto itself changes nothing.
    EXPECT_TRUE(r.TslDx8_Chara_Copy(&hero_, &hero_));
    EXPECT_EQ(hero_.drawable, 1);
    EXPECT_EQ(hero_.header.motionCount, 2);

    // Once a motion is selected the copy draws, at half size, while the original draws at twice the width.
    ASSERT_TRUE(r.TslDx8_Chara_MotionSet(&copy, "walk"));
    copy.instPosition[1] = 0;
    copy.instRotation[2] = 0;
    DrawFrame(&copy);
    // With the copy's half scale, the body's (-2, 0) lands at (-1, 0), and (-2, 0) itself stays
    // clear.
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-1), ScreenY(0)), kBody));
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(-2), ScreenY(0)), kClear));
    DrawFrame(&hero_);
    EXPECT_TRUE(ColorNear(Pixel(ScreenX(4), ScreenY(-1)), kBody));   // (-4, 0) turned by 180, then down by 1
    r.TslDx8_Chara_Delete(&copy);
    ExpectEmpty(copy);
    // Delete is called again on the already emptied instance.
    r.TslDx8_Chara_Delete(&copy);
}

#if TSLDX8_INFO_LEVEL
TEST_F(RendererTest, VersionIsEightWhileTheDeviceExists)
{
    // While the device exists the version reads 0x800. Once Device_Release has run it reads 0.
    EXPECT_EQ(r.TslDx8_Info_GetDXVersion(), 0x800);
    EXPECT_TRUE(r.TslDx8_Option_Set(12));
    EXPECT_TRUE(r.TslDx8_Info_Nop(1, 2, 3, 4, 5));
    r.TslDx8_Device_Release();
    EXPECT_EQ(r.TslDx8_Info_GetDXVersion(), 0);
}
#endif

}  // namespace
