// A timed run of the editor's keys on the headless window system with the software device: the real WinMain, keys
// fed in real time, frames counted in the main window's surface.
//   latency: from a key-down (Left, focus-move mode) to its frame in the surface, against a redraw request alone
//   held:    Left held for 10 s at 30 repeats a second: frames drawn, frames still coming after the key is let go
//            (queued frames), resident memory over the run

#include "Globals.h"

#include "Environment.h"
#include "TempFolder.h"
#include "WindowSurface.h"
#include "win32/Headless.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using w32::headless::Bench;

// Milliseconds of the monotonic clock. (<chrono> does not compile with the CP932 execution character set.)
double NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void SleepMs(double ms)
{
    if (ms <= 0) return;
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>((ms - static_cast<time_t>(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, nullptr);
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class Run {
  public:
    explicit Run(Bench& bench) : bench_(bench), surface_(plat::FindSurface(g_hWndMain)) {}

    // Milliseconds until the surface shows a frame after generation; -1 after 2 s without one.
    double WaitFrame(uint64_t generation, double start)
    {
        while (surface_->Generation() == generation) {
            if (NowMs() - start > 2000) return -1;
            SleepMs(0.02);
        }
        return NowMs() - start;
    }

    void Settle() { SleepMs(40); }

    void Latency()
    {
        std::vector<double> redraw, key;
        for (int i = 0; i < 60; ++i) {
            Settle();
            const uint64_t g = surface_->Generation();
            const double start = NowMs();
            g_App.TslDx8_Thread_Redraw();
            redraw.push_back(WaitFrame(g, start));
        }
        for (int i = 0; i < 60; ++i) {
            Settle();
            const uint64_t g = surface_->Generation();
            const double start = NowMs();
            bench_.KeyDown(VK_LEFT);
            bench_.DispatchPending();
            key.push_back(WaitFrame(g, start));
            bench_.KeyUp(VK_LEFT);
            bench_.DispatchPending();
        }
        const long missed = std::count(key.begin(), key.end(), -1.0);
        std::printf("latency: frame alone (redraw request to surface) median %.2f ms; key-down to frame median %.2f ms"
                    " (%ld of %zu keys gave no frame)\n",
                    Median(redraw), Median(key), missed, key.size());
    }

    void Held()
    {
        constexpr int kRepeats = 300;
        constexpr double kInterval = 1000.0 / 30;
        const long rssStart = ResidentKiB();
        long rssMiddle = 0;
        const uint64_t g0 = surface_->Generation();
        double next = NowMs();
        for (int i = 0; i < kRepeats; ++i) {
            SleepMs(next - NowMs());
            next += kInterval;
            bench_.KeyDown(VK_LEFT); // held: the later downs are auto-repeats
            bench_.DispatchPending();
            if (i == kRepeats / 2) rssMiddle = ResidentKiB();
        }
        bench_.KeyUp(VK_LEFT);
        bench_.DispatchPending();
        SleepMs(100);
        const uint64_t g1 = surface_->Generation();
        SleepMs(500);
        const uint64_t g2 = surface_->Generation();
        std::printf("held: %d key-downs in %.1f s gave %llu frames; %llu frames came later than 100 ms after the "
                    "key-up; resident %ld KiB at the start, %ld KiB halfway, %ld KiB at the end\n",
                    kRepeats, kRepeats / 30.0, static_cast<unsigned long long>(g1 - g0),
                    static_cast<unsigned long long>(g2 - g1), rssStart, rssMiddle, ResidentKiB());
    }

  private:
    Bench& bench_;
    std::shared_ptr<plat::WindowSurface> surface_;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "latency" && mode != "held") {
        std::fprintf(stderr, "usage: TessalyKeyPerf latency|held\n");
        return 2;
    }
    fixture::TempFolder folder;
    fixture::EnvironmentVariable config("XDG_CONFIG_HOME", (folder.Path() / "config").string());
    Bench bench;
    bench.OnStall([] { PostQuitMessage(0); }, 200);
    bench.Then([&] {
        Run run(bench);
        if (mode == "latency")
            run.Latency();
        else
            run.Held();
        PostMessageA(g_hWndMain, WM_CLOSE, 0, 0);
    });
    char commandLine[] = "";
    return WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}
