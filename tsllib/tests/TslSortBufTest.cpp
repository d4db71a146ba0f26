#include "MapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// A sort buffer that releases itself.
struct SortBuf {
    explicit SortBuf(int16_t capacity)
    {
        Tsl_Func_SortBuf_Create(&sb, capacity);
        Tsl_Func_SortBuf_Crear(&sb);
    }
    ~SortBuf() { Tsl_Func_SortBuf_Release(&sb); }
    std::vector<int> Order() const { return {sb.order, sb.order + sb.count}; }
    TslSortBuf sb;
};

const float AtOrigin[3] = {0.0f, 0.0f, 0.0f};    // camera point (0, 0, 0): a key is the squared distance of P

// Inserts message objects (their reference point is pos) at x = each value: keys are x * x.
void InsertAtX(SortBuf& buf, TslBlockObject& obj, const std::vector<int16_t>& xs)
{
    for (int16_t x : xs) ASSERT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &obj, {x, 0, 0}));
}

int32_t KeyOf(TslBlockObject obj, TslPos pos, const float cam[3])
{
    SortBuf buf(1);
    EXPECT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, cam, &obj, pos));
    return buf.sb.entries[0].key;
}

}  // namespace

TEST(TslSortBuf, OrdersFarthestFirstAndPlacesEqualKeysByTheGuessedStart)
{
    const struct { const char* what; std::vector<int16_t> xs; std::vector<int> order; } cases[] = {
        {"5, 9, 7", {5, 9, 7}, {1, 2, 0}},
        {"an equal key goes in front of the only one", {4, 4}, {1, 0}},
        {"equal keys while n <= 4 go in front", {9, 7, 7, 7}, {0, 3, 2, 1}},
        // Keys 9, 8, 7, 7, 7, 5 by position, then 7: n = 6, h = 3, q = 1, start = 4, so the new entry lands at
        // position 4, behind the equal keys at positions 2 and 3 and in front of the one at 4.
        {"equal key behind the start", {9, 8, 7, 7, 7, 5, 7}, {0, 1, 4, 3, 6, 2, 5}},
        {"ascending", {1, 2, 3, 4, 5, 6, 7, 8}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {"descending", {8, 7, 6, 5, 4, 3, 2, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SortBuf buf(16);
        TslBlockObject obj = fixture::MessageObject("m");
        InsertAtX(buf, obj, c.xs);
        EXPECT_EQ(buf.Order(), c.order);
    }
}

TEST(TslSortBuf, ManyKeysWithTiesLandWhereTheStepwiseSearchFromTheGuessPutsThem)
{
    // The model: the guessed start, then one entry at a time to the first key not above the new one.
    const auto modelInsert = [](std::vector<int32_t>& keys, std::vector<int>& order, int32_t key) {
        const int n = static_cast<int>(order.size());
        const auto keyAt = [&](int i) { return keys[order[i]]; };
        int start = 0;
        if (n > 4) {
            const int h = n >> 1, q = n >> 2;
            start = keyAt(h) < key ? (keyAt(q) < key ? 0 : q) : (keyAt(h + q) < key ? h : h + q);
        }
        int i = start;
        while (i < n && keyAt(i) > key) ++i;
        keys.push_back(key);
        order.insert(order.begin() + i, n);
    };
    SortBuf buf(3000);
    TslBlockObject obj = fixture::MessageObject("m");
    std::vector<int32_t> keys;
    std::vector<int> order;
    uint32_t seed = 12345;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int16_t x = static_cast<int16_t>((seed >> 16) % 40);   // 40 keys: long runs of ties
        ASSERT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &obj, {x, 0, 0}));
        modelInsert(keys, order, int32_t{x} * x);
    }
    EXPECT_EQ(buf.Order(), order);
}

