// Frames of the field drawing at 800 x 600, Clear to Present: a 200 x 200 map seen from its middle with a window of
// 41 x 41 blocks (dispBlocks 20, 20, 20) and a sort buffer of 2000, every block holding an opaque textured quad, a
// translucent textured quad the drawing defers, and a 12-triangle textured cube. Against the graphics layer's limit
// on the same device: the same 26,896 triangles, already in world space, in one DrawPrimitiveUP call. A third run
// hands the layer the same triangles in the batches the field drawing makes (per block the quad and the cube, each
// with its own texture and colour operation, then the translucent quads), to tell the layer's share from the
// renderer's.

#include "BmpFile.h"
#include "MapFixture.h"
#include "MeshFile.h"
#include "TempFolder.h"
#include "TslDx8Map.h"
#include "D3d8Window.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600, kMapSize = 200, kReach = 20;
constexpr int16_t kBlock = 100, kCube = 40;

TslBlockObject TranslucentQuad()
{
    TslBlockObject quad = fixture::StandingQuad(0, kBlock, TslFlag::DEFAULT_INIT);
    quad.texture.diffuse[3] = -0.5;   // alpha 128: deferred
    return quad;
}

TslBlockObject Cube()
{
    TslBlockObject cube = fixture::MeshObject(0, {0, kCube / 2, 0});
    cube.mesh.scale[0] = cube.mesh.scale[1] = cube.mesh.scale[2] = kCube;
    return cube;
}

struct Field {
    Field()
    {
        fixture::WriteBmp(folder, "ground.bmp", fixture::CheckerImage(64, 64, {200, 180, 120}, {90, 140, 60}));
        fixture::WriteX(folder, "cube.x", fixture::XCube(1), fixture::XColour(1, 1, 1, 1, "ground.bmp"));

        fixture::MapBuilder map;
        map.Size(kMapSize, kMapSize).BlockSize(kBlock).Texture("ground.bmp").Mesh("cube.x");
        map.Header([](TslMapHeader& h) {
            h.mapPos[0] = h.mapPos[2] = kMapSize / 2;
            h.dispBlocks[0] = h.dispBlocks[1] = h.dispBlocks[2] = kReach;
            h.sortBufSize = 2000;
        });
        map.Fill(fixture::FloorQuad(0, kBlock), 3);
        fixture::OwnedMap built = map.Build();
        for (int row = 0; row < kMapSize; ++row)
            for (int col = 0; col < kMapSize; ++col) {
                built.Cell(col, row).objects[1] = TranslucentQuad();
                built.Cell(col, row).objects[2] = Cube();
            }
        const std::string path = fixture::WriteMap(*built.get(), folder, "field.tsl");

        ready = r.TslDx8_Device_Init(window.Handle()) >= 0;
        r.TslDx8_ViewRect_Set(RECT{0, 0, kWidth, kHeight});
        r.TslDx8_View_Set(2, 0, 7);
        r.TslDx8_Map_Init(&doc);
        ready = ready && r.TslDx8_Map_Load(&doc, path.c_str(), "") == 0;
        r.TslDx8_SortBuf_Create(doc.header.sortBufSize);
        r.TslDx8_Map_SetCamera(&doc);
    }
    ~Field()
    {
        r.TslDx8_SortBuf_Release();
        r.TslDx8_Map_Delete(&doc);
        r.TslDx8_Device_Release();
    }
    void Begin()
    {
        r.TslDx8_Scene_Begin(0xFF000000);
        r.light.Direction = {-r.eye[0], -r.eye[1], -r.eye[2]};
        r.device->SetLight(0, &r.light);
        r.device->LightEnable(0, TRUE);
    }

    d3d8test::FakeWindow window{kWidth, kHeight};
    fixture::TempFolder folder;
    TslDx8Map r;
    TslDx8MapRecord doc{};
    bool ready = false;
};

double Milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Frames of draw from Clear to Present, with where their time goes: handing the draws to the device (which
// transforms and lights on the CPU), and the scene end (the device plays the frame back through OpenGL and copies
// it into the window surface).
template <typename Draw> void Frames(benchmark::State& state, Field& f, Draw&& draw)
{
    if (!f.ready) return state.SkipWithError("no device or map");
    double recording = 0, presenting = 0;
    for (auto _ : state) {
        f.Begin();
        const double start = Milliseconds();
        draw();
        const double drawn = Milliseconds();
        if (!f.r.TslDx8_Scene_End()) return state.SkipWithError("present failed");
        recording += drawn - start;
        presenting += Milliseconds() - drawn;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_ms"] = recording / frames;
    state.counters["end_ms"] = presenting / frames;
}

Field& TheField()
{
    static Field field;
    return field;
}

void BM_FieldFrame(benchmark::State& state)
{
    Field& f = TheField();
    Frames(state, f, [&] { f.r.TslDx8_Map_Draw(&f.doc); });
    state.counters["deferred"] = f.r.sortBuf.count;
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit --------------------------------------------------------------------------------------------------------

struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr int kBlockVertices = 6 + 6 + 36;   // floor quad, standing quad, cube

// The triangles of the visible window in world space, in the drawing's order: per block the floor quad, the
// standing quad and the cube's faces as its mesh holds them, with the colours the drawing ends up with.
std::vector<Vertex> WindowTriangles(const TslDx8Mesh& cube)
{
    struct MeshVertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    BYTE *vertexBytes = nullptr, *indexBytes = nullptr;
    cube.mesh->LockVertexBuffer(0, &vertexBytes);
    cube.mesh->LockIndexBuffer(0, &indexBytes);
    const auto* meshVertices = reinterpret_cast<const MeshVertex*>(vertexBytes);
    const auto* indices = reinterpret_cast<const uint16_t*>(indexBytes);

    std::vector<Vertex> out;
    const auto quad = [&](const Vertex (&c)[4]) {
        for (int i : {2, 3, 1, 1, 0, 2}) out.push_back(c[i]);   // as the quad drawers order them
    };
    const float h = kBlock / 2.0f;
    for (int i = -kReach; i <= kReach; ++i)
        for (int j = -kReach; j <= kReach; ++j) {
            const float x = static_cast<float>(j * kBlock), z = static_cast<float>(i * kBlock);
            quad({{x - h, 0, z - h, 0xFFFFFFFF, 1, 0}, {x + h, 0, z - h, 0xFFFFFFFF, 0, 0},
                  {x - h, 0, z + h, 0xFFFFFFFF, 1, 1}, {x + h, 0, z + h, 0xFFFFFFFF, 0, 1}});
            quad({{x - h, kBlock, z, 0x80FFFFFF, 1, 0}, {x + h, kBlock, z, 0x80FFFFFF, 0, 0},
                  {x - h, 0, z, 0x80FFFFFF, 1, 1}, {x + h, 0, z, 0x80FFFFFF, 0, 1}});
            for (DWORD f = 0; f < cube.mesh->GetNumFaces() * 3; ++f) {
                const MeshVertex& m = meshVertices[indices[f]];
                out.push_back({x + m.x * kCube, kCube / 2.0f + m.y * kCube, z + m.z * kCube, 0xFFFFFFFF, m.u, m.v});
            }
        }
    cube.mesh->UnlockIndexBuffer();
    cube.mesh->UnlockVertexBuffer();
    return out;
}

void BM_OneCallLimit(benchmark::State& state)
{
    Field& f = TheField();
    if (!f.ready) return state.SkipWithError("no device or map");
    const std::vector<Vertex> triangles = WindowTriangles(f.doc.meshSlots[0]);
    IDirect3DDevice8* device = f.r.device;
    Frames(state, f, [&] {
        f.r.TslDx8_World_Reset();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTexture(0, f.doc.textureSlots[0].texture);
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles.size() / 3), triangles.data(),
                                sizeof(Vertex));
    });
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}
BENCHMARK(BM_OneCallLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FieldBatchesThroughTheLayer(benchmark::State& state)
{
    Field& f = TheField();
    if (!f.ready) return state.SkipWithError("no device or map");
    const std::vector<Vertex> triangles = WindowTriangles(f.doc.meshSlots[0]);
    const size_t blocks = triangles.size() / kBlockVertices;
    IDirect3DTexture8* quadTexture = f.doc.textureSlots[0].texture;
    IDirect3DTexture8* cubeTexture = f.doc.meshSlots[0].subsetTextures[0];
    IDirect3DDevice8* device = f.r.device;
    const auto draw = [&](size_t first, UINT count, IDirect3DTexture8* texture, DWORD colourOp) {
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, &triangles[first], sizeof(Vertex));
    };
    Frames(state, f, [&] {
        f.r.TslDx8_World_Reset();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        for (size_t b = 0; b < blocks; ++b) {
            draw(b * kBlockVertices, 2, quadTexture, D3DTOP_ADDSIGNED);
            draw(b * kBlockVertices + 12, 12, cubeTexture, D3DTOP_MODULATE);
        }
        for (size_t b = 0; b < blocks; ++b) draw(b * kBlockVertices + 6, 2, quadTexture, D3DTOP_ADDSIGNED);
    });
}
BENCHMARK(BM_FieldBatchesThroughTheLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
