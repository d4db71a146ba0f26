#pragma once
// The pixels shown in a window's client area. The graphics layer presents frames into it from any thread; the
// window-system layer sizes it and shows it. Pixels are 32-bit 0xAARRGGBB values in rows from the top (cairo's
// ARGB32 layout on little-endian machines).

#include "WinHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

// A rectangle of surface pixels; empty when width or height is 0.
struct SurfaceRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class WindowSurface {
public:
    using Listener = std::function<void()>;

    WindowSurface(int width, int height);

    // Any thread. Keeps the pixels that still fit; new pixels are opaque black.
    void Resize(int width, int height);
    int Width() const;
    int Height() const;

    // Any thread. Copies a width x height block of pixels to (x, y), clipped to the surface, then calls the
    // listener on this thread without the lock held. stride is in pixels between rows and may be negative
    // (rows stored from the bottom: pass the last row's address).
    void Write(int x, int y, int width, int height, const uint32_t* pixels, ptrdiff_t stride);

    // Any thread. The pixels of a rectangle, row by row; what lies outside the surface reads as 0.
    std::vector<uint32_t> Read(int x, int y, int width, int height) const;
    uint32_t Pixel(int x, int y) const;

    // Any thread. Runs fn with the whole buffer under the lock (row stride = width).
    void WithPixels(const std::function<void(const uint32_t* pixels, int width, int height)>& fn) const;

    // Number of writes so far.
    uint64_t Generation() const;

    // Any thread. The smallest rectangle holding every pixel written since the last call, and forgets it: what a
    // window has to show again.
    SurfaceRect TakeDamage();

    // Called after every Write, on the writing thread; empty to stop.
    void SetListener(Listener listener);

private:
    void AddDamage(int x0, int y0, int x1, int y1);  // under the lock; x1 and y1 exclusive

    mutable std::mutex mutex_;
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    uint64_t generation_ = 0;
    SurfaceRect damage_;
    std::shared_ptr<Listener> listener_;
};

// Any thread. The surface of a window: created with the given size on first attach, shared afterwards.
std::shared_ptr<WindowSurface> AttachSurface(HWND hwnd, int width, int height);
// nullptr when the window has none.
std::shared_ptr<WindowSurface> FindSurface(HWND hwnd);
// Forgets the window's surface; holders of the pointer keep a working object.
void DetachSurface(HWND hwnd);

}  // namespace plat
