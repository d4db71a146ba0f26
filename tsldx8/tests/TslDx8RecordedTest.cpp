// The device layer's calls as a device sees them: creation order and results, the fixed states of the view
// set-up, the scene bracket, and what every drawer sets, tests and draws.

#include "RecordingDevice.h"
#include "TslDx8Chara.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <functional>

using recording::Log;
using recording::RecordingDirect3D;
using recording::StubMesh;
using recording::StubTexture;
using Calls = std::vector<std::string>;

namespace {

// Each call is followed by "; ", so two logs compared as strings show the whole sequence in one
// failure message. An empty log gives an empty string.
std::string CallText(const Calls& calls)
{
    std::string text;
    for (const auto& c : calls) text += c + "; ";
    return text;
}

// Keeps, in their logged order, the calls that begin with prefix. rfind(prefix, 0) looks only at
// position 0, so it is a starts-with test.
Calls Only(const Calls& calls, const std::string& prefix)
{
    Calls picked;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) picked.push_back(c);
    return picked;
}

// Treats (x, y, z) as a row vector with w = 1 multiplied by m, as Direct3D matrices expect. The
// fourth row (_41.._43) is therefore added as a translation, and the resulting w is dropped.
D3DXVECTOR3 Transform(const D3DMATRIX& m, float x, float y, float z)
{
    return D3DXVECTOR3(x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
                       x * m._13 + y * m._23 + z * m._33 + m._43);
}

::testing::AssertionResult Near(const D3DXVECTOR3& actual, float x, float y, float z)
{
    // Each component must be within an absolute 1e-4 of its target. The failure message prints
    // both points.
    if (std::fabs(actual.x - x) < 1e-4f && std::fabs(actual.y - y) < 1e-4f && std::fabs(actual.z - z) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << x << ", " << y << ", " << z << ")";
}

// RecordingDirect3D::next is the object the renderer's device init receives; a null next gives it
// no Direct3D object, as the failure cases below use.
class RecordedTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingDirect3D::next = &d3d_; }
    // Cleared so that no later test sees a pointer to this fixture's d3d_ after it is destroyed.
    void TearDown() override { RecordingDirect3D::next = nullptr; }
    // A renderer on a recording device, with the log emptied.
    void Ready()
    {
        // Mode 0 means the first device type tried (HAL, hardware) worked. Clearing the log leaves
        // only the test's own calls to compare.
        ASSERT_EQ(r.TslDx8_Device_Init(&window_), 0);
        log.Clear();
    }

    // Only its address is handed to the renderer as the window.
    HWND__ window_{};
    Log log;
    // log is declared before d3d_, so it is built first and d3d_ can record into it from
    // construction on.
    RecordingDirect3D d3d_{log};
    TslDx8Chara r;   // declared last: goes before the objects it holds
};

// The mode is the index of the first CreateDevice that succeeds: 0 for HAL HW, 1 for HAL SW, 2 for
// REF SW. When all three fail it is -1, after exactly those three attempts.
TEST_F(RecordedTest, DeviceTypesAreTriedInOrderAndTheFirstThatWorksGivesTheMode)
{
    const struct {
        // The names of the calls the log answers with a failure.
        std::set<std::string> failing;
        int mode;
        Calls tried;
    } cases[] = {
        {{}, 0, {"CreateDevice HAL HW"}},
        {{"CreateDevice HAL HW"}, 1, {"CreateDevice HAL HW", "CreateDevice HAL SW"}},
        {{"CreateDevice HAL HW", "CreateDevice HAL SW"},
         2,
         {"CreateDevice HAL HW", "CreateDevice HAL SW", "CreateDevice REF SW"}},
        {{"CreateDevice HAL HW", "CreateDevice HAL SW", "CreateDevice REF SW"},
         -1,
         {"CreateDevice HAL HW", "CreateDevice HAL SW", "CreateDevice REF SW"}},
    };
    // Every case gets its own log and Direct3D object, so no failures or released flags carry over
    // between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Log caseLog;
        caseLog.failing = c.failing;
        RecordingDirect3D d3d(caseLog);
        RecordingDirect3D::next = &d3d;
        {
            TslDx8Chara renderer;
            EXPECT_EQ(renderer.TslDx8_Device_Init(&window_), c.mode);
            EXPECT_EQ(Only(caseLog.calls, "CreateDevice"), c.tried);
            EXPECT_EQ(renderer.device != nullptr, c.mode >= 0);
            // Device and Direct3D object are held exactly when the mode is 0 or more. When every
            // type failed, Init has already released the object itself.
            EXPECT_EQ(renderer.d3d != nullptr, c.mode >= 0);   // all failed: the object is released
            EXPECT_EQ(d3d.released, c.mode < 0);
        }
        EXPECT_TRUE(d3d.released);   // the renderer's destructor releases what it holds
    }
}