TEST(TslSortBuf, RefusesWhenFullAndAcceptsAgainAfterCrear)
{
    SortBuf buf(2);
    TslBlockObject a = fixture::MessageObject("a"), b = fixture::MessageObject("b"), c = fixture::MessageObject("c");
    EXPECT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &a, {1, 2, 3}));
    EXPECT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &b, {0, 0, 0}));
    EXPECT_FALSE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &c, {9, 9, 9}));
    EXPECT_EQ(buf.sb.count, 2);
    EXPECT_EQ(buf.Order(), (std::vector<int>{0, 1}));
    EXPECT_EQ(buf.sb.entries[0].object, &a);
    EXPECT_EQ(buf.sb.entries[0].pos.z, 3);

    Tsl_Func_SortBuf_Crear(&buf.sb);
    EXPECT_EQ(buf.sb.count, 0);
    EXPECT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &c, {1, 0, 0}));
    EXPECT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &a, {2, 0, 0}));
    EXPECT_EQ(buf.Order(), (std::vector<int>{1, 0}));
}

TEST(TslSortBuf, CapacityOfZeroOrBelowStoresNothing)
{
    for (int16_t capacity : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        SortBuf buf(capacity);
        TslBlockObject obj = fixture::MessageObject("m");
        EXPECT_FALSE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &obj, {}));
        EXPECT_EQ(buf.sb.count, 0);
        Tsl_Func_SortBuf_Release(&buf.sb);            // twice, with the destructor: harmless
        EXPECT_FALSE(Tsl_Func_SortBuf_Insert(&buf.sb, AtOrigin, &obj, {}));
    }
}

TEST(TslSortBuf, KeyIsTheSquaredDistanceOfTheReferencePoint)
{
    TslBlockObject quad = fixture::FloorQuad(0);
    // Corners summing to -2 on X give 0 there (truncation toward zero), not -1.
    const int16_t corners[4][3] = {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
    std::memcpy(quad.texture.corners, corners, sizeof corners);
    EXPECT_EQ(KeyOf(quad, {0, 0, 0}, AtOrigin), 0);
    quad.texture.offset[1] = 3;
    EXPECT_EQ(KeyOf(quad, {4, 0, 0}, AtOrigin), 25);

    // Camera at angles 0, 0 and distance 100 stands at (0, 0, 100).
    const float ahead[3] = {0.0f, 0.0f, 100.0f};
    EXPECT_EQ(KeyOf(fixture::MeshObject(0, {0, 0, 100}), {}, ahead), 0);
    EXPECT_EQ(KeyOf(fixture::CharaObject(0, "m", {30, 40, 100}), {}, ahead), 2500);
    // Vertical angle 90: the camera looks down from (0, 100, ~0).
    const float above[3] = {90.0f, 0.0f, 100.0f};
    EXPECT_EQ(KeyOf(fixture::MessageObject("m"), {0, 100, 0}, above), 0);
    // P wraps at 16 bits: 32767 + 10 is -32759.
    EXPECT_EQ(KeyOf(fixture::MeshObject(0, {10, 0, 0}), {32767, 0, 0}, AtOrigin), 32759 * 32759);
    // Beyond the 32-bit key: the largest key, so the object still sorts first.
    const float far[3] = {0.0f, 0.0f, 1.0e6f};
    EXPECT_EQ(KeyOf(fixture::MessageObject("m"), {}, far), INT_MAX);
}

TEST(TslSortBuf, FarObjectsBeyondTheKeyRangeStillSortFirst)
{
    SortBuf buf(4);
    TslBlockObject obj = fixture::MessageObject("m");
    const float cam[3] = {0.0f, 0.0f, 50000.0f};    // (0, 0, 50000)
    ASSERT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, cam, &obj, {0, 0, 30000}));   // 20000 away
    ASSERT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, cam, &obj, {0, 0, -32000}));  // 82000 away: key saturates
    ASSERT_TRUE(Tsl_Func_SortBuf_Insert(&buf.sb, cam, &obj, {0, 0, 10000}));   // 40000 away
    EXPECT_EQ(buf.Order(), (std::vector<int>{1, 2, 0}));
}
