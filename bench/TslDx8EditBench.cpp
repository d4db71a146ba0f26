// The field fill of the editing level over a 256 x 256 map with two objects per cell, beside its limit: the same
// cells emptied and given a copy of the block with the map library's Tsl_Func_BlockDelete and Tsl_Func_BlockCopy.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <benchmark/benchmark.h>

namespace {

struct Field {
    Field()
    {
        map = fixture::MapBuilder().Size(256, 256).Texture("ground.bmp").Mesh("tree.x").Build();
        source = fixture::MapBuilder()
                     .Size(1, 1)
                     .Add(0, 0, fixture::FloorQuad(0))
                     .Add(0, 0, fixture::MeshObject(0, {}, {}, {40, 40, 40}))
                     .Build();
    }
    const TslBlock& Block() const { return source.Cell(0, 0); }

    fixture::OwnedMap map, source;
};

void FieldFill(benchmark::State& state)
{
    Field field;
    TslDx8Edit edit;
    for (auto _ : state)
        if (!edit.TslDx8_Field_Fill(field.map.get(), &field.Block(), 0, 0, 255, 255)) state.SkipWithError("fill");
    state.SetItemsProcessed(int64_t(state.iterations()) * 256 * 256);
}
BENCHMARK(FieldFill)->Unit(benchmark::kMillisecond);

void FieldFillLimit(benchmark::State& state)
{
    Field field;
    TslMap& map = *field.map.get();
    for (auto _ : state) {
        for (int r = 0; r < 256; ++r) {
            for (int c = 0; c < 256; ++c) {
                Tsl_Func_BlockDelete(&map.grid[r][c]);
                Tsl_Func_BlockCopy(&map.grid[r][c], &field.Block());
            }
        }
        benchmark::DoNotOptimize(map.grid);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 256 * 256);
}
BENCHMARK(FieldFillLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
