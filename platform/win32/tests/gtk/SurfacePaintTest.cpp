// What GTK paints again of a top-level window with a surface and a status bar, and when; and GTK's work reaching a
// program that never waits. On a private X server (testing/e2e/private-x). Paints are seen as the clip rectangles of
// the GtkWindow's draw, in the client area's coordinates.

#include <gtest/gtest.h>

#include "Gtk.h"
#include "WindowSurface.h"

#include <commctrl.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Layer {
    w32::gtk::GtkBackend* backend = nullptr;
    HWND main = nullptr;
    HWND status = nullptr;
    GtkWidget* area = nullptr;
    std::vector<std::pair<int, GdkRectangle>> painted; // the paint's number, a rectangle of it
    int paints = 0;
    int closes = 0;
};

Layer* g_layer = nullptr;

LRESULT CALLBACK KeepOpenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_CLOSE) return DefWindowProcA(hwnd, msg, wParam, lParam);
    ++g_layer->closes;
    return 0;
}

gboolean OnWindowDraw(GtkWidget* window, cairo_t* cr, gpointer)
{
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(g_layer->area, window, 0, 0, &x, &y);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    const int paint = ++g_layer->paints;
    for (int i = 0; clip->status == CAIRO_STATUS_SUCCESS && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        g_layer->painted.emplace_back(paint, GdkRectangle{static_cast<int>(r.x) - x, static_cast<int>(r.y) - y,
                                                          static_cast<int>(r.width), static_cast<int>(r.height)});
    }
    cairo_rectangle_list_destroy(clip);
    return FALSE;
}

bool Contains(const GdkRectangle& r, int x, int y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The number of the first paint that covered the pixel; 0: none.
int PaintOf(int x, int y)
{
    for (const auto& [paint, r] : g_layer->painted)
        if (Contains(r, x, y)) return paint;
    return 0;
}

bool Painted(int x, int y)
{
    return PaintOf(x, y) != 0;
}

// Runs the program's side of the loop (changes shown, messages dispatched) and GTK's until done, for at most
// limitMs.
bool RunUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    const gint64 end = g_get_monotonic_time() + gint64{limitMs} * 1000;
    MSG msg;
    while (!done()) {
        if (g_get_monotonic_time() > end) return false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        g_layer->backend->Pump(10);
    }
    return true;
}

void Write(int x, int y, int width, int height)
{
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF336699u);
    plat::FindSurface(g_layer->main)->Write(x, y, width, height, pixels.data(), width);
}

// A pixel written at the top right corner, painted: whatever was asked before has been painted by then.
void Settle()
{
    g_layer->painted.clear();
    Write(kWidth - 1, 0, 1, 1);
    ASSERT_TRUE(RunUntil([] { return Painted(kWidth - 1, 0); })) << "the window was not painted";
    g_layer->painted.clear();
}

class SurfacePaint : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        std::string reason;
        auto backend = w32::gtk::Open(&reason);
        ASSERT_NE(backend, nullptr) << reason;
        g_layer = new Layer;
        g_layer->backend = static_cast<w32::gtk::GtkBackend*>(backend.get());
        w32::Start(std::move(backend));
        WNDCLASSA cls{};
        cls.lpfnWndProc = KeepOpenProc;
        cls.lpszClassName = "Surface Paint";
        ASSERT_TRUE(RegisterClassA(&cls));
        RECT rect{0, 0, kWidth, kHeight};
        AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        g_layer->main = CreateWindowExA(0, "Surface Paint", "paint", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                                        rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        g_layer->status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, g_layer->main,
                                          nullptr, nullptr, nullptr);
        int right = -1;
        SendMessageA(g_layer->status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
        ShowWindow(g_layer->main, SW_SHOW);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the window is made
        const w32::gtk::TopWindow* top = g_layer->backend->Find(g_layer->main);
        ASSERT_NE(top, nullptr);
        g_layer->area = top->area;
        g_signal_connect(top->window, "draw", G_CALLBACK(OnWindowDraw), nullptr);
    }
    static void TearDownTestSuite()
    {
        if (!g_layer) return;
        DestroyWindow(g_layer->main);
        w32::Stop();
        delete g_layer;
        g_layer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(g_layer, nullptr);
        Settle();
    }
};

TEST_F(SurfacePaint, AFrameIsPaintedAgainOnlyWhereItChangedTheSurface)
{
    Write(40, 30, 8, 6);
    ASSERT_TRUE(RunUntil([] { return Painted(43, 32); }));
    for (const auto& [paint, r] : g_layer->painted) {
        EXPECT_GE(r.x, 40);
        EXPECT_GE(r.y, 30);
        EXPECT_LE(r.x + r.width, 48);
        EXPECT_LE(r.y + r.height, 36);
    }
}

TEST_F(SurfacePaint, AChangedControlIsPaintedAgainWithoutTheSurfaceAroundIt)
{
    const w32::WindowView view = w32::GetWindowView(g_layer->main);
    ASSERT_EQ(view.children.size(), 1u);
    const RECT bar = view.children[0].rect;
    SendMessageA(g_layer->status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("painted again"));
    ASSERT_TRUE(RunUntil([&] { return Painted(bar.left + 10, (bar.top + bar.bottom) / 2); }));
    EXPECT_FALSE(Painted(kWidth / 2, kHeight / 2)) << "the surface's middle was painted again";
}

// A program changes a control and draws a frame a few milliseconds later on another thread: the control waits for
// the frame, and both reach the screen in one paint. Without a frame it is painted once the wait is over.
TEST_F(SurfacePaint, AChangedControlWaitsForTheFrameThatFollowsIt)
{
    const RECT bar = w32::GetWindowView(g_layer->main).children.at(0).rect;
    const int barX = bar.left + 10, barY = (bar.top + bar.bottom) / 2;
    g_layer->backend->SetFrameHold(60000);
    SendMessageA(g_layer->status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("with the frame"));
    EXPECT_FALSE(RunUntil([&] { return Painted(barX, barY); }, 200)) << "painted before the frame came";
    Write(40, 30, 8, 6);
    ASSERT_TRUE(RunUntil([] { return Painted(43, 32); }));
    EXPECT_EQ(PaintOf(barX, barY), PaintOf(43, 32));

    g_layer->backend->SetFrameHold(17);
    SendMessageA(g_layer->status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("without a frame"));
    g_layer->painted.clear();
    EXPECT_TRUE(RunUntil([&] { return Painted(barX, barY); }));
}

// GTK's work reaches a program that only peeks at its queue and never waits.
TEST_F(SurfacePaint, AProgramThatOnlyPeeksGetsItsInput)
{
    gtk_window_close(GTK_WINDOW(g_layer->backend->Find(g_layer->main)->window)); // as the close box does
    const gint64 end = g_get_monotonic_time() + 5 * G_TIME_SPAN_SECOND;
    MSG msg;
    while (g_layer->closes == 0 && g_get_monotonic_time() < end)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(g_layer->closes, 1);
}

} // namespace