TEST_F(RecordedTest, DeviceInitFillsPresentParametersLightAndStageZero)
{
    // A display format other than the usual default shows that the back buffer format is copied
    // from the display mode.
    d3d_.displayFormat = D3DFMT_R5G6B5;
    r.presentParams.BackBufferWidth = 640;   // filled afresh
    ASSERT_EQ(r.TslDx8_Device_Init(&window_), 0);

    const D3DPRESENT_PARAMETERS& p = d3d_.createdWith;
    EXPECT_TRUE(p.Windowed);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    // In windowed mode Direct3D takes a zero width and height from the window's client area.
    EXPECT_EQ(p.BackBufferWidth, 0u);
    EXPECT_EQ(p.BackBufferHeight, 0u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(r.presentParams.BackBufferFormat, D3DFMT_R5G6B5);

    // A directional light with 0.8 diffuse and 0.2 ambient, alpha 0 and no specular.
    EXPECT_EQ(r.light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(r.light.Diffuse.r, 0.8f);
    EXPECT_EQ(r.light.Diffuse.b, 0.8f);
    EXPECT_EQ(r.light.Diffuse.a, 0.0f);
    EXPECT_EQ(r.light.Ambient.g, 0.2f);
    EXPECT_EQ(r.light.Ambient.a, 0.0f);
    EXPECT_EQ(r.light.Specular.r, 0.0f);

    // DisplayMode comes first, then one device attempt, then stage 0: colour and alpha both use
    // MODULATE (4) of texture (2) and diffuse (0).
    EXPECT_EQ(CallText(log.calls), CallText({"DisplayMode", "CreateDevice HAL HW", "TSS COLOROP 4",
                                             "TSS COLORARG1 2", "TSS COLORARG2 0", "TSS ALPHAOP 4",
                                             "TSS ALPHAARG1 2", "TSS ALPHAARG2 0"}));
}

// Init stops at the first failing call, answers -1, and leaves whatever it had created before that
// call in place.
TEST_F(RecordedTest, DeviceInitFailuresAnswerMinusOneAndKeepWhatTheyCreated)
{
    const struct {
        const char* what;
        bool noDirect3D;
        const char* failing;
        bool keepsDirect3D, keepsDevice;
        Calls calls;
    } cases[] = {
        {"no Direct3D object", true, "", false, false, {}},
        {"no display mode", false, "DisplayMode", true, false, {"DisplayMode"}},
        {"a stage state refused", false, "TSS COLORARG2 0", true, true,
         {"DisplayMode", "CreateDevice HAL HW", "TSS COLOROP 4", "TSS COLORARG1 2", "TSS COLORARG2 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log caseLog;
        caseLog.failing = {c.failing};
        RecordingDirect3D d3d(caseLog);
        // A null next gives the renderer no Direct3D object at all, so nothing is logged.
        RecordingDirect3D::next = c.noDirect3D ? nullptr : &d3d;
        TslDx8Chara renderer;
        EXPECT_EQ(renderer.TslDx8_Device_Init(&window_), -1);
        EXPECT_EQ(renderer.d3d != nullptr, c.keepsDirect3D);
        EXPECT_EQ(renderer.device != nullptr, c.keepsDevice);
        EXPECT_EQ(CallText(caseLog.calls), CallText(c.calls));   // stops at the first failure
        // With no device, Scene_Begin answers false.
        if (!c.keepsDevice) {
            EXPECT_FALSE(renderer.TslDx8_Scene_Begin(0));
        }
    }
}

// The device is released before the Direct3D object. The second Release logs nothing because both
// pointers are already null.
TEST_F(RecordedTest, ReleaseGoesDeviceFirstAndCanBeRepeated)
{
    Ready();
    r.TslDx8_Device_Release();
    r.TslDx8_Device_Release();
    EXPECT_EQ(log.calls, (Calls{"Device released", "Direct3D released"}));
    EXPECT_EQ(r.device, nullptr);
    EXPECT_EQ(r.d3d, nullptr);
}

TEST_F(RecordedTest, SecondDeviceInitReleasesTheFirstDevice)
{
    Ready();
    // Kept so it can be checked after the second Init replaces it.
    recording::RecordingDevice* first = d3d_.created;
    d3d_.AddRef();   // the renderer's release of the object must not end the test's object
    ASSERT_EQ(r.TslDx8_Device_Init(&window_), 0);
    // The second Init releases the first device and takes a newly created one.
    EXPECT_TRUE(first->released);
    EXPECT_NE(r.device, first);
}

// These states follow the transforms and the cull call on every View_Set, in this order. They turn
// on lighting, Gouraud shading (2), depth test and write, and normal normalisation, set stage 0 to
// modulate, and blend with source alpha (5) over inverse source alpha (6).
const Calls kFixedViewStates = {
    "RS LIGHTING 1",      "RS SHADEMODE 2",        "RS AMBIENT 0xFF404040", "RS ZENABLE 1",
    "RS ZWRITEENABLE 1",  "RS NORMALIZENORMALS 1", "TSS ALPHAOP 4",         "TSS ALPHAARG1 2",
    "TSS ALPHAARG2 0",    "TSS COLOROP 4",         "TSS COLORARG1 2",       "TSS COLORARG2 0",
    "RS ALPHABLENDENABLE 1", "RS SRCBLEND 5",      "RS DESTBLEND 6"};

TEST_F(RecordedTest, ViewSetSetsTransformsCullAndTheFixedStatesInOrderWhateverTheDeviceAnswers)
{
    Ready();
    // The view transform and two of the fixed states fail, yet View_Set still answers true and
    // makes every later call.
    log.failing = {"Transform VIEW", "RS LIGHTING 1", "TSS ALPHAOP 4"};
    const struct {
        int8_t cull;
        const char* cullCall;   // none: the cull state is left as it is
        int8_t storedCull;
    } cases[] = {{0, "RS CULLMODE 1", 0}, {1, "RS CULLMODE 2", 1}, {2, "RS CULLMODE 3", 2},
                 {-1, "RS CULLMODE 3", 2}, {3, nullptr, 3},      {-1, nullptr, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cull);
        log.Clear();
        // The -1s leave the right-handed byte and the axis flags as they were.
        EXPECT_TRUE(r.TslDx8_View_Set(c.cull, -1, -1));
        Calls expected = {"Transform VIEW", "Transform PROJECTION"};
        if (c.cullCall) expected.push_back(c.cullCall);
        expected.insert(expected.end(), kFixedViewStates.begin(), kFixedViewStates.end());
        EXPECT_EQ(CallText(log.calls), CallText(expected));
        EXPECT_EQ(r.viewCullMode, c.storedCull);
    }
}

TEST_F(RecordedTest, ViewSetKeepsTheBytesGivenAsMinusOne)
{
    Ready();
    // Sets all three bytes, so the calls after it can show which ones a -1 keeps.
    r.TslDx8_View_Set(1, 1, 7);
    r.TslDx8_View_Set(-1, -1, -1);
    EXPECT_EQ(r.viewCullMode, 1);
    EXPECT_EQ(r.viewRightHanded, 1);
    EXPECT_EQ(r.viewAxisFlags, 7);
    // A 0 is a real value and overwrites; only -1 keeps the stored byte.
    r.TslDx8_View_Set(-1, 0, -1);
    EXPECT_EQ(r.viewCullMode, 1);
    EXPECT_EQ(r.viewRightHanded, 0);
    EXPECT_EQ(r.viewAxisFlags, 7);
    // The matrices handed over are the ones kept.
    EXPECT_EQ(std::memcmp(&log.projection, &r.projection, sizeof(D3DMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&log.view, &r.view, sizeof(D3DMATRIX)), 0);
}

TEST_F(RecordedTest, SceneBeginClearsThenBeginsAndSceneEndPresentsTheViewRectangle)
{
    Ready();
    // The view rectangle set here becomes both the source and the destination that Present
    // receives.
    r.TslDx8_ViewRect_Set(RECT{0, 41, 800, 560});
    EXPECT_TRUE(r.TslDx8_Scene_Begin(0xff102030));
    EXPECT_TRUE(r.TslDx8_Scene_End());
    EXPECT_EQ(log.calls, (Calls{"Clear", "BeginScene", "EndScene", "Present"}));
    EXPECT_EQ(log.presentSource.top, 41);
    EXPECT_EQ(log.presentSource.right, 800);
    EXPECT_EQ(log.presentDest.bottom, 560);

    // A failing Clear skips BeginScene and Begin answers false. End still ends and presents unless
    // EndScene itself fails; a failing Present also makes End answer false.
    const struct {
        const char* failing;
        bool begin, end;
        Calls calls;
    } cases[] = {
        {"Clear", false, true, {"Clear", "EndScene", "Present"}},
        {"BeginScene", false, true, {"Clear", "BeginScene", "EndScene", "Present"}},
        {"EndScene", true, false, {"Clear", "BeginScene", "EndScene"}},   // nothing presented
        {"Present", true, false, {"Clear", "BeginScene", "EndScene", "Present"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        log.failing = {c.failing};
        log.Clear();
        EXPECT_EQ(r.TslDx8_Scene_Begin(0), c.begin);
        EXPECT_EQ(r.TslDx8_Scene_End(), c.end);
        EXPECT_EQ(log.calls, c.calls);
    }
}

// Corners of a unit square: C0 top-left, C1 top-right, C2 bottom-left, C3 bottom-right.
const D3DXVECTOR3 kC0(-1, 1, 0), kC1(1, 1, 0), kC2(-1, -1, 0), kC3(1, -1, 0);
// Every byte is non-zero, so its bits stand out among the vertex floats.
constexpr D3DCOLOR kColour = 0x80402010;

// Copies the colour's 32 bits into a float, so the packed diffuse colour can be compared inside
// the float vertex stream. memcpy avoids aliasing through a cast.
float Bits(D3DCOLOR colour)
{
    float f;
    std::memcpy(&f, &colour, 4);
    return f;
}

// One drawer call with the device calls and vertex floats it must produce. An empty vertices list
// skips the vertex check.
struct DrawerCase {
    const char* name;
    std::function<bool(TslDx8Chara&, const TslDx8Texture*)> draw;
    Calls calls;                  // with every call answering D3D_OK
    std::vector<float> vertices;  // the floats of the one draw call
};

std::vector<DrawerCase> DrawerCases()
{
    // The colour as it sits among the floats of a vertex.
    const float c = Bits(kColour);
    const auto corner = [](const D3DXVECTOR3& v) { return std::vector<float>{v.x, v.y, v.z}; };
    // Concatenates the float lists in the order given.
    const auto join = [](std::initializer_list<std::vector<float>> parts) {
        std::vector<float> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A position followed by the colour: the layout of FVF 0x42 (XYZ and DIFFUSE).
    const auto coloured = [&](const D3DXVECTOR3& v) { return join({corner(v), {c}}); };
    // A position, the colour, then u and v: the layout of FVF 0x142 (XYZ, DIFFUSE, TEX1).
    const auto textured = [&](const D3DXVECTOR3& v, float u, float tv) { return join({corner(v), {c, u, tv}}); };
    // Rect uses pre-transformed XYZRHW (0x4) with rhw 1 and no colour. Quads are drawn as C2, C3,
    // C1 and C1, C0, C2, two triangles split along the C1-C2 diagonal. Sprites use 0x1C4, eight
    // floats a vertex: x, y, z, rhw, colour, specular 0, u, v.
    return {
        {"Rect", [](TslDx8Chara& r, const TslDx8Texture*) { return r.TslDx8_Rect_Draw(10, 20, 30, 40); },
         {"FVF 0x4", "Draw TRIANGLELIST 2"},
         {10, 20, 0, 1, 40, 20, 0, 1, 40, 60, 0, 1, 10, 20, 0, 1, 40, 60, 0, 1, 10, 60, 0, 1}},
        {"Quad",
         [](TslDx8Chara& r, const TslDx8Texture*) { return r.TslDx8_Quad_Draw(kC0, kC1, kC2, kC3, kColour); },
         {"Texture none", "FVF 0x42", "Draw TRIANGLELIST 2"},
         join({coloured(kC2), coloured(kC3), coloured(kC1), coloured(kC1), coloured(kC0), coloured(kC2)})},
        {"Triangle",
         [](TslDx8Chara& r, const TslDx8Texture*) { return r.TslDx8_Triangle_Draw(kC0, kC1, kC2, kColour); },
         {"Texture none", "FVF 0x42", "Draw TRIANGLELIST 1"},
         join({coloured(kC0), coloured(kC1), coloured(kC2)})},
        {"TexQuad",
         [](TslDx8Chara& r, const TslDx8Texture* t) {
             // Mirror flag 0: C0 gets u = 1 and C1 gets u = 0.
             return r.TslDx8_TexQuad_Draw(kC0, kC1, kC2, kC3, kColour, 0, t);
         },
         {"Texture set", "FVF 0x142", "Draw TRIANGLELIST 2"},
         join({textured(kC2, 1, 1), textured(kC3, 0, 1), textured(kC1, 0, 0), textured(kC1, 0, 0),
               textured(kC0, 1, 0), textured(kC2, 1, 1)})},
        {"TexQuad mirrored",
         [](TslDx8Chara& r, const TslDx8Texture* t) {
             // Mirror flag 1 swaps every u between 0 and 1 and keeps v.
             return r.TslDx8_TexQuad_Draw(kC0, kC1, kC2, kC3, kColour, 1, t);
         },
         {"Texture set", "FVF 0x142", "Draw TRIANGLELIST 2"},
         join({textured(kC2, 0, 1), textured(kC3, 1, 1), textured(kC1, 1, 0), textured(kC1, 1, 0),
               textured(kC0, 0, 0), textured(kC2, 0, 1)})},
        {"Billboard",
         [](TslDx8Chara& r, const TslDx8Texture* t) {
             // Position (1, 2, 3), no turn, unit scale. The 4 and 5 give the corner offsets ±4 and
             // ±5 at z 0; the world transform carries the placement.
             return r.TslDx8_Billboard_Draw(1, 2, 3, 0, 0, 0, 1, 1, 1, 4, 5, kColour, t);
         },
         {"Texture set", "FVF 0x142", "Transform WORLD", "Draw TRIANGLELIST 2"},
         {4, 5, 0, c, 0, 0, -4, 5, 0, c, 1, 0, -4, -5, 0, c, 1, 1, 4, 5, 0, c, 0, 0, -4, -5, 0, c, 1, 1, 4, -5, 0, c, 0,
          1}},
        {"Line", [](TslDx8Chara& r, const TslDx8Texture*) { return r.TslDx8_Line_Draw(1, 2, 3, 4, 5, 6, kColour); },
         {"Texture none", "FVF 0x42", "Draw LINELIST 1"},
         {1, 2, 3, c, 4, 5, 6, c}},
        {"LineRec",
         [](TslDx8Chara& r, const TslDx8Texture*) {
             // Two end points, (1, 2, 3) and (4, 5, 6), in one array, drawn like Line's six
             // arguments.
             const float line[6] = {1, 2, 3, 4, 5, 6};
             return r.TslDx8_LineRec_Draw(line, kColour);
         },
         {"Texture none", "FVF 0x42", "Draw LINELIST 1"},
         {1, 2, 3, c, 4, 5, 6, c}},
        {"Sprite blended",
         [](TslDx8Chara& r, const TslDx8Texture* t) { return r.TslDx8_Sprite_Draw(10, 20, 30, 40, 0, kColour, t); },
         {"RS ALPHABLENDENABLE 1", "RS SRCBLEND 5", "RS DESTBLEND 6", "TSS COLORARG1 2", "TSS COLORARG2 0",
          "RS LIGHTING 0", "TSS ALPHAOP 4", "TSS ALPHAARG1 2", "TSS ALPHAARG2 0", "Texture set", "FVF 0x1C4",
          "Draw TRIANGLELIST 2"},
         {10, 20, 0, 1, c, 0, 0, 0, 40, 20, 0, 1, c, 0, 1, 0, 40, 60, 0, 1, c, 0, 1, 1,
          10, 20, 0, 1, c, 0, 0, 0, 40, 60, 0, 1, c, 0, 1, 1, 10, 60, 0, 1, c, 0, 0, 1}},
        {"Sprite additive",
         [](TslDx8Chara& r, const TslDx8Texture* t) { return r.TslDx8_Sprite_Draw(0, 0, 1, 1, 1, kColour, t); },
         {"RS ALPHABLENDENABLE 1", "RS SRCBLEND 2", "RS DESTBLEND 2", "TSS COLORARG1 2", "TSS COLORARG2 0",
          "RS LIGHTING 0", "TSS ALPHAOP 4", "TSS ALPHAARG1 2", "TSS ALPHAARG2 0", "Texture set", "FVF 0x1C4",
          "Draw TRIANGLELIST 2"},
         {}},
        {"Sprite keeping the blend factors",
         [](TslDx8Chara& r, const TslDx8Texture* t) { return r.TslDx8_Sprite_Draw(0, 0, 1, 1, 2, kColour, t); },
         {"RS ALPHABLENDENABLE 1", "TSS COLORARG1 2", "TSS COLORARG2 0", "RS LIGHTING 0", "TSS ALPHAOP 4",
          "TSS ALPHAARG1 2", "TSS ALPHAARG2 0", "Texture set", "FVF 0x1C4", "Draw TRIANGLELIST 2"},
         {}},
    };
}

TEST_F(RecordedTest, EachDrawerSetsItsStatesAndDrawsItsVerticesInOrder)
{
    Ready();
    StubTexture texture;
    // The slot wraps the stub texture handed to every textured drawer.
    const TslDx8Texture slot{&texture};
    for (const auto& c : DrawerCases()) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_TRUE(c.draw(r, &slot));
        EXPECT_EQ(CallText(log.calls), CallText(c.calls));
        ASSERT_EQ(log.draws.size(), 1u);
        // Only the cases with listed vertices compare the floats of the draw.
        if (!c.vertices.empty()) {
            EXPECT_EQ(log.draws[0], c.vertices);
        }
    }
}

// Each call a drawer makes fails in turn: a tested step answers false at once without drawing, an ignored one
// changes nothing.
TEST_F(RecordedTest, DrawersStopAtTestedStepsAndIgnoreTheOthers)
{
    Ready();
    StubTexture texture;
    const TslDx8Texture slot{&texture};
    const std::set<std::string> ignored[] = {
        {}, {"Texture none", "FVF 0x42"}, {"Texture none", "FVF 0x42"}, {"FVF 0x142"}, {"FVF 0x142"},
        {"FVF 0x142", "Transform WORLD"}, {"Texture none"}, {"Texture none"},
        {"TSS COLORARG1 2", "TSS COLORARG2 0", "RS LIGHTING 0", "TSS ALPHAOP 4", "TSS ALPHAARG1 2", "TSS ALPHAARG2 0"},
        {"TSS COLORARG1 2", "TSS COLORARG2 0", "RS LIGHTING 0", "TSS ALPHAOP 4", "TSS ALPHAARG1 2", "TSS ALPHAARG2 0"},
        {"TSS COLORARG1 2", "TSS COLORARG2 0", "RS LIGHTING 0", "TSS ALPHAOP 4", "TSS ALPHAARG1 2", "TSS ALPHAARG2 0"},
    };
    const auto cases = DrawerCases();
    ASSERT_EQ(std::size(ignored), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const auto& call : cases[i].calls) {
            // The draw call itself is not made to fail here.
            if (call.rfind("Draw ", 0) == 0) continue;
            SCOPED_TRACE(std::string(cases[i].name) + " with " + call + " failing");
            log.failing = {call};
            log.Clear();
            const bool tested = !ignored[i].count(call);
            // A failing tested step makes the drawer answer false; an ignored one leaves it
            // answering true.
            EXPECT_EQ(cases[i].draw(r, &slot), !tested);
            EXPECT_EQ(log.draws.size(), tested ? 0u : 1u);
            if (tested) {
                // Being the last logged call shows the drawer stopped right after the failing
                // step.
                EXPECT_EQ(log.calls.back(), call);
            }
        }
    }
}

TEST_F(RecordedTest, WorldTransformsComposeScaleRotationsXYZThenTranslationTwice)
{
    Ready();
    const struct {
        const char* what;
        std::array<float, 18> args;   // S1, R1, T1, S2, R2, T2
        D3DXVECTOR3 in, out;
    } cases[] = {
        {"neutral", {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {"scale, turn about y, move", {2, 2, 2, 0, 90, 0, 10, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, {10, 0, -2}},
        {"x before y", {1, 1, 1, 90, 90, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {"y before z", {1, 1, 1, 0, 90, 90, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"second scale with a translation of ones", {1, 1, 1, 0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1},
         {1, 0, 0}, {3, 1, 1}},
        {"first triple, then the second", {1, 1, 1, 0, 0, 0, 1, 0, 0, 3, 3, 3, 0, 0, 90, 0, 0, 5}, {0, 0, 0},
         {0, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& a = c.args;
        r.TslDx8_World_Set(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                           a[14], a[15], a[16], a[17]);
        // log.world is the last WORLD matrix the device received.
        EXPECT_TRUE(Near(Transform(log.world, c.in.x, c.in.y, c.in.z), c.out.x, c.out.y, c.out.z));
    }
    r.TslDx8_World_Reset();
    // Reset hands over the identity matrix.
    EXPECT_TRUE(Near(Transform(log.world, 1, 2, 3), 1, 2, 3));
    EXPECT_EQ(log.world._44, 1.0f);

    // The billboard applies scale, X, Y, Z and translation in the same order.
    r.TslDx8_Billboard_Draw(10, 0, 0, 0, 90, 0, 2, 2, 2, 1, 1, kColour, nullptr);
    EXPECT_TRUE(Near(Transform(log.world, 1, 0, 0), 10, 0, -2));
}

TEST_F(RecordedTest, MeshDrawTakesScaleTranslationRotationAndOffsetsEveryMaterialUnclamped)
{
    Ready();
    StubMesh mesh(log);
    StubTexture texture;
    IDirect3DTexture8* textures[2] = {&texture, nullptr};
    D3DMATERIAL8 materials[2]{};
    materials[0].Diffuse = materials[0].Ambient = {0.5f, 0.4f, 0.3f, 1.0f};
    materials[0].Emissive = {0.9f, 0.9f, 0.9f, 0.9f};   // the template's emissive, specular and power win
    materials[0].Power = 3;
    materials[1].Diffuse = materials[1].Ambient = {0.1f, 0.2f, 0.3f, 0.5f};
    // Two subsets: the first has a texture, the second a null one.
    const TslDx8Mesh slot{&mesh, textures, materials, nullptr, 2};

    // The first eight numbers offset the ambient and then the diffuse colour. The groups after
    // them come in the order scale, translation, rotation, twice. (1, 0, 0) is scaled to (2, 0,
    // 0), turned to (0, 0, -2), moved by 10 to (10, 0, -2), then by the second translation (0, 0,
    // 5) to (10, 0, 3).
    EXPECT_TRUE(r.TslDx8_Mesh_Draw(&slot, 0.7, 0, 0, 0, -0.6, 0.8, 0, -0.25, 2, 2, 2, 10, 0, 0, 0, 90, 0, 1, 1, 1, 0,
                                   0, 5, 0, 0, 0));
    // Each subset gets its material, its texture (none for the null one) and its DrawSubset. The
    // final Texture none unbinds after the last subset.
    EXPECT_EQ(CallText(log.calls), CallText({"Transform WORLD", "Material", "Texture set", "DrawSubset 0", "Material",
                                             "Texture none", "DrawSubset 1", "Texture none"}));
    EXPECT_TRUE(Near(Transform(log.world, 1, 0, 0), 10, 0, 3));
    ASSERT_EQ(log.materials.size(), 2u);
    const D3DMATERIAL8& m = log.materials[0];
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0.5f - 0.6f);   // below 0, handed on as it is
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.4f + 0.8f);   // above 1
    // The alpha offset -0.25 is applied to each material: 1.0 gives 0.75 here and 0.5 gives 0.25
    // below.
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.75f);
    EXPECT_FLOAT_EQ(m.Ambient.r, 1.2f);
    EXPECT_FLOAT_EQ(m.Ambient.g, 0.4f);
    // Specular 1, emissive 0 and power 50 come from the template whatever the source material
    // holds.
    EXPECT_EQ(m.Specular.r, 1.0f);
    EXPECT_EQ(m.Specular.a, 1.0f);
    EXPECT_EQ(m.Emissive.r, 0.0f);
    EXPECT_EQ(m.Power, 50.0f);
    EXPECT_FLOAT_EQ(log.materials[1].Diffuse.a, 0.25f);

    // A slot without mesh unbinds and touches nothing else, the world transform included.
    log.Clear();
    const TslDx8Mesh empty{};
    // An empty slot still answers true.
    EXPECT_TRUE(r.TslDx8_Mesh_Draw(&empty, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0,
                                   0));
    EXPECT_EQ(log.calls, (Calls{"Texture none"}));
}

}  // namespace
