// The field drawing and the object drawers as a recording device sees them: which objects are drawn, in which
// order, with which colours, corners, transforms and states; the background panels.

#include "RecordingDevice.h"
#include "TslDx8MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Every allocation of the program is counted, so that a test can tell what a frame allocates.
namespace {
// Counts every call of the replaced global operator new below, from any thread. Relaxed order is
// enough because tests only read totals, and compare two readings taken on the same thread around
// one frame.
std::atomic<size_t> g_allocations{0};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"   // these operators pair malloc with free themselves
#endif
// Replaces the program-wide operator new so each allocation bumps the counter. The default array
// form is specified to call this one, so new[] is counted as well. A zero-byte request asks malloc
// for one byte, so new still returns a distinct non-null pointer. A failed malloc becomes
// std::bad_alloc, as operator new must.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new came from malloc, so it is returned with free; free of a
// null pointer does nothing, so deleting null is harmless.
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form ignores the size and frees like the unsized one; it must be replaced too, or
// sized deletes would not pair with malloc.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using fixture::MapBuilder;
using maptest::Document;
using recording::Log;
using recording::RecordingDirect3D;
using recording::StubMesh;
using recording::StubTexture;

namespace {

// The full everyday flag set; tests clear one flag from it (ENDLESS, BLOCKING, COLOR_EFFECT,
// DISPLAY, ENABLE) to show what that flag alone changes.
constexpr uint32_t kOn = TslFlag::DEFAULT_INIT;   // ENABLE, DISPLAY, COLOR_EFFECT, ENDLESS, MOTION, BLOCKING

// A quad drawn in its colour alone, named by code: its red byte is 128 + code.
TslBlockObject Tagged(int code, uint32_t flags = kOn | TslFlag::COLOR_ONLY)
{
    TslBlockObject quad = fixture::StandingQuad(-2, 100, flags);
    quad.texture.diffuse[0] = (code + 0.5) / 255.0;
    return quad;
}

// A mesh named by code: its materials' ambient red is code / 100.
TslBlockObject TaggedMesh(int code, fixture::Xyz position = {})
{
    TslBlockObject mesh = fixture::MeshObject(0, position);
    // Drawn() reads this back by multiplying the logged ambient red by 100 and rounding with
    // lround. For example code 4 gives 0.04, which comes back as "m4".
    mesh.mesh.ambient[0] = code / 100.0;
    return mesh;
}

// Logged vertices are float arrays, and a vertex's colour occupies one float slot. memcpy moves
// its four bytes into a D3DCOLOR without breaking aliasing rules.
D3DCOLOR ColourBits(float value)
{
    D3DCOLOR c;
    std::memcpy(&c, &value, 4);
    return c;
}

::testing::AssertionResult SamePoint(const D3DXVECTOR3& p, float x, float y, float z)
{
    // Positions are compared exactly, because the corner values traced in the tests are whole
    // numbers; on failure the message shows the actual point.
    if (p.x == x && p.y == y && p.z == z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

::testing::AssertionResult SameMatrix(const D3DMATRIX& actual, const D3DXMATRIX& expected)
{
    // Each element may differ by 1e-4 relative to the expected value, but by at least 1e-4
    // absolute. For example an expected 25000 tolerates 2.5, while an expected 0 tolerates 1e-4.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (std::fabs(actual.m[row][col] - expected.m[row][col]) > 1e-4f * std::max(1.0f, std::fabs(expected.m[row][col])))
                return ::testing::AssertionFailure() << "element " << row << "," << col << ": " << actual.m[row][col]
                                                     << " is not " << expected.m[row][col];
    return ::testing::AssertionSuccess();
}

// S1 x Rx Ry Rz (degrees) x T1 x Rx Ry Rz (second) x T2, as D3DX composes it.
D3DXMATRIX Placement(D3DXVECTOR3 s, D3DXVECTOR3 r1, D3DXVECTOR3 r2, D3DXVECTOR3 t2)
{
    // Degrees to radians (pi / 180).
    const float k = 0.017453292f;
    D3DXMATRIX m, f;
    // D3DX matrices act on row vectors, so factors multiplied later act later: scale first, then
    // the two rotations each in X, Y, Z order, then the translation.
    D3DXMatrixScaling(&m, s.x, s.y, s.z);
    for (const D3DXVECTOR3& r : {r1, r2}) {
        D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationX(&f, r.x * k));
        D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationY(&f, r.y * k));
        D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&f, r.z * k));
    }
    // The translation is the last factor, so it is not scaled or turned; D3DXMatrixMultiply
    // returns its output pointer, which is dereferenced into the result.
    return *D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&f, t2.x, t2.y, t2.z));
}

