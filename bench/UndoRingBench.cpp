// The editor's undo ring on a 128 x 128 map with two objects per block (6.8 MB of objects):
//   BM_RingResident  the resident memory of the full ring after 60 pushes, in copies of the map (counter
//                    "copies"; one copy's resident size in "copyMB"), each measured from a trimmed heap
//   BM_UndoPush      one push into the full ring (render thread not started)
//   BM_FreeAndCopy   what a push is measured against: freeing one copy of the map and copying the map again with
//                    the map library, going round the copies of the full ring as a push does

#include "Globals.h"
#include "UndoRing.h"

#include "MapFixture.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kMapSize = 128, kObjectsPerBlock = 2;

double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// g_Map: the map of the benchmarks (made once).
void MakeCurrentMap()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_App.TslDx8_Map_Init(&g_Map);
    for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_Init(&slot);
    fixture::MapBuilder map;
    map.Size(kMapSize, kMapSize).Texture("ground.bmp");
    map.Fill(fixture::FloorQuad(0), kObjectsPerBlock);
    const fixture::OwnedMap built = map.Build();
    Tsl_Func_Copy(&g_Map, built.get());
    g_Map.loaded = 1;
}

void FillRing()
{
    ResetUndoHistory();
    for (int i = 0; i < 60; ++i) PushUndoSnapshot();
}

void BM_RingResident(benchmark::State& state)
{
    MakeCurrentMap();
    double oneCopy = 0, ring = 0;
    for (auto _ : state) {
        for (TslDx8MapRecord& slot : g_UndoMaps) g_App.TslDx8_Map_DeleteRecord(&slot); // an empty ring
        malloc_trim(0); // free memory goes back: what a copy touches becomes resident again
        double before = ResidentBytes();
        TslMap copy{};
        Tsl_Func_ObjectInit(&copy);
        Tsl_Func_Copy(&copy, &g_Map);
        oneCopy = ResidentBytes() - before;
        Tsl_Func_Delete(&copy);
        malloc_trim(0);
        before = ResidentBytes();
        FillRing();
        ring = ResidentBytes() - before;
    }
    state.counters["copyMB"] = oneCopy / 1e6;
    state.counters["ringMB"] = ring / 1e6;
    state.counters["copies"] = ring / oneCopy;
}
BENCHMARK(BM_RingResident)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UndoPush(benchmark::State& state)
{
    MakeCurrentMap();
    FillRing();
    for (auto _ : state) PushUndoSnapshot();
    benchmark::DoNotOptimize(g_UndoMaps[g_UndoPos].grid);
}
BENCHMARK(BM_UndoPush)->Unit(benchmark::kMillisecond);

void BM_FreeAndCopy(benchmark::State& state)
{
    MakeCurrentMap();
    FillRing(); // the copies freed and made again are the ring's, in its order: the heap a push sees
    int slot = g_UndoPos;
    for (auto _ : state) {
        slot = (slot + 1) % Editor::kUndoSlots;
        Tsl_Func_Delete(&g_UndoMaps[slot]);
        Tsl_Func_Copy(&g_UndoMaps[slot], &g_Map);
    }
    benchmark::DoNotOptimize(g_UndoMaps[slot].grid);
}
BENCHMARK(BM_FreeAndCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
