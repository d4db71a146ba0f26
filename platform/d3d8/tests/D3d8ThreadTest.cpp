// Two real threads on one device: one creates the device and loads textures, the other draws the frames. And the
// device's own OpenGL thread, which draws the first parts of a frame while the rest is recorded.

#include "D3d8Fixture.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace d3d8test;

namespace {

constexpr D3DCOLOR kClear = 0xFF203040;

// A thread that runs one job at a time when asked and is idle ("paused") in between, like the editor's render
// thread.
class RenderThread {
public:
    RenderThread() : thread_([this] { Loop(); }) {}
    ~RenderThread()
    {
        Run(nullptr);
        thread_.join();
    }
    // Runs job on the thread and waits for it; nullptr ends the thread.
    void Run(std::function<void()> job)
    {
        std::unique_lock lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !pending_; });
    }

private:
    void Loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return pending_ && !running_; });
                job = std::move(job_);
                running_ = true;
            }
            if (job) job();   // without the lock, as a real render thread draws
            std::lock_guard lock(mutex_);
            pending_ = running_ = false;
            changed_.notify_all();
            if (!job) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    bool running_ = false;
    std::thread thread_;
};

Ref<IDirect3DTexture8> SolidTexture(IDirect3DDevice8* device, D3DCOLOR color)
{
    Ref<IDirect3DTexture8> texture;
    EXPECT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    if (texture) FillLevels(texture.p, [&](UINT, UINT) { return color; });
    return texture;
}

void DrawTexturedFrame(IDirect3DDevice8* device, IDirect3DTexture8* texture, int size)
{
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    DrawScreenRect(device, 4, 4, static_cast<float>(size - 4), static_cast<float>(size - 4), 0xFFFFFFFF);
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST(D3d8Threads, TheUiThreadLoadsWhileTheRenderThreadDraws)
{
    FakeWindow window(32, 32);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    Ref<IDirect3DDevice8> device = CreateRefDevice(d3d.p, window.Handle());
    ASSERT_TRUE(device);
    auto red = SolidTexture(device.p, 0xFFFF0000);
    {
        RenderThread render;
        render.Run([&] { DrawTexturedFrame(device.p, red.p, 32); });
        EXPECT_EQ(window.Pixel(16, 16), 0xFFFF0000u);

        // Paused: the UI thread replaces the texture and resizes the buffers.
        auto green = SolidTexture(device.p, 0xFF00FF00);
        red.reset();
        D3DPRESENT_PARAMETERS params = WindowedParams();
        params.BackBufferWidth = params.BackBufferHeight = 24;
        ASSERT_EQ(device->Reset(&params), D3D_OK);
        render.Run([&] { DrawTexturedFrame(device.p, green.p, 24); });
        EXPECT_EQ(window.Pixel(16, 16), 0xFF00FF00u);
        EXPECT_EQ(window.Pixel(22, 22), kClear);   // the 24 x 24 frame
        EXPECT_EQ(window.Pixel(26, 26), 0xFFFF0000u);   // outside it: left from the first frame
    }
    // The render thread has gone; the context is free for this thread.
    auto blue = SolidTexture(device.p, 0xFF0000FF);
    DrawTexturedFrame(device.p, blue.p, 24);
    EXPECT_EQ(window.Pixel(16, 16), 0xFF0000FFu);
}

// Not the editor's pattern but what the lock allows: one thread makes, fills and finally releases textures while
// the other draws frames with them.
TEST(D3d8Threads, TexturesPassBetweenThreadsWhileFramesAreDrawn)
{
    FakeWindow window(16, 16);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    Ref<IDirect3DDevice8> device = CreateRefDevice(d3d.p, window.Handle());
    ASSERT_TRUE(device);
    constexpr int kTextures = 12;
    const auto colorOf = [](int i) { return 0xFF000000u | static_cast<D3DCOLOR>(i * 0x101010); };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<IDirect3DTexture8*> toDraw, drawn;   // each holds the texture's only reference
    std::thread loader([&] {
        for (int made = 0, released = 0; released < kTextures;) {
            std::vector<IDirect3DTexture8*> finished;
            if (made < kTextures) {
                auto texture = SolidTexture(device.p, colorOf(made++));
                std::lock_guard lock(mutex);
                toDraw.push_back(std::exchange(texture.p, nullptr));
                finished.swap(drawn);
            } else {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !drawn.empty(); });
                finished.swap(drawn);
            }
            changed.notify_all();
            for (IDirect3DTexture8* texture : finished) texture->Release();   // while the drawer goes on
            released += static_cast<int>(finished.size());
        }
    });
    std::vector<D3DCOLOR> shown;
    std::thread drawer([&] {
        for (int i = 0; i < kTextures; ++i) {
            IDirect3DTexture8* texture;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !toDraw.empty(); });
                texture = toDraw.front();
                toDraw.erase(toDraw.begin());
            }
            DrawTexturedFrame(device.p, texture, 16);
            shown.push_back(window.Pixel(8, 8));
            {
                std::lock_guard lock(mutex);
                drawn.push_back(texture);
            }
            changed.notify_all();
        }
    });
    loader.join();
    drawer.join();
    ASSERT_EQ(shown.size(), size_t{kTextures});
    for (int i = 0; i < kTextures; ++i) EXPECT_EQ(shown[i], colorOf(i)) << "frame " << i;
}

// Enough vertices that the device hands what it has recorded to its OpenGL thread before the frame ends; drawn
// outside the buffer.
void DrawManyHiddenTriangles(IDirect3DDevice8* device)
{
    static const std::vector<ScreenVertex> hidden(3 * 20000, ScreenVertex{-8, -8, 0, 1, 0xFFFFFFFF, 0, 0});
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20000, hidden.data(), sizeof(ScreenVertex)), D3D_OK);
}

TEST(D3d8Threads, FramesDrawnInPartsKeepTheTexelsEachDrawSaw)
{
    FakeWindow window(32, 32);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    Ref<IDirect3DDevice8> device = CreateRefDevice(d3d.p, window.Handle());
    ASSERT_TRUE(device);
    for (int frame = 0; frame < 4; ++frame) {
        auto texture = SolidTexture(device.p, 0xFFFF0000);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->SetTexture(0, texture.p), D3D_OK);
        DrawScreenRect(device.p, 0, 0, 16, 32, 0xFFFFFFFF);
        DrawManyHiddenTriangles(device.p);
        DrawManyHiddenTriangles(device.p);   // the left half is with OpenGL now, perhaps being uploaded
        FillLevels(texture.p, [](UINT, UINT) { return 0xFF00FF00u; });
        DrawScreenRect(device.p, 16, 0, 32, 16, 0xFFFFFFFF);
        DrawManyHiddenTriangles(device.p);
        DrawManyHiddenTriangles(device.p);
        ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
        texture.reset();   // the recorded draws, handed on or not, keep what they need
        DrawScreenRect(device.p, 16, 16, 32, 32, 0xFF0000FF, 0.5f);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(window.Pixel(8, 16), 0xFFFF0000u) << "frame " << frame;
        EXPECT_EQ(window.Pixel(24, 8), 0xFF00FF00u) << "frame " << frame;
        EXPECT_EQ(window.Pixel(24, 24), 0xFF0000FFu) << "frame " << frame;
    }
}

}  // namespace
