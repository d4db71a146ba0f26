// One frame of 5,000 textured 16 x 16 quads at 800 x 600 (one 64 x 64 texture, alpha blending, depth test), from
// Clear to Present with the copy into the window surface, each quad its own DrawPrimitiveUP with its own world
// transform; the time to record the draws is reported apart from the scene end that plays them. Against the limit,
// run after each of our frames so that both see the same machine load: a plain OpenGL program on the same kind of
// context that uploads the same triangles, draws them in one call and reads the same pixels back.

#include "D3d8Window.h"
#include "Interleave.h"
#include "PlainGl.h"
#include "d3d8.h"
#include "d3dx8math.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600, kQuads = 5000, kQuadSize = 16, kTextureSize = 64;

struct TexturedVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Placement {
    float x, y, z;
    D3DCOLOR color;
};

// Quads spread over the screen, overlapping, at depths in 0.1 .. 0.9 so that the depth test both passes and fails.
std::vector<Placement> Placements()
{
    std::vector<Placement> out;
    uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < kQuads; ++i) {
        const float x = static_cast<float>(next() % (kWidth - kQuadSize));
        const float y = static_cast<float>(next() % (kHeight - kQuadSize));
        const float z = 0.1f + 0.8f * static_cast<float>(next() % 1000) / 1000.0f;
        out.push_back({x, y, z, 0xC0000000u | (next() & 0xFFFFFF)});
    }
    return out;
}

std::vector<uint32_t> TextureTexels()
{
    std::vector<uint32_t> texels(kTextureSize * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            texels[y * kTextureSize + x] = ((x / 8 + y / 8) % 2 ? 0xFFFFFFFFu : 0x80808080u) ^ (x * 3u << 8);
    return texels;
}

// Pixels as world units: x right, y down, z 0..1 as given.
D3DMATRIX PixelProjection()
{
    D3DMATRIX m{};
    m._11 = 2.0f / kWidth;
    m._22 = -2.0f / kHeight;
    m._33 = 1.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    m._44 = 1.0f;
    return m;
}

// The quad's two triangles in its own space, clockwise on screen.
void QuadVertices(D3DCOLOR color, TexturedVertex (&v)[6])
{
    const float s = kQuadSize;
    const TexturedVertex corners[4] = {{0, 0, 0, color, 0, 0}, {s, 0, 0, color, 1, 0}, {s, s, 0, color, 1, 1},
                                       {0, s, 0, color, 0, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
}

// The limit ------------------------------------------------------------------------------------------------------

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
out vec4 vColor;
out vec2 vTexCoord;
void main() { gl_Position = position; vColor = color; vTexCoord = texCoord; }
)";
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D image;
out vec4 fragColor;
void main() { fragColor = texture(image, vTexCoord) * vColor; }
)";

struct GlVertex {
    float x, y, z, w;
    uint32_t color;
    float u, v;
};

// The plain program's frame, set up on construction; its context stays current on this thread.
class PlainFrame {
public:
    PlainFrame() : gl_(kWidth, kHeight)
    {
        if (!gl_.Ok() || !gl_.Program(kVertexShader, kFragmentShader)) return;
        const std::vector<uint32_t> texels = TextureTexels();
        gl_.Texture(kTextureSize, kTextureSize, texels.data());
        // The same triangles, already in clip space.
        for (const Placement& p : Placements()) {
            TexturedVertex v[6];
            QuadVertices(p.color, v);
            for (const TexturedVertex& q : v)
                vertices_.push_back({(p.x + q.x) * 2.0f / kWidth - 1.0f, (p.y + q.y) * 2.0f / kHeight - 1.0f,
                                     2.0f * p.z - 1.0f, 1.0f, q.color, q.u, q.v});
        }
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex), reinterpret_cast<void*>(16));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(20));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        ready_ = glGetError() == GL_NO_ERROR;
    }
    ~PlainFrame()
    {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
    }
    bool Ready() const { return ready_; }

    void Draw()
    {
        glClearColor(0.125f, 0.25f, 0.375f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        gl_.Read(pixels_);
        benchmark::DoNotOptimize(pixels_.data());
    }

private:
    bench::PlainGl gl_;
    std::vector<GlVertex> vertices_;
    std::vector<uint32_t> pixels_;
    GLuint vertexArray_ = 0, buffer_ = 0;
    bool ready_ = false;
};

// The frames -------------------------------------------------------------------------------------------------------

void BM_D3d8Frame(benchmark::State& state)
{
    PlainFrame plain;
    if (!plain.Ready()) return state.SkipWithError("no plain OpenGL context");
    d3d8test::FakeWindow window(kWidth, kHeight);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = d3d8test::WindowedParams();
    IDirect3DDevice8* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_REF, window.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                         &params, &device))) {
        if (d3d) d3d->Release();
        return state.SkipWithError("no device");
    }
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const std::vector<uint32_t> texels = TextureTexels();
    std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
    texture->UnlockRect(0);

    const std::vector<Placement> placements = Placements();
    const D3DMATRIX projection = PixelProjection();
    const RECT view{0, 0, kWidth, kHeight};
    double recording = 0, ending = 0;
    const auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        device->BeginScene();
        const double start = bench::NowMs();
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTexture(0, texture);
        device->SetVertexShader(kTexturedFvf);
        for (const Placement& p : placements) {
            TexturedVertex v[6];
            QuadVertices(p.color, v);
            D3DXMATRIX world;
            D3DXMatrixTranslation(&world, p.x, p.y, p.z);
            device->SetTransform(D3DTS_WORLD, &world);
            if (FAILED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TexturedVertex))))
                state.SkipWithError("draw failed");
        }
        const double recorded = bench::NowMs();
        device->EndScene();
        if (FAILED(device->Present(&view, &view, nullptr, nullptr))) state.SkipWithError("present failed");
        recording += recorded - start;
        ending += bench::NowMs() - recorded;
    };
    frame();   // both compile their shaders outside the timing
    plain.Draw();
    recording = ending = 0;
    double ours = 0, limit = 0;
    for (auto _ : state) {
        const double start = bench::NowMs();
        frame();
        const double ended = bench::NowMs();
        plain.Draw();
        const double plainEnded = bench::NowMs();
        state.SetIterationTime((ended - start) / 1e3);
        ours += ended - start;
        limit += plainEnded - ended;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = recording / frames;   // BeginScene to EndScene: state calls and draws
    state.counters["end_ms"] = ending / frames;       // EndScene and Present: the last part, read-back, window copy
    state.counters["plain_ms"] = limit / frames;
    state.counters["ratio"] = ours / limit;
    texture->Release();
    device->Release();
    d3d->Release();
}
BENCHMARK(BM_D3d8Frame)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::WithSpread(b); })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
