// Frames of the field drawing at 800 x 600, Clear to Present: a 200 x 200 map seen from its middle with a window of
// 41 x 41 or 61 x 61 blocks (dispBlocks 20 or 30), every block holding an opaque textured quad, a translucent
// textured quad the drawing defers, and a lit 12-triangle textured cube. Each iteration draws the field's frame and
// then, on its own context, the limit: a plain OpenGL program that uploads the same triangles in world space, draws
// them in one call with the camera's transform in its vertex shader, and reads the same pixels back. The iteration's
// time is the field's frame; the counters split it into recording the draws (draw_ms), while the device's OpenGL
// thread draws the parts of the frame handed to it, and the scene end that waits for the rest (end_ms), and give the
// limit's frame (plain_ms) and the ratio of the two.

#include "BmpFile.h"
#include "D3d8Window.h"
#include "Interleave.h"
#include "MapFixture.h"
#include "MeshFile.h"
#include "PlainGl.h"
#include "TempFolder.h"
#include "TslDx8Map.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600, kMapSize = 200, kTextureSize = 64;
constexpr int16_t kBlock = 100, kCube = 40;
constexpr int32_t kSortBufSize = 4000;   // every translucent quad of the larger window
const fixture::BmpImage kGround =
    fixture::CheckerImage(kTextureSize, kTextureSize, {200, 180, 120, 255}, {90, 140, 60, 255});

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
        fixture::WriteBmp(folder, "ground.bmp", kGround);
        fixture::WriteX(folder, "cube.x", fixture::XCube(1), fixture::XColour(1, 1, 1, 1, "ground.bmp"));

        fixture::MapBuilder map;
        map.Size(kMapSize, kMapSize).BlockSize(kBlock).Texture("ground.bmp").Mesh("cube.x");
        map.Header([](TslMapHeader& h) {
            h.mapPos[0] = h.mapPos[2] = kMapSize / 2;
            h.sortBufSize = kSortBufSize;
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
    void Reach(int16_t blocks)
    {
        doc.header.dispBlocks[0] = doc.header.dispBlocks[1] = doc.header.dispBlocks[2] = blocks;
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

Field& TheField()
{
    static Field field;
    return field;
}

// The limit --------------------------------------------------------------------------------------------------------

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord;
uniform mat4 viewProjection;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = viewProjection * vec4(position, 1.0);
    vColour = colour;
    vTexCoord = texCoord;
}
)";
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D image;
out vec4 fragColor;
void main() { fragColor = texture(image, vTexCoord) * vColour; }
)";

struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// The triangles of the visible window in world space, in the drawing's order: per block the floor quad, the
// standing quad and the cube's faces as its mesh holds them.
std::vector<Vertex> WindowTriangles(const TslDx8Mesh& cube, int reach)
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
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j) {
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

// The camera's view and projection as OpenGL takes them: Direct3D's y pointing down the rows (row 0 first, as the
// layer keeps its buffer) and depth 0..w mapped to -w..w.
D3DXMATRIX ViewProjection(const TslDx8Map& r)
{
    D3DXMATRIX toOpenGl, out;
    D3DXMatrixScaling(&toOpenGl, 1, -1, 2);
    toOpenGl._43 = -1;
    D3DXMatrixMultiply(&out, &r.view, &r.projection);
    D3DXMatrixMultiply(&out, &out, &toOpenGl);
    return out;   // row vectors: its rows are the columns OpenGL reads
}

std::vector<uint32_t> GroundTexels()
{
    std::vector<uint32_t> texels;
    for (const fixture::Rgba& p : kGround.pixels) texels.push_back(uint32_t{p.a} << 24 | p.r << 16 | p.g << 8 | p.b);
    return texels;
}

// The plain program's frame, set up on construction; the context stays current for the benchmark's life.
class PlainFrame {
public:
    PlainFrame(const Field& f, int reach) : gl_(kWidth, kHeight), triangles_(WindowTriangles(f.doc.meshSlots[0], reach))
    {
        const GLuint program = gl_.Ok() ? gl_.Program(kVertexShader, kFragmentShader) : 0;
        if (!program) return;
        const std::vector<uint32_t> texels = GroundTexels();
        gl_.Texture(kTextureSize, kTextureSize, texels.data());
        const D3DXMATRIX viewProjection = ViewProjection(f.r);
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, &viewProjection.m[0][0]);
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);   // D3DCOLOR bytes are B, G, R, A
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);   // counter-clockwise on screen, as the field's view culls
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        ready_ = glGetError() == GL_NO_ERROR;
    }
    ~PlainFrame()
    {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
    }
    bool Ready() const { return ready_; }
    size_t Triangles() const { return triangles_.size() / 3; }

    void Draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * sizeof(Vertex)), triangles_.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_.size()));
        gl_.Read(pixels_);
        benchmark::DoNotOptimize(pixels_.data());
    }

private:
    bench::PlainGl gl_;
    std::vector<Vertex> triangles_;
    std::vector<uint32_t> pixels_;
    GLuint vertexArray_ = 0, buffer_ = 0;
    bool ready_ = false;
};

// The frames -------------------------------------------------------------------------------------------------------

void BM_FieldFrame(benchmark::State& state)
{
    Field& f = TheField();
    if (!f.ready) return state.SkipWithError("no device or map");
    const int reach = static_cast<int>(state.range(0));
    f.Reach(static_cast<int16_t>(reach));
    PlainFrame plain(f, reach);
    if (!plain.Ready()) return state.SkipWithError("no plain OpenGL context");
    f.Begin();   // both compile their shaders for these frames outside the timing
    f.r.TslDx8_Map_Draw(&f.doc);
    f.r.TslDx8_Scene_End();
    plain.Draw();
    double recording = 0, ending = 0, field = 0, limit = 0, fieldCpu = 0, limitCpu = 0;
    for (auto _ : state) {
        const double start = bench::NowMs(), startCpu = bench::ProcessCpuMs();
        f.Begin();
        f.r.TslDx8_Map_Draw(&f.doc);
        const double drawn = bench::NowMs();
        if (!f.r.TslDx8_Scene_End()) return state.SkipWithError("present failed");
        const double ended = bench::NowMs(), endedCpu = bench::ProcessCpuMs();
        plain.Draw();
        const double plainEnded = bench::NowMs(), plainEndedCpu = bench::ProcessCpuMs();
        state.SetIterationTime((ended - start) / 1e3);
        recording += drawn - start;
        ending += ended - drawn;
        field += ended - start;
        limit += plainEnded - ended;
        fieldCpu += endedCpu - startCpu;
        limitCpu += plainEndedCpu - endedCpu;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = recording / frames;   // Clear, BeginScene and the field's draws
    state.counters["end_ms"] = ending / frames;       // EndScene and Present: the last part, read-back, window copy
    state.counters["plain_ms"] = limit / frames;
    state.counters["ratio"] = field / limit;
    // Processor time of every thread (recording, the OpenGL thread, the rasteriser's): the work each frame costs.
    state.counters["cpu_ms"] = fieldCpu / frames;
    state.counters["plain_cpu_ms"] = limitCpu / frames;
    state.counters["deferred"] = f.r.sortBuf.count;
    state.counters["triangles"] = static_cast<double>(plain.Triangles());
}
BENCHMARK(BM_FieldFrame)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::WithSpread(b); })
    ->ArgName("dispBlocks")
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
