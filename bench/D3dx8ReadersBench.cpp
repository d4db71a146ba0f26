// Decoding 1024 x 1024 images, completing their mip chains, and reading a .x mesh of 20000 triangles.

#include "Image.h"
#include "readers/XFile.h"

#include "BmpFile.h"
#include "MeshFile.h"
#include "tests/TestImages.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Side = 1024;

// Each pixel (x, y) gets the bytes x, y and x ^ y cut to eight bits, so the pattern repeats every
// 256 pixels: (300, 5) gets {44, 5, 41}.
std::vector<uint8_t> LargeBmp()
{
    fixture::BmpImage image(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) image.At(x, y) = {uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
    return fixture::BmpBytes(image);
}

// A DXT5 file of Side x Side whose blocks vary, with no mip levels of its own.
std::vector<uint8_t> LargeDxt5()
{
    // (1024 / 4)² = 65536 blocks of 16 bytes, 1,048,576 bytes in all, each byte i * 37 cut to
    // eight bits.
    std::vector<uint8_t> blocks((Side / 4) * (Side / 4) * 16);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 37);
    return testimages::DdsBytes(Side, Side, 1, "DXT5", 0, nullptr, blocks);
}

void DecodeLoop(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        // A new image each iteration keeps buffers from an earlier decode from being reused.
        images::DecodedImage image;
        benchmark::DoNotOptimize(images::DecodeImageFile(bytes, image));
    }
}

void DecodeBmp(benchmark::State& state) { DecodeLoop(state, LargeBmp()); }
BENCHMARK(DecodeBmp)->Unit(benchmark::kMillisecond);

void DecodeDxt5(benchmark::State& state) { DecodeLoop(state, LargeDxt5()); }
BENCHMARK(DecodeDxt5)->Unit(benchmark::kMillisecond);

// Decodes once outside the timing loop, so only the mip completion from level 0 is measured.
void CompleteMipChain(benchmark::State& state)
{
    images::DecodedImage decoded;
    images::DecodeImageFile(LargeBmp(), decoded);
    for (auto _ : state) {
        // Each iteration starts from a fresh single-level vector holding a copy of level 0, so the
        // whole chain is rebuilt every time.
        std::vector<images::Image> levels{decoded.levels[0]};
        images::CompleteMipChain(levels);
        benchmark::DoNotOptimize(levels.size());
    }
}
BENCHMARK(CompleteMipChain)->Unit(benchmark::kMillisecond);

// A 100 x 100 grid of quads with normals and texture coordinates, as text.
void ReadXFile(benchmark::State& state)
{
    fixture::XMesh grid;
    // 101 x 101 vertices bound 100 x 100 quads; counting two triangles per quad gives 20000.
    for (int z = 0; z <= 100; ++z)
        for (int x = 0; x <= 100; ++x) {
            grid.positions.push_back({float(x), 0, float(z)});
            grid.normals.push_back({0, 1, 0});
            grid.texCoords.push_back({x / 100.0f, z / 100.0f});
        }
    for (uint32_t z = 0; z < 100; ++z)
        for (uint32_t x = 0; x < 100; ++x) {
            // i is the quad's corner in the row-major grid: z = 1, x = 2 gives 103 and the face
            // 103, 204, 205, 104.
            const uint32_t i = z * 101 + x;
            grid.faces.push_back({i, i + 101, i + 102, i + 1});
        }
    fixture::XFile file;
    file.meshes.push_back(grid);
    const std::string text = fixture::XText(file);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        d3dx::XModel model;
        benchmark::DoNotOptimize(d3dx::ReadXFile(bytes, model));
    }
}
BENCHMARK(ReadXFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
