// The editor's application level at 800 x 600 on the graphics layer's device: a 64 x 64 map of textured floor
// quads seen around its middle with dispBlocks 10, every overlay on (edit cursor, grid, link icon).
//   BM_FieldFrame / BM_EditorFrame  the field frame (clear, head light, field, present) against the editor's frame
//   BM_PauseResume                  one pause and resume of an idle render thread (median of the round trips)
//   BM_RedrawToSurface              from a redraw request to an idle render thread until the frame is in the
//                                   window's surface (median), beside the median time of drawing that frame
//   BM_IdleRenderThread             the render thread's CPU time while it waits for work

#include "TslDx8App.h"

#include "BmpFile.h"
#include "MapFixture.h"
#include "TempFolder.h"
#include "WindowSurface.h"
#include "windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

TslDx8App g_App;

namespace {

constexpr int kWidth = 800, kHeight = 600, kMapSize = 64;

double Now(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6; // milliseconds
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Editor {
    Editor()
    {
        surface = plat::AttachSurface(&window, kWidth, kHeight);
        fixture::WriteBmp(folder, "ground.bmp", fixture::CheckerImage(64, 64, {200, 180, 120}, {90, 140, 60}));
        fixture::MapBuilder map;
        map.Size(kMapSize, kMapSize).Texture("ground.bmp").Header([](TslMapHeader& h) {
            h.mapPos[0] = h.mapPos[2] = kMapSize / 2;
            h.dispBlocks[0] = h.dispBlocks[1] = h.dispBlocks[2] = 10;
            h.viewFlags = 7;
            h.editMode = 2; // link edit: the icon over the first quad's corner
        });
        map.Fill(fixture::FloorQuad(0), 1);
        const std::string path = map.Write(folder, "field.tsl");

        TslDx8App& r = g_App;
        ready = r.TslDx8_Device_Init(&window) >= 0 && r.TslDx8_Overlay_Load(nullptr);
        r.TslDx8_ViewRect_Set(RECT{0, 0, kWidth, kHeight});
        r.TslDx8_View_Set(2, 0, 7);
        r.TslDx8_Map_Init(&doc);
        ready = ready && r.TslDx8_Map_Load(&doc, path.c_str(), "") == 0;
        r.TslDx8_SortBuf_Create(doc.header.sortBufSize);
        r.TslDx8_Map_SetCamera(&doc);
        r.blinkCount = 1;
        r.threadMap = &doc;
    }
    ~Editor()
    {
        TslDx8App& r = g_App;
        r.TslDx8_SortBuf_Release();
        r.TslDx8_Map_Delete(&doc);
        r.TslDx8_Overlay_Release();
        r.TslDx8_Device_Release();
        plat::DetachSurface(&window);
    }
    // The field frame as a program without overlays draws it.
    void FieldFrame()
    {
        TslDx8App& r = g_App;
        const uint8_t* bg = doc.header.bgColor;
        r.TslDx8_Scene_Begin(D3DCOLOR_ARGB(200, bg[0], bg[1], bg[2]));
        r.TslDx8_World_Reset();
        r.light.Direction = {-r.eye[0], -r.eye[1], -r.eye[2]};
        r.device->SetLight(0, &r.light);
        r.device->LightEnable(0, TRUE);
        r.device->SetTexture(0, nullptr);
        r.device->SetRenderState(D3DRS_LIGHTING, FALSE);
        r.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        r.TslDx8_Map_Draw(&doc);
        r.TslDx8_Rect_Draw(0, 0, 0, 0);
        r.TslDx8_Scene_End();
    }

    HWND__ window{};
    std::shared_ptr<plat::WindowSurface> surface;
    fixture::TempFolder folder;
    TslDx8MapRecord doc{};
    bool ready = false;
};

Editor& TheEditor()
{
    static Editor editor;
    return editor;
}

// The render thread over g_App for the time of one benchmark.
struct RenderThread {
    RenderThread()
    {
        handle = CreateThread(nullptr, 0, RenderThreadProc, nullptr, 0, nullptr);
        g_App.TslDx8_Thread_WaitStarted();
    }
    ~RenderThread()
    {
        g_App.TslDx8_Thread_Quit();
        WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
    }
    HANDLE handle;
};

void BM_FieldFrame(benchmark::State& state)
{
    Editor& e = TheEditor();
    if (!e.ready) return state.SkipWithError("no device or map");
    for (auto _ : state) e.FieldFrame();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorFrame(benchmark::State& state)
{
    Editor& e = TheEditor();
    if (!e.ready) return state.SkipWithError("no device or map");
    for (auto _ : state) g_App.TslDx8_Frame_Render(&e.doc);
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PauseResume(benchmark::State& state)
{
    RenderThread thread;
    std::vector<double> trips;
    for (auto _ : state) {
        const double start = Now();
        g_App.TslDx8_Thread_Pause();
        g_App.TslDx8_Thread_Resume();
        trips.push_back(Now() - start);
    }
    state.counters["median_us"] = Median(trips) * 1e3;
}
BENCHMARK(BM_PauseResume)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RedrawToSurface(benchmark::State& state)
{
    Editor& e = TheEditor();
    if (!e.ready) return state.SkipWithError("no device or map");
    std::mutex mutex;
    std::condition_variable shown;
    double shownAt = 0;
    e.surface->SetListener([&] {
        std::lock_guard lock(mutex);
        shownAt = Now();
        shown.notify_all();
    });
    std::vector<double> latencies, drawing;
    {
        RenderThread thread;
        for (auto _ : state) {
            state.PauseTiming();
            g_App.TslDx8_Thread_Pause(); // the frame's own drawing time, on this thread while paused
            const double drawStart = Now();
            g_App.TslDx8_Frame_Render(&e.doc);
            drawing.push_back(Now() - drawStart);
            g_App.TslDx8_Thread_Resume();
            timespec idle{0, 2000000}; // the render thread is waiting again
            nanosleep(&idle, nullptr);
            std::unique_lock lock(mutex);
            shownAt = 0;
            state.ResumeTiming();

            const double start = Now();
            g_App.TslDx8_Thread_Redraw();
            shown.wait(lock, [&] { return shownAt != 0; });
            latencies.push_back(shownAt - start);
        }
    }
    e.surface->SetListener({});
    state.counters["median_ms"] = Median(latencies);
    state.counters["frame_ms"] = Median(drawing);
    state.counters["over_frame_ms"] = Median(latencies) - Median(drawing);
}
BENCHMARK(BM_RedrawToSurface)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render loop on a thread of its own here, so that its CPU clock can be read.
void BM_IdleRenderThread(benchmark::State& state)
{
    std::thread loop([] { g_App.TslDx8_Thread_Main(); });
    g_App.TslDx8_Thread_WaitStarted();
    clockid_t clock;
    pthread_getcpuclockid(loop.native_handle(), &clock);
    for (auto _ : state) {
        const double cpu = Now(clock);
        timespec idle{3, 0};
        nanosleep(&idle, nullptr);
        state.counters["thread_cpu_ms_in_3s"] = Now(clock) - cpu;
    }
    g_App.TslDx8_Thread_Quit();
    loop.join();
}
BENCHMARK(BM_IdleRenderThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
