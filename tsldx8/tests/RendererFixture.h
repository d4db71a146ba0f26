#pragma once
// A renderer on the offscreen device of a 64 x 64 fake window, and helpers to draw and read pixels.
//
// The default camera looks from (0, 0, -10) at the origin, left-handed, culling counter-clockwise triangles: world
// x runs to the right and y up, and the point (x, y, 0) shows at ScreenX(x), ScreenY(y).

#include "D3d8Fixture.h"
#include "TslDx8Chara.h"

#include "BmpFile.h"
#include "MeshFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tsldx8test {

using d3d8test::ColorNear;

constexpr int kSize = 64;
constexpr D3DCOLOR kClear = 0xFF202020;

// Pixel column and row of the world point (x, y, 0) under the default camera: cot(pi / 8) = 2.4142 at distance 10.
inline int ScreenX(float x) { return static_cast<int>(std::lround(32 + 32 * 2.4142135f * x / 10)); }
inline int ScreenY(float y) { return static_cast<int>(std::lround(32 - 32 * 2.4142135f * y / 10)); }

class RendererTest : public ::testing::Test {
protected:
    RendererTest() : window_(kSize, kSize) {}
    void SetUp() override;

    // Begin (cleared to clear), draw, end and present.
    void Frame(const std::function<void()>& draw, D3DCOLOR clear = kClear);
    uint32_t Pixel(int x, int y) const { return window_.Pixel(x, y); }
    // Hands the head light to the device pointing from the eye to the origin, as the programs' frames do.
    void LightFromEye();
    // Stage-0 filters that show texels as they are.
    void PointFilter();
    // Writes a BMP into the test's folder and loads it into slot.
    void LoadImage(const std::string& name, const fixture::BmpImage& image, TslDx8Texture* slot);

    d3d8test::FakeWindow window_;
    fixture::TempFolder folder_;
    TslDx8Chara r;
};

// 2 x 2 image: red, green on top; blue, white below.
fixture::BmpImage FourColours();
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// An .x file of one size x size quad facing the default camera, all of it in the one material.
fixture::XFile QuadFile(float size, const fixture::XMaterial& material);

// Level of a grey (0.5) material lit by the head light straight on under the view's ambient 0x40: ambient
// (= diffuse) x (0x40 / 255 + 0.2) + diffuse x 0.8.
constexpr float kViewAmbientLight = 64.0f / 255 + 0.2f;
constexpr float kLitGrey = 0.5f * kViewAmbientLight + 0.5f * 0.8f;

// 0xFFRRGGBB of the three channels given as 0..1 levels.
uint32_t Rgb(float r, float g, float b);

}  // namespace tsldx8test
