// Two real threads on one device: one creates the device and loads textures, the other draws the frames.

#include "D3d8Fixture.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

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
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return pending_; });
            const std::function<void()> job = std::move(job_);
            if (job) job();
            pending_ = false;
            changed_.notify_all();
            if (!job) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    std::thread thread_;
};

Ref<IDirect3DTexture8> SolidTexture(IDirect3DDevice8* device, D3DCOLOR color)
{
    Ref<IDirect3DTexture8> texture;
    EXPECT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    for (UINT level = 0; texture && level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT i = 0; i < desc.Width * desc.Height; ++i) static_cast<uint32_t*>(locked.pBits)[i] = color;
        EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    }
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
    D3DPRESENT_PARAMETERS params = WindowedParams();
    Ref<IDirect3DDevice8> device;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                device.Out()),
              D3D_OK);
    auto red = SolidTexture(device.p, 0xFFFF0000);
    {
        RenderThread render;
        render.Run([&] { DrawTexturedFrame(device.p, red.p, 32); });
        EXPECT_EQ(window.Pixel(16, 16), 0xFFFF0000u);

        // Paused: the UI thread replaces the texture and resizes the buffers.
        auto green = SolidTexture(device.p, 0xFF00FF00);
        red.reset();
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

TEST(D3d8Threads, TexturesMadeDuringFramesOfTheOtherThreadAreSafe)
{
    FakeWindow window(16, 16);
    Ref<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS params = WindowedParams();
    Ref<IDirect3DDevice8> device;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                device.Out()),
              D3D_OK);
    constexpr int kFrames = 12;
    std::promise<IDirect3DTexture8*> handover;
    std::atomic<int> wrongFrames{0};
    std::thread loader([&] {
        for (int i = 0; i < kFrames; ++i) {
            auto texture = SolidTexture(device.p, 0xFF000000u | static_cast<D3DCOLOR>(i * 16));
            DWORD value = 0;
            EXPECT_EQ(device->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
        }
        auto last = SolidTexture(device.p, 0xFFFFFF00);
        handover.set_value(last.p);
        last.p = nullptr;   // handed over with its reference
    });
    std::thread drawer([&] {
        auto own = SolidTexture(device.p, 0xFF00FFFF);
        for (int i = 0; i < kFrames; ++i) {
            DrawTexturedFrame(device.p, own.p, 16);
            if (window.Pixel(8, 8) != 0xFF00FFFFu) ++wrongFrames;
        }
        Ref<IDirect3DTexture8> fromLoader(handover.get_future().get());
        DrawTexturedFrame(device.p, fromLoader.p, 16);
    });
    loader.join();
    drawer.join();
    EXPECT_EQ(wrongFrames.load(), 0);
    EXPECT_EQ(window.Pixel(8, 8), 0xFFFFFF00u);
}

}  // namespace