// Members are built in declaration order. log exists before d3d_ and mesh_, which hold it, and r
// before doc, which is built on r. Members are destroyed in reverse, so doc goes before r.
class MapRecordedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Device creation reaches the recording device through this static pointer, so it must be
        // set before TslDx8_Device_Init. Clearing the log afterwards keeps the init calls out of
        // every expectation.
        RecordingDirect3D::next = &d3d_;
        // ASSERT in SetUp ends the test at once if the device cannot be made; no test body then
        // runs against a missing device.
        ASSERT_EQ(r.TslDx8_Device_Init(&window_), 0);
        log.Clear();
    }
    // The static pointer is cleared so that nothing after this test reaches d3d_ once the fixture
    // is destroyed.
    void TearDown() override { RecordingDirect3D::next = nullptr; }

    // Texture slots holding a stub texture each, as if the table had loaded.
    void GiveTextures()
    {
        // One slot per texture record in the header. Every slot points at the same texture_, so
        // the slots never hold textures of their own. The array is value-initialised by the
        // trailing ().
        const int n = doc.header().textureCount;
        doc->textureSlots = new TslDx8Texture[n]();
        doc->textureSlotCount = n;
        for (int i = 0; i < n; ++i) doc->textureSlots[i].texture = &texture_;
    }
    // Mesh slots holding a stub mesh of one grey material each.
    void GiveMeshes()
    {
        const int n = doc.header().meshCount;
        doc->meshSlots = new TslDx8Mesh[n]();
        doc->meshSlotCount = n;
        for (int i = 0; i < n; ++i) GiveMesh(&doc->meshSlots[i]);
    }
    void GiveMesh(TslDx8Mesh* slot)
    {
        *slot = TslDx8Mesh{&mesh_, new IDirect3DTexture8*[1]{}, new D3DMATERIAL8[1]{}, nullptr, 1};
        slot->subsetMaterials[0].Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    // Character instances with their motions and stub part meshes.
    void GiveCharacters(const fixture::CharaDesc& chara)
    {
        // Writes the character file into the temporary folder and loads it as the document's only
        // instance. Part mesh slots are then made for the count its header gives.
        doc.GiveCharacters({fixture::WriteChara(folder_, "c.mrl", chara)});
        TslDx8CharaInstance& inst = doc->charaInstances[0];
        inst.partMeshes = new TslDx8Mesh[inst.header.meshCount]();
        for (int i = 0; i < inst.header.meshCount; ++i) GiveMesh(&inst.partMeshes[i]);
    }
    void Draw()
    {
        // Clearing first leaves only this pass's calls and draws for Drawn() and the expectations.
        log.Clear();
        r.TslDx8_Map_Draw(doc.get());
    }
    // What was drawn, in order: "q<code>" for a quad (its red byte - 128), "t" for a textured quad or panel,
    // "m<code>" for a mesh subset (its material's ambient red x 100), "b" for a box face in the blink colour.
    std::vector<std::string> Drawn() const
    {
        // The log is walked in call order. draw indexes log.draws, which holds one entry per "Draw
        // " call. material counts "Material" calls, so each DrawSubset is named by the last
        // material set before it; with none set, at() throws and the test fails.
        std::vector<std::string> drawn;
        size_t draw = 0, material = 0;
        for (const std::string& call : log.calls) {
            if (call == "Material") {
                ++material;
            } else if (call.rfind("DrawSubset", 0) == 0) {
                drawn.push_back("m" + std::to_string(std::lround(log.materials.at(material - 1).Ambient.r * 100)));
            } else if (call.rfind("Draw ", 0) == 0) {
                const std::vector<float>& v = log.draws.at(draw++);
                // Six vertices of six floats (x, y, z, colour, u, v) mark a textured quad or
                // panel. A one-colour quad has four floats per vertex, with its colour at index 3.
                if (v.size() == 6 * 6) {
                    drawn.push_back("t");
                    continue;
                }
                const D3DCOLOR c = ColourBits(v[3]);
                // The red byte sits in bits 16 to 23 of the ARGB colour, and 128 is taken off to
                // recover the code. The blink colour is matched whole, so a blink face never reads
                // as a quad code.
                drawn.push_back(c == blink_ ? "b" : "q" + std::to_string(int((c >> 16) & 0xFF) - 128));
            }
        }
        return drawn;
    }
    // The colour of the last quad drawn.
    D3DCOLOR LastColour() const { return ColourBits(log.draws.back()[3]); }
    // Corner k (1..4) of the last one-colour quad: its vertices are C2 C3 C1, C1 C0 C2.
    D3DXVECTOR3 LastCorner(int k) const
    {
        // With the vertex order C2 C3 C1, C1 C0 C2 and four floats per vertex, corner 1 (C0) is
        // vertex 4, corner 2 (C1) vertex 2, corner 3 (C2) vertex 0 and corner 4 (C3) vertex 1.
        static constexpr int kVertex[4] = {4, 2, 0, 1};
        const std::vector<float>& v = log.draws.back();
        const int at = kVertex[k - 1] * 4;
        return D3DXVECTOR3(v[at], v[at + 1], v[at + 2]);
    }

    fixture::TempFolder folder_;
    HWND__ window_{};
    Log log;
    RecordingDirect3D d3d_{log};
    StubTexture texture_;
    StubMesh mesh_{log};
    D3DCOLOR blink_ = 0xC8FF0000;   // the default blinkColor 255, 0, 0, 200
    TslDx8Map r;
    Document doc{r};
};

// ---- Quads ----

