/*
 * Tests plat::WindowSurface, a grid of 32-bit pixels. New pixels read 0xFF000000, writes are
 * clipped to the grid, a negative stride takes rows bottom-up, Resize keeps the overlap, and
 * TakeDamage returns the box around what writes changed and then clears it. The last test uses the
 * per-window registry keyed by HWND (AttachSurface, FindSurface, DetachSurface). It checks that a
 * listener hears every write made from another thread, and that a surface still held after
 * DetachSurface goes on working.
 */
#include "WindowSurface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using plat::WindowSurface;

TEST(WindowSurface, WritesAreClippedAndReadBack)
{
    WindowSurface surface(4, 3);
    EXPECT_EQ(surface.Pixel(0, 0), 0xFF000000u);
    const uint32_t block[] = {1, 2, 3, 4, 5, 6};               // 3 x 2
    // Write takes x, y, width, height, the pixels and a stride. At x 2 only columns 2 and 3 of the
    // 4 fit, and at y 2 only the first of the block's two rows fits.
    surface.Write(2, 2, 3, 2, block, 3);                       // only 1, 2 land (row 2, columns 2..3)
    EXPECT_EQ(surface.Read(0, 2, 4, 1), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 1, 2}));
    // Pixel (3, 2) holds 2; (4, 2) and all of row 3 lie outside the 4 x 3 surface.
    EXPECT_EQ(surface.Read(3, 2, 2, 2), (std::vector<uint32_t>{2, 0, 0, 0}));  // outside reads 0
    // Block row 0 would land on row -1 and is cut. In row 1 (4, 5, 6), the 4 falls on column -1,
    // so 5 and 6 land in columns 0 and 1.
    surface.Write(-1, -1, 3, 2, block, 3);                     // only 5, 6 land at row 0
    EXPECT_EQ(surface.Read(0, 0, 2, 1), (std::vector<uint32_t>{5, 6}));
}

TEST(WindowSurface, BottomUpRowsWithNegativeStride)
{
    WindowSurface surface(2, 2);
    const uint32_t bottomUp[] = {30, 40, 10, 20};              // last row first, as OpenGL reads back
    // The start pointer is at the top row (10, 20), and the stride of -2 steps back to 30, 40 for
    // the row below.
    surface.Write(0, 0, 2, 2, bottomUp + 2, -2);
    EXPECT_EQ(surface.Read(0, 0, 2, 2), (std::vector<uint32_t>{10, 20, 30, 40}));
}

TEST(WindowSurface, ResizeKeepsWhatFits)
{
    WindowSurface surface(2, 2);
    const uint32_t px[] = {1, 2, 3, 4};
    surface.Write(0, 0, 2, 2, px, 2);
    // Row 0 keeps columns 0 and 1 (1, 2), new column 2 gets the starting colour, and row 1 is
    // dropped.
    surface.Resize(3, 1);
    EXPECT_EQ(surface.Width(), 3);
    EXPECT_EQ(surface.Height(), 1);
    EXPECT_EQ(surface.Read(0, 0, 3, 1), (std::vector<uint32_t>{1, 2, 0xFF000000u}));
}

TEST(WindowSurface, DamageIsWhatWritesChangedSinceItWasLastTaken)
{
    const auto same = [](plat::SurfaceRect r, int x, int y, int width, int height) {
        return r.x == x && r.y == y && r.width == width && r.height == height;
    };
    WindowSurface surface(8, 6);
    EXPECT_EQ(surface.TakeDamage().width, 0);
    const uint32_t px[6] = {};
    surface.Write(1, 1, 2, 1, px, 2);
    surface.Write(6, 4, 3, 2, px, 3);                          // clipped to columns 6..7
    // The first write covers (1,1)-(2,1) and the clipped one (6,4)-(7,5). The box around both runs
    // x 1..7 and y 1..5, so 7 wide and 5 high.
    EXPECT_TRUE(same(surface.TakeDamage(), 1, 1, 7, 5));      // one rectangle around both
    EXPECT_EQ(surface.TakeDamage().width, 0);                  // taken
    surface.Write(-5, 2, 3, 1, px, 3);                         // entirely outside: nothing changed
    EXPECT_EQ(surface.TakeDamage().width, 0);
    surface.Resize(4, 3);                                      // the whole surface, new pixels included
    EXPECT_TRUE(same(surface.TakeDamage(), 0, 0, 4, 3));
}

TEST(WindowSurface, ListenerHearsWritesFromAnotherThread)
{
    auto surface = plat::AttachSurface(reinterpret_cast<HWND>(0x1234), 8, 8);
    EXPECT_EQ(plat::AttachSurface(reinterpret_cast<HWND>(0x1234), 1, 1), surface);   // one per window
    // The counter is atomic because the writer thread changes it while this thread reads it
    // afterwards.
    std::atomic<int> heard{0};
    surface->SetListener([&] { ++heard; });
    std::thread writer([&] {
        const uint32_t px = 7;
        for (int i = 0; i < 100; ++i) plat::FindSurface(reinterpret_cast<HWND>(0x1234))->Write(i % 8, 0, 1, 1, &px, 1);
    });
    writer.join();
    EXPECT_EQ(heard.load(), 100);
    // The generation counts writes, not changed pixels: after the first eight, writes store 7 over
    // 7 and still count.
    EXPECT_EQ(surface->Generation(), 100u);
    plat::DetachSurface(reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(plat::FindSurface(reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(surface->Pixel(3, 0), 7u);                        // the holder keeps a working surface
}
