#pragma once
// A fake window for offscreen devices: a handle with a surface that Present fills. Shared by the device, D3DX and
// renderer tests and the benchmarks.

#include "WindowSurface.h"
#include "d3d8.h"

#include <cstdint>
#include <memory>

namespace d3d8test {

// A window handle with a surface of the given size, detached when the window goes.
class FakeWindow {
public:
    FakeWindow(int width, int height);
    ~FakeWindow();
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;
    HWND Handle() { return &handle_; }
    plat::WindowSurface& Surface() { return *surface_; }
    uint32_t Pixel(int x, int y) const { return surface_->Pixel(x, y); }

private:
    HWND__ handle_{};
    std::shared_ptr<plat::WindowSurface> surface_;
};

// Windowed, DISCARD, X8R8G8B8, one back buffer, automatic D16 depth, the client size: as the renderer asks.
D3DPRESENT_PARAMETERS WindowedParams();

}  // namespace d3d8test