TEST_F(MapRecordedTest, QuadColoursAreSignedOffsetsWithFlashAndFarEffectAddedThenClamped)
{
    // Each case sets a signed offset per channel (red, green, blue, alpha) around the base 0x80 of
    // red, green and blue. An alpha offset of -1 turns the alpha byte from 0xFF to 0. The last
    // case sums -300 red and 257 shine before clamping, so red ends at 0. Were each term clamped
    // alone, red would rise again.
    const struct {
        const char* what;
        double diffuse[4];
        double shines;
        int flash;
        int16_t x;
        D3DCOLOR colour;
    } cases[] = {
        {"no offset", {0, 0, 0, 0}, 0, 0, 0, 0xFF808080},
        {"half red", {0.5, 0, 0, 0}, 0, 0, 0, 0xFFFF8080},
        {"minus half red", {-0.5, 0, 0, 0}, 0, 0, 0, 0xFF018080},
        {"no alpha", {0, 0, 0, -1.0}, 0, 0, 0, 0x00808080},
        {"clamped", {2.0, -3.0, 0, 1.0}, 0, 0, 0, 0xFFFF0080},
        {"flash on", {0, 0, 0, 0}, 0.25, 1, 0, 0xFFBFBFBF},
        {"flash off", {0, 0, 0, 0}, 0.25, 0, 0, 0xFF808080},
        {"three blocks out", {0, 0, 0, 0}, 0, 0, 300, 0xFF748080},
        {"at the effect's start", {0, 0, 0, 0}, 0, 0, 200, 0xFF808080},
        {"flash and effect", {0, 0, 0, 0}, 0.25, 1, 300, 0xFFB3BFBF},
        {"terms beyond a byte summed before the clamp", {-300, 0, 0, 0}, 257, 1, 0, 0xFF00FFFF},
    };
    // With blocks of 100 and effectStart 2, the far effect begins at x 200: that case is
    // unchanged, while x 300 lowers the colour. Only effectCoef[0] is set, so only the red byte
    // changes.
    doc.Take(MapBuilder().BlockSize(100).Header([](TslMapHeader& h) {
        h.effectStart = 2;
        h.effectCoef[0] = -0.01;
    }).Build());
    // The same document serves every case; the log and flashPhase are reset each time, so each
    // case sees exactly one draw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TslBlockObject quad = fixture::StandingQuad(-2, 100, kOn | TslFlag::COLOR_ONLY);
        std::memcpy(quad.texture.diffuse, c.diffuse, sizeof c.diffuse);
        quad.shines = c.shines;
        r.flashPhase = c.flash;
        log.Clear();
        r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{c.x, 0, 0});
        ASSERT_EQ(log.draws.size(), 1u);
        EXPECT_EQ(LastColour(), c.colour) << std::hex << LastColour();
    }

    // Without COLOR_EFFECT the far cell keeps its colour.
    TslBlockObject plain = fixture::StandingQuad(-2, 100, (kOn & ~TslFlag::COLOR_EFFECT) | TslFlag::COLOR_ONLY);
    // With flash off and no offsets, only the far effect could change the colour, and without
    // COLOR_EFFECT it does not.
    r.flashPhase = 0;
    r.TslDx8_Map_DrawTexture(doc.get(), &plain, TslPos{300, 0, 0});
    EXPECT_EQ(LastColour(), 0xFF808080u);
}

TEST_F(MapRecordedTest, QuadCornersFollowTheImageAngleAndFlip)
{
    doc.Take(MapBuilder().Build());
    // order[k - 1] names the vertex V0..V3 expected at corner k. 45 is not a multiple of 90 and
    // leaves the order as at 0. Flipping swaps corners pairwise, before or after the turn.
    const struct {
        int16_t angle;
        bool flip;
        int order[4];
    } cases[] = {
        {0, false, {0, 1, 2, 3}},  {90, false, {2, 0, 3, 1}}, {180, false, {3, 2, 1, 0}}, {270, false, {1, 3, 0, 2}},
        {90, true, {0, 2, 1, 3}},  {0, true, {1, 0, 3, 2}},   {45, false, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.flip ? " flipped" : ""));
        TslBlockObject quad = fixture::StandingQuad(-2, 100, kOn | TslFlag::COLOR_ONLY | (c.flip ? TslFlag::IMAGE_FLIP : 0));
        // Each vertex is tagged by its x alone (V0 10 up to V3 40), so a corner's x names the
        // vertex placed there.
        for (int v = 0; v < 4; ++v) quad.texture.corners[v][0] = static_cast<int16_t>(10 * (v + 1));   // V0..V3: x 10..40
        quad.texture.imageAngle = c.angle;
        log.Clear();
        r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{});
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(LastCorner(k).x, 10.0f * (c.order[k - 1] + 1)) << "corner " << k;
    }
}

TEST_F(MapRecordedTest, QuadsAreScaledTurnedAndPlacedAndBillboardsFaceTheCamera)
{
    // The fractional focus angles appear only as whole degrees in the expected billboard turns:
    // 120.2 gives a y of 120, and 30.7 gives 60 for the centre anchor and -30 for the bottom
    // anchor. BILLBOARD_BOTTOM without BILLBOARD adds no turn.
    doc.Take(MapBuilder().Header([](TslMapHeader& h) { h.focusAngleV = 30.7f, h.focusAngleH = 120.2f; }).Build());
    const struct {
        const char* what;
        uint32_t flags;
        D3DXVECTOR3 second;
    } cases[] = {
        {"fixed", 0, {0, 0, 0}},
        {"rotating", TslFlag::ROTATION, {0, 0, 0}},
        {"centre-anchored billboard", TslFlag::BILLBOARD, {60, 120, 0}},
        {"bottom-anchored billboard", TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM, {-30, 120, 0}},
        {"bottom anchor alone", TslFlag::BILLBOARD_BOTTOM, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TslBlockObject quad = fixture::StandingQuad(-2, 100, kOn | TslFlag::COLOR_ONLY | c.flags);
        quad.texture.scale[0] = 2.0;
        quad.texture.scale[2] = 3.0;
        const int16_t angle[3] = {10, 20, 30}, running[3] = {40, 50, 60}, offset[3] = {5, 6, 7};
        std::memcpy(quad.texture.angle, angle, sizeof angle);
        std::memcpy(quad.texture.curAngle, running, sizeof running);
        std::memcpy(quad.texture.offset, offset, sizeof offset);
        log.Clear();
        r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{100, -20, 200});
        // A rotating quad is turned by its running angle curAngle, any other by its fixed angle.
        const D3DXVECTOR3 first = c.flags & TslFlag::ROTATION ? D3DXVECTOR3(40, 50, 60) : D3DXVECTOR3(10, 20, 30);
        // scale[1] is left as the quad was built and is expected to be 1. The translation is the
        // block position plus the offset: (100, -20, 200) + (5, 6, 7) = (105, -14, 207).
        EXPECT_TRUE(SameMatrix(log.world, Placement({2, 1, 3}, first, c.second, {105, -14, 207})));
    }
}

