/*
 * Sets up each renderer test and supplies the helpers its test files share. SetUp initialises the
 * device on the fake window and fixes the 64 x 64 view and camera that ScreenX and ScreenY assume.
 * Frame wraps a draw in scene begin and end. The other helpers set the light, texture filters and
 * textures on the live device, and build the shared image, mesh file and colours.
 */
#include "RendererFixture.h"

#include <algorithm>

namespace tsldx8test {

void RendererTest::SetUp()
{
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a device that
    // failed to start.
    const int mode = r.TslDx8_Device_Init(window_.Handle());
    ASSERT_TRUE(mode == 0 || mode == 2) << "device mode " << mode;   // hardware, or the software rasteriser
    r.TslDx8_ViewRect_Set(RECT{0, 0, kSize, kSize});
    // Vertical angle 0, horizontal angle 180 and distance 10 put the eye at (0, 0, -10), the
    // camera that ScreenX and ScreenY are computed for.
    ASSERT_TRUE(r.TslDx8_Eye_Set(0, 180, 10));
    ASSERT_TRUE(r.TslDx8_View_Set(2, 0, 0));
}

void RendererTest::Frame(const std::function<void()>& draw, D3DCOLOR clear)
{
    // An ASSERT inside this helper leaves only Frame itself. The caller's test goes on, but the
    // draw is skipped if Begin fails.
    ASSERT_TRUE(r.TslDx8_Scene_Begin(clear));
    draw();
    ASSERT_TRUE(r.TslDx8_Scene_End());
}

void RendererTest::LightFromEye()
{
    r.light.Direction = {-r.eye[0], -r.eye[1], -r.eye[2]};
    ASSERT_EQ(r.device->SetLight(0, &r.light), D3D_OK);
    ASSERT_EQ(r.device->LightEnable(0, TRUE), D3D_OK);
}

void RendererTest::PointFilter()
{
    r.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    r.device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    r.device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
}

void RendererTest::LoadImage(const std::string& name, const fixture::BmpImage& image, TslDx8Texture* slot)
{
    fixture::WriteBmp(folder_, name, image);
    ASSERT_TRUE(r.TslDx8_Texture_Load(folder_.File(name).c_str(), slot));
}

fixture::BmpImage FourColours()
{
    fixture::BmpImage image(2, 2);
    image.At(0, 0) = {255, 0, 0};
    image.At(1, 0) = {0, 255, 0};
    image.At(0, 1) = {0, 0, 255};
    image.At(1, 1) = {255, 255, 255};
    return image;
}

fixture::XFile QuadFile(float size, const fixture::XMaterial& material)
{
    return fixture::XMeshFile(fixture::XQuad(size), material);
}

uint32_t Rgb(float r, float g, float b)
{
    // Each level is clamped to 0..1, then scaled and rounded. For example, Rgb(1, 0, 0.4f) gives
    // 255, 0 and lround(102) = 102, which packs to 0xFFFF0066.
    const auto level = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 0xFF000000u | level(r) << 16 | level(g) << 8 | level(b);
}

}  // namespace tsldx8test
