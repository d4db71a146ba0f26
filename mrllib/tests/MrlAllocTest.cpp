// Allocation failure and allocation size, seen through a replaced malloc. This executable's malloc and free take
// the place of the C library's for the whole process, MrlLib included; they count and can fail on request.

#include "CharaFile.h"
#include "MrlLib.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* p);

namespace {

struct Heap {
    bool armed = false;
    long failAt = -1;       // the allocation (counted from 0 after Arm) that fails; -1: none
    long count = 0;
    long live = 0;          // allocations minus frees while armed
    size_t bytes = 0;       // bytes requested while armed
} g_heap;

void Arm(long failAt)
{
    g_heap = Heap{};
    g_heap.failAt = failAt;
    g_heap.armed = true;
}
void Disarm() { g_heap.armed = false; }

}  // namespace

extern "C" void* malloc(size_t size)
{
    if (!g_heap.armed) return __libc_malloc(size);
    if (g_heap.count++ == g_heap.failAt) return nullptr;
    void* p = __libc_malloc(size);
    if (p) {
        ++g_heap.live;
        g_heap.bytes += size;
    }
    return p;
}

extern "C" void free(void* p)
{
    if (p && g_heap.armed) --g_heap.live;
    __libc_free(p);
}

using namespace fixture;

// Every allocation of a load and of a copy is made to fail in turn: the call reports failure, the target keeps
// exactly what it held, and everything allocated meanwhile is freed again. (A load may still succeed when the
// refused allocation was one the C library can do without.)
TEST(MrlAlloc, FailedAllocationsLeaveTheTargetAsItWas)
{
    TempFolder folder;
    WriteChara(folder, "s.mrl", SampleChara());
    const std::string samplePath = folder.File("S.MRL");        // found by the resolver's folder scan
    CharaDesc other;
    other.meshes = {CharaMesh("old.x")};
    other.motions = {CharaMotion("old", {CharaFrame("o", {CharaPart(0)})})};
    const std::string otherPath = WriteChara(folder, "o.mrl", other);

    CharaObject src;
    ASSERT_EQ(Mrl_Func_Load(&src.c, samplePath.c_str(), ""), 0);

    for (const bool copy : {false, true}) {
        long allocations = 0;
        {
            CharaObject probe;
            Arm(-1);
            copy ? (void)Mrl_Func_Copy(&probe.c, &src.c) : (void)Mrl_Func_Load(&probe.c, samplePath.c_str(), "");
            Disarm();
            allocations = g_heap.count;
        }
        ASSERT_GT(allocations, 5);
        for (long failAt = 0; failAt < allocations; ++failAt) {
            SCOPED_TRACE((copy ? "copy, failing allocation " : "load, failing allocation ") +
                         std::to_string(failAt));
            CharaObject target;
            ASSERT_EQ(Mrl_Func_Load(&target.c, otherPath.c_str(), ""), 0);
            const MrlMotion* motions = target.c.motions;
            Arm(failAt);
            const bool ok = copy ? Mrl_Func_Copy(&target.c, &src.c)
                                 : Mrl_Func_Load(&target.c, samplePath.c_str(), "") == 0;
            Disarm();
            if (ok && !copy) {                          // stdio reads unbuffered when its buffer is refused
                EXPECT_TRUE(DescribeChara(target.c) == DescribeChara(src.c));
                continue;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(g_heap.live, 0);
            EXPECT_EQ(target.c.motions, motions);
            EXPECT_TRUE(DescribeChara(target.c) == other);
        }
    }
}

// Counts in a header are checked against the file before anything is allocated for them.
TEST(MrlAlloc, HostileCountsAllocateNothingLarge)
{
    CharaDesc desc;
    desc.motions = {CharaMotion("m", {CharaFrame("f")})};
    std::vector<uint8_t> tables = CharaPlainBytes(desc);                 // header, one motion, one frame
    std::vector<uint8_t> headerOnly(tables.begin(), tables.begin() + 192);
    PutLe16(headerOnly, chara_offset::MeshCount, 65535);
    PutLe16(headerOnly, chara_offset::MotionCount, 65535);
    std::vector<uint8_t> manyFrames = tables;
    PutLe16(manyFrames, 192, 65535);                                     // the motion's frameCount
    std::vector<uint8_t> manyParts = tables;
    PutLe16(manyParts, 192 + 88, 65535);                                 // the frame's partCount

    TempFolder folder;
    for (const auto& plain : {headerOnly, manyFrames, manyParts}) {
        const std::string path = folder.Write("h.mrl", CharaScramble(plain));
        CharaObject c;
        Arm(-1);
        const int result = Mrl_Func_Load(&c.c, path.c_str(), "");
        Disarm();
        EXPECT_EQ(result, -1);
        EXPECT_LT(g_heap.bytes, 64u * 1024);
        EXPECT_EQ(g_heap.live, 0);
    }
}