TEST_F(MapRecordedTest, QuadStatesAndTextures)
{
    doc.Take(MapBuilder().Texture("a.bmp").Build());
    GiveTextures();
    TslBlockObject quad = fixture::StandingQuad(0, 100, kOn | TslFlag::FILTER_LINEAR | TslFlag::IMAGE_MIRROR);
    r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{});
    // The full call sequence for a textured quad, with linear filtering on.
    const std::vector<std::string> expected = {
        "RS LIGHTING 0", "TSS MAGFILTER 2", "TSS COLOROP 8", "RS ALPHABLENDENABLE 1", "Transform WORLD",
        "Texture set",   "FVF 0x142",       "Draw TRIANGLELIST 2"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_EQ(log.draws.back()[4 + 6], 1.0f);   // mirrored: u of C3 (second vertex) is 1

    quad.flags &= ~(TslFlag::FILTER_LINEAR | TslFlag::IMAGE_MIRROR);
    log.Clear();
    r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{});
    // The second call is the filter state; with FILTER_LINEAR cleared it drops from 2 to 1.
    EXPECT_EQ(log.calls[1], "TSS MAGFILTER 1");
    EXPECT_EQ(log.draws.back()[4 + 6], 0.0f);

    // A texture number out of range, or a table without slots, draws nothing; nor does a map hiding its quads.
    const auto drawsOf = [&](int16_t textureNo) {
        quad.texture.textureNo = textureNo;
        log.Clear();
        r.TslDx8_Map_DrawTexture(doc.get(), &quad, TslPos{});
        return log.draws.size();
    };
    // With one texture record, numbers 1 and -1 both fall outside the table.
    EXPECT_EQ(drawsOf(1), 0u);
    EXPECT_EQ(drawsOf(-1), 0u);
    // Bit 0 of displayFlags shows quads. With it clear not even a render state is set, so the
    // check comes before any device call.
    doc.header().displayFlags &= ~1u;
    EXPECT_EQ(drawsOf(0), 0u);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(MapRecordedTest, WhileTheBlinkShowsBlockingQuadsAreDrawnInTheBlinkColourAlone)
{
    // The top bit of displayFlags allows the blink display; blinkCount 1 is its visible phase.
    doc.Take(MapBuilder().Header([](TslMapHeader& h) { h.displayFlags |= 0x80000000u; }).Build());
    TslBlockObject blocking = fixture::StandingQuad(-2, 100, kOn | TslFlag::COLOR_ONLY);
    TslBlockObject passable = fixture::StandingQuad(-2, 100, (kOn & ~TslFlag::BLOCKING) | TslFlag::COLOR_ONLY);
    r.blinkCount = 1;
    r.TslDx8_Map_DrawTexture(doc.get(), &blocking, TslPos{});
    EXPECT_EQ(LastColour(), blink_);
    // The blink colour is drawn with blending off; that state is set four calls before the draw.
    EXPECT_EQ(log.calls[log.calls.size() - 4], "RS ALPHABLENDENABLE 0");
    r.TslDx8_Map_DrawTexture(doc.get(), &passable, TslPos{});
    EXPECT_EQ(LastColour(), 0xFF808080u);
    r.blinkCount = 0;
    r.TslDx8_Map_DrawTexture(doc.get(), &blocking, TslPos{});
    EXPECT_EQ(LastColour(), 0xFF808080u);
    // Without the top bit, blinkCount alone changes nothing.
    doc.header().displayFlags &= ~0x80000000u;
    r.blinkCount = 1;
    r.TslDx8_Map_DrawTexture(doc.get(), &blocking, TslPos{});
    EXPECT_EQ(LastColour(), 0xFF808080u);
}

// ---- Meshes and characters ----

