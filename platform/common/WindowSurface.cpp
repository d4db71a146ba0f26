/*
 * Holds window pixels behind one mutex and records which region changed since the window last
 * showed them. Write copies clipped blocks, grows the damage rectangle through AddDamage and bumps
 * the generation. It then calls the listener outside the lock. A global map from HWND keeps one
 * shared surface per window until it is detached.
 */
#include "WindowSurface.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {
// Opaque black in the 0xAARRGGBB layout.
constexpr uint32_t kBlack = 0xFF000000u;
}

// Negative sizes clamp to 0 and give an empty surface.
WindowSurface::WindowSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kBlack)
{
}

void WindowSurface::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::lock_guard lock(mutex_);
    // An unchanged size keeps the pixels and adds no damage.
    if (width == width_ && height == height_) return;
    std::vector<uint32_t> resized(static_cast<size_t>(width) * static_cast<size_t>(height), kBlack);
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    // Rows are copied at their new width: shrinking 4x3 to 2x5 copies 2 pixels from each of 3
    // rows.
    for (int row = 0; row < keepH; ++row)
        std::memcpy(&resized[static_cast<size_t>(row) * width], &pixels_[static_cast<size_t>(row) * width_],
                    static_cast<size_t>(keepW) * sizeof(uint32_t));
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
    // The whole surface is damaged, replacing any earlier damage.
    damage_ = SurfaceRect{0, 0, width, height};  // the new pixels are black
}

int WindowSurface::Width() const
{
    std::lock_guard lock(mutex_);
    return width_;
}

int WindowSurface::Height() const
{
    std::lock_guard lock(mutex_);
    return height_;
}

void WindowSurface::Write(int x, int y, int width, int height, const uint32_t* pixels, ptrdiff_t stride)
{
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard lock(mutex_);
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        // Clipping example: x = -3, width 10 on a 5-wide surface gives x0 = 0, x1 = 5, and the
        // source starts 3 pixels into each row.
        const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
        for (int row = y0; row < y1; ++row) {
            // Multiplying by a negative stride walks the source rows upward from the given
            // address.
            const uint32_t* src = pixels + static_cast<ptrdiff_t>(row - y) * stride + (x0 - x);
            if (x1 > x0)
                std::memcpy(&pixels_[static_cast<size_t>(row) * width_ + x0], src,
                            static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
        }
        // A write clipped to nothing adds no damage but still counts as a generation.
        if (x1 > x0 && y1 > y0) AddDamage(x0, y0, x1, y1);
        ++generation_;
        // Copying the shared pointer under the lock lets SetListener replace the callable without
        // destroying it during the call below.
        listener = listener_;
    }
    if (listener && *listener) (*listener)();
}

std::vector<uint32_t> WindowSurface::Read(int x, int y, int width, int height) const
{
    // out starts zeroed, so pixels outside the surface stay 0.
    std::vector<uint32_t> out(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 0);
    std::lock_guard lock(mutex_);
    for (int row = 0; row < height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= height_) continue;
        for (int col = 0; col < width; ++col) {
            const int sx = x + col;
            if (sx >= 0 && sx < width_)
                out[static_cast<size_t>(row) * width + col] = pixels_[static_cast<size_t>(sy) * width_ + sx];
        }
    }
    return out;
}

// A pixel outside the surface reads as 0.
uint32_t WindowSurface::Pixel(int x, int y) const { return Read(x, y, 1, 1)[0]; }

void WindowSurface::WithPixels(const std::function<void(const uint32_t*, int, int)>& fn) const
{
    std::lock_guard lock(mutex_);
    fn(pixels_.data(), width_, height_);
}

uint64_t WindowSurface::Generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

SurfaceRect WindowSurface::TakeDamage()
{
    std::lock_guard lock(mutex_);
    return std::exchange(damage_, SurfaceRect{});
}

void WindowSurface::AddDamage(int x0, int y0, int x1, int y1)
{
    // Existing damage is merged into the union; empty damage is simply replaced.
    if (damage_.width > 0 && damage_.height > 0) {
        x0 = std::min(x0, damage_.x);
        y0 = std::min(y0, damage_.y);
        x1 = std::max(x1, damage_.x + damage_.width);
        y1 = std::max(y1, damage_.y + damage_.height);
    }
    damage_ = SurfaceRect{x0, y0, x1 - x0, y1 - y0};
}

void WindowSurface::SetListener(Listener listener)
{
    std::lock_guard lock(mutex_);
    // An empty function is stored as null, so Write skips the call.
    listener_ = listener ? std::make_shared<Listener>(std::move(listener)) : nullptr;
}

namespace {

std::mutex g_registryMutex;

std::unordered_map<HWND, std::shared_ptr<WindowSurface>>& Registry()
{
    static std::unordered_map<HWND, std::shared_ptr<WindowSurface>> registry;
    return registry;
}

}  // namespace

std::shared_ptr<WindowSurface> AttachSurface(HWND hwnd, int width, int height)
{
    std::lock_guard lock(g_registryMutex);
    // operator[] inserts an empty slot on first attach; later attaches ignore width and height.
    auto& slot = Registry()[hwnd];
    if (!slot) slot = std::make_shared<WindowSurface>(width, height);
    return slot;
}

std::shared_ptr<WindowSurface> FindSurface(HWND hwnd)
{
    std::lock_guard lock(g_registryMutex);
    const auto it = Registry().find(hwnd);
    return it == Registry().end() ? nullptr : it->second;
}

void DetachSurface(HWND hwnd)
{
    std::lock_guard lock(g_registryMutex);
    // Only the registry's reference is dropped; the surface lives on while others hold it.
    Registry().erase(hwnd);
}

}  // namespace plat
