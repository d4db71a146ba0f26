// Watches the library's allocations: this test program replaces malloc, calloc, realloc and free (passing them on
// to the C library) so that it can count what an operation asks for and make a chosen allocation fail. It runs only
// in builds without a sanitizer, which would replace them itself.

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <functional>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {

struct Watch {
    bool on = false;
    long failAt = -1;          // index of the allocation to refuse; -1 none
    long calls = 0;
    size_t requested = 0;      // bytes asked for
    long long live = 0;        // usable bytes allocated minus freed
};
Watch g_watch;

// False when this allocation is to fail.
bool Allow(size_t size)
{
    if (!g_watch.on) return true;
    g_watch.requested += size;
    return g_watch.calls++ != g_watch.failAt;
}

void* Track(void* p)
{
    if (p && g_watch.on) g_watch.live += static_cast<long long>(malloc_usable_size(p));
    return p;
}

}  // namespace

extern "C" void* malloc(size_t size) { return Allow(size) ? Track(__libc_malloc(size)) : nullptr; }

extern "C" void* calloc(size_t count, size_t size)
{
    const size_t bytes = count && size > SIZE_MAX / count ? SIZE_MAX : count * size;
    return Allow(bytes) ? Track(__libc_calloc(count, size)) : nullptr;
}

extern "C" void* realloc(void* p, size_t size)
{
    if (!Allow(size)) return nullptr;
    if (p && g_watch.on) g_watch.live -= static_cast<long long>(malloc_usable_size(p));
    return Track(__libc_realloc(p, size));
}

extern "C" void free(void* p)
{
    if (p && g_watch.on) g_watch.live -= static_cast<long long>(malloc_usable_size(p));
    __libc_free(p);
}

namespace {

using fixture::MapBuilder;
using fixture::MapBytes;
using fixture::MapContent;
using fixture::OwnedMap;

// Runs op with the failAt-th allocation refused (-1: none); returns what was watched.
template <typename Op>
Watch Watched(long failAt, Op op)
{
    static const bool warm = [] {      // the C library's text conversion keeps what it loads on first use
        fixture::TempFolder folder;
        OwnedMap map;
        return Tsl_Func_Load(map.get(), MapBytes().Write(folder, "warm.tsl").c_str(), "") == 0;
    }();
    EXPECT_TRUE(warm);
    g_watch = {};
    g_watch.failAt = failAt;
    g_watch.on = true;
    op();
    g_watch.on = false;
    return g_watch;
}

MapBuilder SmallMap()
{
    MapBuilder b;
    b.Size(2, 2).Texture("t.bmp").Mesh("m.x").Chara("c.mrl");
    b.Add(0, 0, fixture::FloorQuad(0)).Add(1, 1, fixture::MeshObject(0)).Add(1, 1, fixture::MessageObject("x"));
    return b;
}

}  // namespace

TEST(TslAlloc, ForgedCountsAreRefusedBeforeAnyLargeAllocation)
{
    fixture::TempFolder folder;
    const size_t mapSizeAt = offsetof(TslMapHeader, mapSize);
    const struct { const char* what; MapBytes bytes; } cases[] = {
        {"32767 x 32767 cells in 700 bytes",
         MapBytes().Set16(mapSizeAt, 32767).Set16(mapSizeAt + 4, 32767).AppendZeros(36)},
        {"a cell claiming 32767 objects", MapBytes().Grid(1, 1).Set16(sizeof(TslMapHeader) + 8, 32767)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.bytes.Write(folder, "forged.tsl");
        OwnedMap map;
        int result = 0;
        const Watch w = Watched(-1, [&] { result = Tsl_Func_Load(map.get(), path.c_str(), ""); });
        EXPECT_EQ(result, -1);
        EXPECT_LT(w.requested, 10u << 20);
        EXPECT_EQ(w.live, 0);
    }
}

TEST(TslAlloc, EveryAllocationFailureLeavesTheMapAsItWas)
{
    fixture::TempFolder folder;
    const OwnedMap src = SmallMap().Build();
    const std::string path = SmallMap().Write(folder, "small.tsl");
    const struct { const char* what; std::function<bool(TslMap*)> op; } ops[] = {
        {"copy", [&](TslMap* dst) { return Tsl_Func_Copy(dst, src.get()); }},
        {"load", [&](TslMap* dst) { return Tsl_Func_Load(dst, path.c_str(), "") == 0; }},
    };
    for (const auto& o : ops) {
        for (long failAt = 0;; ++failAt) {
            SCOPED_TRACE(testing::Message() << o.what << ", allocation " << failAt << " fails");
            OwnedMap dst = MapBuilder().Size(1, 1).Texture("old.bmp").Add(0, 0, fixture::FloorQuad(0)).Build();
            const std::vector<uint8_t> before = MapContent(*dst.get());
            bool ok = false;
            const Watch w = Watched(failAt, [&] { ok = o.op(dst.get()); });
            if (w.calls <= failAt) {                    // nothing was refused: the operation completed
                EXPECT_TRUE(ok);
                EXPECT_EQ(MapContent(*dst.get()), MapContent(*src.get()));
                break;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(MapContent(*dst.get()), before);
            EXPECT_EQ(w.live, 0) << "left allocated";
        }
    }
}

TEST(TslAlloc, CellsGridsAndSortBuffersStayConsistentWhenMemoryRunsOut)
{
    const OwnedMap src = SmallMap().Build();
    TslBlock cell = {{1, 2, 3, 4}, nullptr, 0, {}};
    Watched(0, [&] { Tsl_Func_BlockCopy(&cell, &src.Cell(1, 1)); });
    EXPECT_EQ(cell.count, 0);
    EXPECT_EQ(cell.objects, nullptr);

    for (long failAt = 0; failAt < 3; ++failAt) {
        OwnedMap map;
        map->header.mapSize[0] = map->header.mapSize[2] = 2;
        bool ok = true;
        const Watch w = Watched(failAt, [&] { ok = Tsl_Func_MapCreate(map.get()); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(map->grid, nullptr);
        EXPECT_EQ(w.live, 0);
        OwnedMap copy(map);                              // a grid-less map with rows copies and frees cleanly
        EXPECT_EQ(copy.Cell(1, 1).count, 0);

        TslSortBuf sb;
        Watched(failAt, [&] { Tsl_Func_SortBuf_Create(&sb, 10); });
        EXPECT_EQ(sb.capacity, 0);
        TslBlockObject obj = fixture::MessageObject("m");
        EXPECT_FALSE(Tsl_Func_SortBuf_Insert(&sb, &map->header.focusAngleV, &obj, {}));
        Tsl_Func_SortBuf_Release(&sb);
    }
}