TEST_F(MapRecordedTest, MeshesTakeTheirOffsetsFlashAndFarEffectAndArePlacedAtTheirPosition)
{
    // Only effectCoef[3] is set, so the far effect touches only the material's alpha.
    doc.Take(MapBuilder().Mesh("m.x").BlockSize(100).Header([](TslMapHeader& h) {
        h.effectStart = 2;
        h.effectCoef[3] = -0.01;
    }).Build());
    GiveMeshes();
    TslBlockObject mesh = fixture::MeshObject(0, {1, 2, 3}, {}, {}, kOn | TslFlag::ROTATION);
    mesh.mesh.ambient[1] = 0.25;
    mesh.mesh.diffuse[0] = -0.5;
    mesh.mesh.angle[1] = 10;
    mesh.mesh.curAngle[1] = 90;
    mesh.shines = 0.125;
    r.flashPhase = 1;
    r.TslDx8_Map_DrawMesh(doc.get(), &mesh, TslPos{300, 4, 0});
    // The mesh path sets the ambient state, colour op, lighting on and blending, in that order,
    // before anything else.
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + 4),
              (std::vector<std::string>{"RS AMBIENT 0xFF3C3C3C", "TSS COLOROP 4", "RS LIGHTING 1",
                                        "RS ALPHABLENDENABLE 1"}));
    ASSERT_EQ(log.materials.size(), 1u);
    const D3DMATERIAL8& m = log.materials[0];
    EXPECT_FLOAT_EQ(m.Ambient.g, 0.25f);            // the slot's ambient is 0
    // Slot diffuse 0.5, plus the shine of 0.125 while flashPhase is 1, plus the object's red
    // offset of -0.5.
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0.5f + 0.125f - 0.5f);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f + 0.125f - 0.05f);   // five squared blocks beyond the start
    // Scaled by 100 and turned about its own origin, then placed at the block position plus its position.
    EXPECT_TRUE(SameMatrix(log.world, Placement({100, 100, 100}, {0, 90, 0}, {0, 0, 0}, {301, 6, 3})));

    const auto subsets = [&](int16_t meshNo, uint32_t displayFlags) {
        mesh.mesh.meshNo = meshNo;
        doc.header().displayFlags = displayFlags;
        log.Clear();
        r.TslDx8_Map_DrawMesh(doc.get(), &mesh, TslPos{});
        return std::count(log.calls.begin(), log.calls.end(), "DrawSubset 0");
    };
    // Bit 1 of displayFlags shows meshes: 0xF draws the subset, 0xD (bit 1 clear) draws nothing.
    // Mesh numbers 1 and -1 fall outside the single record.
    EXPECT_EQ(subsets(0, 0xF), 1);
    EXPECT_EQ(subsets(1, 0xF), 0);
    EXPECT_EQ(subsets(-1, 0xF), 0);
    EXPECT_EQ(subsets(0, 0xD), 0);
    // The last call, with meshes hidden, logged nothing at all.
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(MapRecordedTest, BlinkBoxesStandInForBlockingMeshesAndCharactersWhereverTheyWereMoved)
{
    doc.Take(MapBuilder().Mesh("m.x").Chara("c.mrl").Header([](TslMapHeader& h) {
        h.displayFlags |= 0x80000000u;
    }).Build());
    GiveMeshes();
    r.blinkCount = 1;
    // Both objects share the block (10, 0, 20), position (100, 0, 0), second vector (0, 50, 0) and
    // size (41, 100, 60). This gives the centre (110, 50, 20) and half sizes 20, 50, 30, with 41
    // halved to 20.
    const TslBlockObject objects[] = {fixture::MeshObject(0, {100, 0, 0}, {0, 50, 0}, {41, 100, 60}),
                                      fixture::CharaObject(0, "walk", {100, 0, 0}, {0, 50, 0}, {41, 100, 60})};
    // Each object is copied, so a draw that writes back into it cannot change the array for the
    // next round.
    for (TslBlockObject object : objects) {
        SCOPED_TRACE(object.kind);
        log.Clear();
        if (object.kind == TslKind::MESH)
            r.TslDx8_Map_DrawMesh(doc.get(), &object, TslPos{10, 0, 20});
        else
            r.TslDx8_Map_DrawChara(doc.get(), &object, TslPos{10, 0, 20});
        // Blocking objects in the blink phase are replaced by the six faces of their box, each a
        // blink-coloured quad.
        EXPECT_EQ(Drawn(), std::vector<std::string>(6, "b"));
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Transform WORLD"), 0);   // the pass's identity
        EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "RS ALPHABLENDENABLE 0"), log.calls.end());
        // Centre (110, 50, 20), half sizes 20, 50, 30: the last face is the top one, corners (-,+,-) (+,+,-) ...
        EXPECT_TRUE(SamePoint(LastCorner(1), 90, 100, -10));
        EXPECT_TRUE(SamePoint(LastCorner(4), 130, 100, 50));
        const std::vector<float>& bottom = log.draws.front();
        // The first face drawn is the bottom one: y is 0 (50 - 50), and its corner 1 lies at x 110
        // - 20 and z 20 + 30.
        EXPECT_TRUE(SamePoint(D3DXVECTOR3(bottom[16], bottom[17], bottom[18]), 90, 0, 50));   // its corner 1
    }
}

// "walk" is motion index 1, after "stand". A frame f of walk shows up as f + 1 DrawSubset calls.
fixture::CharaDesc Walker()
{
    // Motion "walk" of five frames; frame f draws f + 1 parts of mesh 0.
    fixture::CharaDesc chara;
    chara.meshes = {fixture::CharaMesh("body.x")};
    fixture::CharaMotionDesc walk = fixture::CharaMotion("walk");
    for (int f = 0; f < 5; ++f)
        walk.frames.push_back(fixture::CharaFrame("w", std::vector<MrlPart>(f + 1, fixture::CharaPart(0))));
    chara.motions = {fixture::CharaMotion("stand", {fixture::CharaFrame("s", {fixture::CharaPart(0)})}), walk};
    return chara;
}

TEST_F(MapRecordedTest, CharactersShowTheirFrameOfTheirMotionAndWriteTheFrameBack)
{
    doc.Take(MapBuilder().Chara("c.mrl").Build());
    GiveCharacters(Walker());
    const struct {
        const char* what;
        uint32_t flags;
        int16_t frame;
        int shown;   // -1: nothing drawn
    } cases[] = {
        {"inside the motion", kOn, 3, 3},
        {"endless beyond the motion", kOn, 7, 0},
        {"endless backwards beyond the motion", kOn | TslFlag::REVERSE, 7, 4},
        {"endless before the motion", kOn, -2, 0},
        {"played once beyond the motion", kOn & ~TslFlag::ENDLESS, 7, 4},
        {"played once before the motion", kOn & ~TslFlag::ENDLESS, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TslBlockObject walker = fixture::CharaObject(0, "walk", {}, {}, {}, c.flags);
        walker.chara.frame = c.frame;
        log.Clear();
        r.TslDx8_Map_DrawChara(doc.get(), &walker, TslPos{});
        // Frame f of walk draws f + 1 parts, so the subset count names the frame shown.
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "DrawSubset 0"), c.shown + 1);
        EXPECT_EQ(walker.chara.frame, c.shown);
        // The shared instance is switched to the object's motion, walk at index 1.
        EXPECT_EQ(doc->charaInstances[0].curMotion, 1);
    }

    // An unknown motion draws nothing and leaves the shared instance not drawable; another object still draws.
    TslBlockObject lost = fixture::CharaObject(0, "jump");
    TslBlockObject standing = fixture::CharaObject(0, "stand", {10, 20, 30});
    standing.chara.diffuse[1] = 0.25;
    standing.chara.scale[0] = 2;
    log.Clear();
    r.TslDx8_Map_DrawChara(doc.get(), &lost, TslPos{});
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(doc->charaInstances[0].drawable, 0);
    // The character record's instance takes the object's placement: x is the block's 100 plus 10,
    // z is 30, and scale x is 2. The green diffuse adds 0.25 to the grey 0.5.
    r.TslDx8_Map_DrawChara(doc.get(), &standing, TslPos{100, 0, 0});
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "DrawSubset 0"), 1);
    EXPECT_FLOAT_EQ(log.materials.back().Diffuse.g, 0.5f + 0.25f);
    EXPECT_DOUBLE_EQ(doc->charaInstances[0].instPosition[0], 110);
    EXPECT_DOUBLE_EQ(doc->charaInstances[0].instPosition[2], 30);
    EXPECT_DOUBLE_EQ(doc->charaInstances[0].instScale[0], 2);

    // Nothing for a record out of range or a map hiding its characters.
    standing.chara.charaNo = 1;
    log.Clear();
    r.TslDx8_Map_DrawChara(doc.get(), &standing, TslPos{});
    standing.chara.charaNo = 0;
    // 0xB clears bit 2 of displayFlags, which hides characters.
    doc.header().displayFlags = 0xB;
    r.TslDx8_Map_DrawChara(doc.get(), &standing, TslPos{});
    EXPECT_TRUE(log.calls.empty());
}

