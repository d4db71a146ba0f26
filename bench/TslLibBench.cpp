// TslLib and the map file writer on maps with two objects per cell, each beside its limit: the same bytes or the
// same allocations handled plainly. Loading runs at four sizes, alternating with its limit; the rest at 256 x 256.

#include "Interleave.h"
#include "MapFixture.h"
#include "TslMapWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// A side x side map with two objects per cell, written to a file, and the file's bytes.
struct BigMap {
    explicit BigMap(int side)
    {
        fixture::MapBuilder b;
        b.Size(side, side).Texture("ground.bmp").Mesh("tree.x");
        b.Fill(fixture::FloorQuad(0), 2);
        map = b.Build();
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) map.Cell(c, r).objects[1] = fixture::MeshObject(0, {}, {}, {40, 40, 40});
        path = fixture::WriteMap(*map.get(), folder, "big.tsl");
        bytes = fixture::ReadBytes(path);
    }
    fixture::TempFolder folder;
    fixture::OwnedMap map;
    std::string path;
    std::vector<uint8_t> bytes;
};

// Built on first use and kept, so that no timed loop builds one.
BigMap& MapOfSide(int side)
{
    static std::map<int, std::unique_ptr<BigMap>> maps;
    std::unique_ptr<BigMap>& map = maps[side];
    if (!map) map = std::make_unique<BigMap>(side);
    return *map;
}

BigMap& Big()
{
    return MapOfSide(256);
}

// Reads the file into a buffer and unscrambles it: what any load of those bytes does at least.
bool ReadAndUnscramble(const BigMap& big)
{
    std::FILE* f = std::fopen(big.path.c_str(), "rb");
    if (!f) return false;
    const size_t size = big.bytes.size();
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(size);
    const bool read = std::fread(buffer.get(), 1, size, f) == size;
    std::fclose(f);
    Tsl_Func_Shuffle(buffer.get(), buffer.get(), int32_t(size), TslMapKey);
    benchmark::DoNotOptimize(buffer.get());
    return read;
}

// Each iteration loads the map and then reads and unscrambles the same bytes. The iteration's time is the load's
// (what the load allocated is freed outside it); ratio is the read's time over the load's.
void LoadAgainstReadXor(benchmark::State& state)
{
    const BigMap& big = MapOfSide(int(state.range(0)));
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    double loading = 0, reading = 0;
    for (auto _ : state) {
        const double start = bench::NowMs();
        if (Tsl_Func_Load(&map, big.path.c_str(), "") != 0) return state.SkipWithError("load failed");
        const double loaded = bench::NowMs();
        Tsl_Func_Delete(&map);
        const double readStart = bench::NowMs();
        if (!ReadAndUnscramble(big)) return state.SkipWithError("read failed");
        const double read = bench::NowMs();
        state.SetIterationTime((loaded - start) / 1e3);
        loading += loaded - start;
        reading += read - readStart;
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loading / n;
    state.counters["read_xor_ms"] = reading / n;
    state.counters["ratio"] = reading / loading;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(LoadAgainstReadXor)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::WithSpread(b); })
    ->ArgName("side")
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void Copy(benchmark::State& state)
{
    const TslMap* source = Big().map.get();   // built before the timing starts
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    for (auto _ : state) {
        if (!Tsl_Func_Copy(&map, source)) return state.SkipWithError("copy failed");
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
    BigMap& big = Big();
    const std::string path = big.folder.File("written.tsl");
    for (auto _ : state)
        if (!TslMapWriter_Save(big.map.get(), path.c_str())) state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(Write)->Unit(benchmark::kMillisecond);

// Writes the file's bytes in one call; with sync, also flushes them to disk and renames, as the writer does.
void WriteLimit(benchmark::State& state)
{
    const bool sync = state.range(0) != 0;
    const BigMap& big = Big();
    const std::string path = big.folder.File("plain.tsl"), temporary = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(sync ? temporary.c_str() : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (::write(fd, big.bytes.data(), big.bytes.size()) != ssize_t(big.bytes.size()))
            state.SkipWithError("write failed");
        if (sync) ::fsync(fd);
        ::close(fd);
        if (sync) std::rename(temporary.c_str(), path.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.bytes.size()));
}
BENCHMARK(WriteLimit)->Arg(0)->Arg(1)->ArgName("sync")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
