#pragma once
// Offscreen devices for tests: a software device on a fake window, textures, screen rectangles and pixel checks.

#include "D3d8Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace d3d8test {

// Releases a COM-style object at the end of the scope.
template <typename T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* object) : p(object) {}
    Ref(Ref&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            reset();
            p = std::exchange(other.p, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }
    void reset()
    {
        if (p) p->Release();
        p = nullptr;
    }
    T* operator->() const { return p; }
    T** Out()   // for creation calls: releases what it held
    {
        reset();
        return &p;
    }
    explicit operator bool() const { return p != nullptr; }
};

// Writes texel(level, i) to texel i (row by row) of every level of the texture.
void FillLevels(IDirect3DTexture8* texture, const std::function<uint32_t(UINT level, UINT index)>& texel);

// A software (reference) device on the window; none, with a test failure, when it cannot be made.
Ref<IDirect3DDevice8> CreateRefDevice(IDirect3D8* d3d, HWND window);

// The software device on a fake window of width x height (the back buffer takes the client size).
class DeviceTest : public ::testing::Test {
protected:
    explicit DeviceTest(int width = 64, int height = 64);
    void SetUp() override;
    // Clear (target and depth) to clearColor, BeginScene, draw, EndScene, Present of the whole buffer.
    void Frame(D3DCOLOR clearColor, const std::function<void()>& draw);
    // A texture of w x h texels given row by row (0xAARRGGBB), one level.
    Ref<IDirect3DTexture8> MakeTexture(int w, int h, const std::vector<uint32_t>& texels,
                                       D3DFORMAT format = D3DFMT_A8R8G8B8);
    uint32_t Pixel(int x, int y) const { return window_.Pixel(x, y); }

    FakeWindow window_;
    Ref<IDirect3D8> d3d_;
    Ref<IDirect3DDevice8> device_;
};

// Screen-space vertices.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Two triangles covering the screen rectangle (x0, y0)-(x1, y1), clockwise on screen, uv 0..1.
void DrawScreenRect(IDirect3DDevice8* device, float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0);

// Each channel of actual within tolerance of expected.
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 3);

std::string Hex(uint32_t color);

}  // namespace d3d8test