// ---- The pass ----

TEST_F(MapRecordedTest, ThePassDrawsTheVisibleWindowInGridOrderWithinTheHeightRange)
{
    // Six columns and five rows. The window is mapPos ± dispBlocks: columns -1..3, clipped to
    // 0..3, and rows 2..4. Each cell draws its objects in the order added.
    MapBuilder map;
    map.Size(6, 5).Header([](TslMapHeader& h) {
        h.mapPos[0] = 1, h.mapPos[2] = 3;
        h.dispBlocks[0] = 2, h.dispBlocks[1] = 1, h.dispBlocks[2] = 1;
    });
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) map.Add(col, row, Tagged(row * 10 + col));
    TslBlockObject high = Tagged(99), low = Tagged(98), edge = Tagged(97);
    // With dispBlocks[1] of 1, offsets of 101 and -101 fall outside the height range; -100 lies on
    // its edge and is drawn (q97). The message object draws no quad.
    high.texture.offset[1] = 101;
    low.texture.offset[1] = -101;
    edge.texture.offset[1] = -100;
    map.Add(1, 3, high).Add(1, 3, low).Add(1, 3, edge).Add(1, 3, fixture::MessageObject("hello"));
    TslBlockObject hidden = Tagged(96), disabled = Tagged(95);
    // An object missing DISPLAY or ENABLE is skipped, so cell (2, 3) shows only q32.
    hidden.flags &= ~TslFlag::DISPLAY;
    disabled.flags &= ~TslFlag::ENABLE;
    map.Add(2, 3, hidden).Add(2, 3, disabled);
    doc.Take(map.Build());
    Draw();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"q20", "q21", "q22", "q23", "q30", "q31", "q97", "q32", "q33", "q40",
                                                 "q41", "q42", "q43"}));

    // Unloaded: the background only (no textures: nothing).
    doc->loaded = 0;
    Draw();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Transform WORLD"), 2);   // reset, panels
}

TEST_F(MapRecordedTest, AFocusPointMovedWhileAFrameIsDrawnTakesEffectOnTheNextFrame)
{
    // The editor's cursor stepping moves mapPos and mapOffset on the UI thread while the render thread draws.
    MapBuilder map;
    // A 3 x 3 map centred on (1, 1) with a window of one block each way shows all nine cells.
    map.Size(3, 3).Header([](TslMapHeader& h) {
        h.mapPos[0] = h.mapPos[2] = 1;
        h.dispBlocks[0] = h.dispBlocks[2] = 1;
    });
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) map.Add(col, row, Tagged(row * 10 + col));
    doc.Take(map.Build());
    std::vector<float> places;   // the world's x and z of each quad
    // afterDraw runs after each quad's draw call. It moves the focus in the middle of the frame,
    // as the other thread would.
    log.afterDraw = [&] {
        places.insert(places.end(), {log.world._41, log.world._43});
        doc.header().mapPos[0] = doc.header().mapPos[2] = 2;
        doc.header().mapOffset[0] = doc.header().mapOffset[2] = 30;
    };
    Draw();
    // Although the focus moved after the first quad, the window and the placements stay those of
    // the frame's start.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"q0", "q1", "q2", "q10", "q11", "q12", "q20", "q21", "q22"}));
    const std::vector<float> moving = places;
    doc.header().mapPos[0] = doc.header().mapPos[2] = 1;   // the same frame again without a move
    doc.header().mapOffset[0] = doc.header().mapOffset[2] = 0;
    places.clear();
    log.afterDraw = [&] { places.insert(places.end(), {log.world._41, log.world._43}); };
    Draw();
    EXPECT_EQ(places, moving);

    // The move now holds from the frame's start: the window 1..3 is clipped to 1..2, so four
    // cells.
    doc.header().mapPos[0] = doc.header().mapPos[2] = 2;
    log.afterDraw = nullptr;
    Draw();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"q11", "q12", "q21", "q22"}));
}

TEST_F(MapRecordedTest, WithoutAWindowOnlyTheCurrentBlockAtHeightZeroIsDrawnAndWaterRisesWithTheWave)
{
    // dispBlocks all 0 leaves only the current block, and only objects at height 0; cell (1, 0) is
    // never drawn. A WATER object is raised by waveHeight: the sunk quad at -5 reaches 0 and the
    // water quad at 0 leaves it.
    TslBlockObject ground = Tagged(1), water = Tagged(2, kOn | TslFlag::COLOR_ONLY | TslFlag::WATER);
    TslBlockObject sunk = Tagged(3, kOn | TslFlag::COLOR_ONLY | TslFlag::WATER);
    sunk.texture.offset[1] = -5;
    doc.Take(MapBuilder()
                 .Size(2, 1)
                 .Header([](TslMapHeader& h) { h.dispBlocks[0] = h.dispBlocks[1] = h.dispBlocks[2] = 0; })
                 .Add(0, 0, ground)
                 .Add(0, 0, water)
                 .Add(0, 0, sunk)
                 .Add(1, 0, Tagged(4))
                 .Build());
    Draw();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"q1", "q2"}));
    r.waveHeight = 5;
    Draw();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"q1", "q3"}));
}

