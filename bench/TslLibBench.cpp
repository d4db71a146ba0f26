// TslLib and the map file writer on a 256 x 256 map with two objects per cell, each beside its limit: the same
// bytes or the same allocations handled plainly.

#include "MapFixture.h"
#include "TslMapWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct BigMap {
    BigMap()
    {
        fixture::MapBuilder b;
        b.Size(256, 256).Texture("ground.bmp").Mesh("tree.x");
        b.Fill(fixture::FloorQuad(0), 2);
        map = b.Build();
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) map.Cell(c, r).objects[1] = fixture::MeshObject(0, {}, {}, {40, 40, 40});
        path = fixture::WriteMap(*map.get(), folder, "big.tsl");
        bytes = fixture::ReadBytes(path);
    }
    fixture::TempFolder folder;
    fixture::OwnedMap map;
    std::string path;
    std::vector<uint8_t> bytes;
};

BigMap& Big()
{
    static BigMap big;
    return big;
}

void Load(benchmark::State& state)
{
    const std::string& path = Big().path;   // the map is built and written before the timing starts
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    for (auto _ : state) {
        if (Tsl_Func_Load(&map, path.c_str(), "") != 0) state.SkipWithError("load failed");
        state.PauseTiming();            // what the load read is freed outside the measurement
        Tsl_Func_Delete(&map);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Big().bytes.size()));
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

void LoadLimit(benchmark::State& state)   // read the file into a buffer and unscramble it
{
    const BigMap& big = Big();
    for (auto _ : state) {
        std::FILE* f = std::fopen(big.path.c_str(), "rb");
        std::vector<uint8_t> buffer(big.bytes.size());
        if (std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) state.SkipWithError("read failed");
        std::fclose(f);
        Tsl_Func_Shuffle(buffer.data(), buffer.data(), int32_t(buffer.size()), TslMapKey);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Big().bytes.size()));
}
BENCHMARK(LoadLimit)->Unit(benchmark::kMillisecond);

void Copy(benchmark::State& state)
{
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    for (auto _ : state) {
        Tsl_Func_Copy(&map, Big().map.get());
        Tsl_Func_Delete(&map);
    }
}
BENCHMARK(Copy)->Unit(benchmark::kMillisecond);

void CopyLimit(benchmark::State& state)   // the same allocations and copies, then freed
{
    const TslMap& src = *Big().map.get();
    const TslMapHeader& h = src.header;
    auto duplicate = [](const void* p, size_t n) {
        void* q = std::malloc(n);
        std::memcpy(q, p, n);
        return q;
    };
    for (auto _ : state) {
        TslMap dst = src;
        dst.textures = static_cast<TslTextureEntry*>(duplicate(src.textures, h.textureCount * sizeof(TslTextureEntry)));
        dst.meshes = static_cast<TslMeshEntry*>(duplicate(src.meshes, h.meshCount * sizeof(TslMeshEntry)));
        dst.grid = static_cast<TslBlock**>(std::calloc(h.mapSize[2], sizeof(TslBlock*)));
        for (int r = 0; r < h.mapSize[2]; ++r) {
            dst.grid[r] = static_cast<TslBlock*>(std::calloc(h.mapSize[0], sizeof(TslBlock)));
            for (int c = 0; c < h.mapSize[0]; ++c) {
                const TslBlock& cell = src.grid[r][c];
                dst.grid[r][c] = cell;
                if (cell.count > 0)
                    dst.grid[r][c].objects =
                        static_cast<TslBlockObject*>(duplicate(cell.objects, cell.count * sizeof(TslBlockObject)));
            }
        }
        benchmark::DoNotOptimize(dst.grid);
        for (int r = 0; r < h.mapSize[2]; ++r) {
            for (int c = 0; c < h.mapSize[0]; ++c)
                if (dst.grid[r][c].count > 0) std::free(dst.grid[r][c].objects);
            std::free(dst.grid[r]);
        }
        std::free(dst.grid);
        std::free(dst.textures);
        std::free(dst.meshes);
    }
}
BENCHMARK(CopyLimit)->Unit(benchmark::kMillisecond);

void Write(benchmark::State& state)
{
    const std::string path = Big().folder.File("written.tsl");
    for (auto _ : state)
        if (!TslMapWriter_Save(Big().map.get(), path.c_str())) state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Big().bytes.size()));
}
BENCHMARK(Write)->Unit(benchmark::kMillisecond);

// Writes the file's bytes in one call; with sync, also flushes them to disk and renames, as the writer does.
void WriteLimit(benchmark::State& state)
{
    const bool sync = state.range(0) != 0;
    const std::string path = Big().folder.File("plain.tsl"), temporary = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(sync ? temporary.c_str() : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (::write(fd, Big().bytes.data(), Big().bytes.size()) != ssize_t(Big().bytes.size()))
            state.SkipWithError("write failed");
        if (sync) ::fsync(fd);
        ::close(fd);
        if (sync) std::rename(temporary.c_str(), path.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Big().bytes.size()));
}
BENCHMARK(WriteLimit)->Arg(0)->Arg(1)->ArgName("sync")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