TEST_F(MapRecordedTest, DeferredObjectsComeAfterTheOthersFarthestFirstUpToTheCapacity)
{
    // Camera (45, 45, 500): the eye is at (250, 354, 250), so cells toward -x and -z are farther.
    TslBlockObject clear = Tagged(1), dds = Tagged(2, kOn), upperDds = Tagged(3, kOn);
    // A negative alpha offset, a texture named .dds, or a mesh with negative alpha defers the
    // object. "sky.DDS" and the opaque mesh m5 are drawn in window order with the rest.
    clear.texture.diffuse[3] = -0.5;
    dds.texture.textureNo = 0;
    upperDds.texture.textureNo = 1;
    TslBlockObject tinted = TaggedMesh(4);
    tinted.mesh.diffuse[3] = -0.5;
    doc.Take(MapBuilder()
                 .Size(3, 3)
                 .Texture("sky.dds")
                 .Texture("sky.DDS")
                 .Mesh("m.x")
                 .Header([](TslMapHeader& h) { h.mapPos[0] = h.mapPos[2] = 1; })
                 .Add(2, 2, clear)        // nearest
                 .Add(1, 1, dds)
                 .Add(1, 1, upperDds)     // drawn at once
                 .Add(0, 0, tinted)       // farthest
                 .Add(2, 0, TaggedMesh(5))
                 .Build());
    GiveTextures();
    GiveMeshes();
    // The sort buffer holds the deferred objects until the end of the pass; its capacity is the
    // most it keeps.
    r.TslDx8_SortBuf_Create(500);
    Draw();
    // Opaque objects first (m5 at (2, 0), then the upper dds quad at (1, 1)). Then the deferred
    // ones, farthest first: (0, 0), (1, 1), (2, 2).
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"m5", "t", "m4", "t", "q1"}));
    EXPECT_EQ(LastColour() >> 24, 128u);   // alpha -0.5

    r.TslDx8_SortBuf_Release();
    // With room for two, the quad at (2, 2), met last, is dropped.
    r.TslDx8_SortBuf_Create(2);   // the first two met in window order are kept: the mesh and the dds quad
    Draw();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"m5", "t", "m4", "t"}));
    r.TslDx8_SortBuf_Release();
}

TEST_F(MapRecordedTest, TheSelectedObjectHidesOnlyInTheEditorWhileTheBlinkIsOff)
{
    doc.Take(MapBuilder()
                 .Size(2, 1)
                 .Header([](TslMapHeader& h) { h.editMode = 3; })
                 .Add(0, 0, Tagged(1))
                 .Add(0, 0, Tagged(2))
                 .Add(1, 0, Tagged(3))
                 .Add(1, 0, Tagged(4))
                 .Build());
    const std::vector<std::string> all{"q1", "q2", "q3", "q4"};
    // The compile-time switch decides whether the selection is hidden at all; with it off every
    // case expects all four quads.
    const std::vector<std::string> selectionHidden =
        TSLDX8_HIDE_SELECTION ? std::vector<std::string>{"q1", "q3", "q4"} : all;
    // Object 1 of the current block is the second quad, q2.
    r.selObject = 1;
    Draw();
    EXPECT_EQ(Drawn(), selectionHidden);
    // In the visible blink phase the selected object is drawn again.
    r.blinkCount = 1;
    Draw();
    EXPECT_EQ(Drawn(), all);
    r.blinkCount = 0;
    // Edit mode 1 does not hide the selection; modes 2 and 3 do.
    doc.header().editMode = 1;
    Draw();
    EXPECT_EQ(Drawn(), all);
    doc.header().editMode = 2;
    r.selObject = 0;   // a viewer never changes it: the first object of the current block
    Draw();
    EXPECT_EQ(Drawn(), (TSLDX8_HIDE_SELECTION ? std::vector<std::string>{"q2", "q3", "q4"} : all));
}

TEST_F(MapRecordedTest, AFrameAllocatesNothingForItsObjects)
{
    // Two fields alike but for the length of the texture's file name and of the character's motion name (16 bytes
    // fill the field, unterminated): the recording device allocates the same for both, so any difference is the
    // drawing's own.
    const auto allocations = [&](const char* textureName, const std::string& motion) {
        fixture::CharaDesc chara = Walker();
        chara.motions[1] = fixture::CharaMotion(motion, chara.motions[1].frames);
        TslBlockObject walker = fixture::CharaObject(0, "");
        // A 16-byte name fills the field with no terminator; min keeps the copy within the field.
        std::memcpy(walker.chara.motionName, motion.data(), std::min(motion.size(), sizeof walker.chara.motionName));
        walker.chara.frame = 2;
        doc.Take(MapBuilder()
                     .Size(3, 3)
                     .Texture(textureName)
                     .Chara("c.mrl")
                     .Header([](TslMapHeader& h) { h.mapPos[0] = h.mapPos[2] = 1; })
                     .Fill(fixture::FloorQuad(0), 2)
                     .Add(1, 1, walker)
                     .Build());
        // The previous slots are released before new ones are given to the freshly taken document.
        r.TslDx8_Map_ReleaseTextures(doc.get());
        GiveTextures();
        GiveCharacters(chara);
        Draw();
        // The walker's frame 2 is drawn as three parts.
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "DrawSubset 0"), 3);   // the walker's frame 2
        const size_t before = g_allocations.load();
        Draw();
        return g_allocations.load() - before;
    };
    // If a frame allocated by name length, the long names would count differently from the short
    // ones.
    EXPECT_EQ(allocations("texture\\a-long-file-name.bmp", "a-sixteen-bytes!"), allocations("a.bmp", "walk"));
}

// ---- Background panels ----

TEST_F(MapRecordedTest, BackgroundPanelsShowTheirSlotsAroundTheCameraAngle)
{
    // Each enable bit s selects slot s, whose bgTexNo picks the texture. Slot s shows as panels (s
    // + 2) mod 8 and that plus 8, and panel p has its left edge at 45 * (2 - p). For example slot
    // 0 gives panels 2 and 10, with lefts 0 and -360.
    const struct {
        uint32_t enable;
        std::vector<float> lefts;   // x of each panel's left corners, panel order
    } cases[] = {
        {0x01, {45.0f - 45, 45.0f - 405}},     // panels 2 and 10
        {0x80, {45.0f, 45.0f - 360}},          // panels 1 and 9
        {0x42, {45.0f + 45, 45.0f - 90, 45.0f - 315, 45.0f - 450}},   // slot 6: panels 0, 8; slot 1: 3, 11
    };
    doc.Take(MapBuilder().Texture("a.bmp").Texture("b.bmp").Header([](TslMapHeader& h) {
        h.bgTexNo[0] = 1, h.bgTexNo[1] = 0, h.bgTexNo[6] = 1, h.bgTexNo[7] = 0;
        h.bgPosY = 10;
    }).Build());
    GiveTextures();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enable);
        doc.header().bgTexEnable = c.enable;
        log.Clear();
        r.TslDx8_Map_DrawBackground(doc.get());
        std::vector<float> lefts;
        for (const auto& v : log.draws) {   // vertices C2 C3 C1, C1 C0 C2 of x, y, z, colour, u, v
            lefts.push_back(v[0]);                     // corner 3: (left, bgPosY)
            EXPECT_EQ(v[1], 10.0f);
            EXPECT_EQ(v[1 * 6], v[0] + 45.0f);         // corner 4: 45 further
            EXPECT_EQ(v[4 * 6 + 1], 55.0f);            // corner 1: (left, bgPosY + 45)
            EXPECT_EQ(ColourBits(v[3]), 0xFFFFFFFFu);  // the default bgDiffuse 0.5, 0.5, 0.5, 0
        }
        EXPECT_EQ(lefts, c.lefts);
    }
    // The strip is scaled by the distance, turned with the camera and pushed out behind the focus point.
    const float d = 500, coef = 50, a = 6.2831855f * 45 / 360;
    EXPECT_TRUE(SameMatrix(log.world, Placement({d, d, d}, {-45, 45, 0}, {0, 0, 0},
                                                 {-std::sin(a) * d * coef, 0, -std::cos(a) * d * coef})));

    // A slot naming no texture record is skipped; without textures nothing is drawn, but the world is still set.
    doc.header().bgTexNo[1] = 2;
    log.Clear();
    r.TslDx8_Map_DrawBackground(doc.get());
    EXPECT_EQ(log.draws.size(), 2u);
    // A map with no texture records still sets the states and the world, but draws no panel.
    Document bare(r);
    bare.Take(MapBuilder().Build());
    log.Clear();
    r.TslDx8_Map_DrawBackground(bare.get());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"RS LIGHTING 0", "TSS MAGFILTER 1", "TSS COLOROP 4",
                                                   "Transform WORLD"}));
}

// ---- Threads ----

TEST_F(MapRecordedTest, TheTickRunsWhileAnotherThreadDrawsTheSameMap)
{
    // The render thread draws while this thread animates and toggles the blink. frames is written
    // only by the render thread and read after join.
    TslBlockObject quad = Tagged(1, kOn | TslFlag::COLOR_ONLY | TslFlag::ROTATION | TslFlag::WATER);
    quad.texture.angle[1] = 1;
    TslBlockObject mesh = TaggedMesh(2);
    mesh.flags |= TslFlag::ROTATION;
    mesh.mesh.angle[1] = 1;
    TslBlockObject walker = fixture::CharaObject(0, "walk");
    doc.Take(MapBuilder()
                 .Size(3, 3)
                 .Texture("t.bmp")
                 .Mesh("m.x")
                 .Chara("c.mrl")
                 .Header([](TslMapHeader& h) { h.mapPos[0] = h.mapPos[2] = 1, h.waterLevel = 10; })
                 .Fill(quad, 1)
                 .Add(1, 1, mesh)
                 .Add(1, 1, walker)
                 .Build());
    GiveMeshes();
    GiveCharacters(Walker());
    constexpr int kTicks = 2000;
    std::atomic<bool> ticking{true};
    std::atomic<int> drawn{0};
    std::vector<std::vector<std::string>> frames;
    std::thread render([&] {
        while (ticking.load()) {
            Draw();
            frames.push_back(Drawn());
            ++drawn;
        }
    });
    while (drawn.load() == 0) std::this_thread::yield();
    for (int tick = 0; tick < kTicks; ++tick) {
        r.TslDx8_Map_Animate(doc.get());
        r.blinkCount = tick & 1;
        std::this_thread::yield();
    }
    ticking = false;
    render.join();
    // The quad's running angle is expected at 2000, unwrapped. The mesh's wraps at 360, giving
    // 200, and the walker's frame wraps at 5, giving 0.
    EXPECT_EQ(doc.At(0, 0).texture.curAngle[1], kTicks);
    EXPECT_EQ(doc.At(1, 1, 1).mesh.curAngle[1], kTicks % 360);
    EXPECT_EQ(doc.At(1, 1, 2).chara.frame, kTicks % 5);
    // Each frame, whatever its tick, is expected to show the nine quads, the one mesh and one to
    // five walker parts: 11 to 15 entries.
    for (const auto& drawn : frames) {   // nine quads, the mesh, and the walker's frame: one to five parts
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "q1"), 9);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "m2"), 1);
        EXPECT_GE(drawn.size(), 11u);
        EXPECT_LE(drawn.size(), 15u);
    }
}

}  // namespace
