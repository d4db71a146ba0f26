/*
 * Tests D3DXCreateTextureFromFileA and D3DXCreateTextureFromResourceA. A 16 x 16 picture of four
 * coloured quadrants is encoded as BMP at four bit counts, as DXT5 and 32-bit DDS, as PNG and as
 * JPEG. Each encoding is loaded, drawn by DrawBlended over a dark blue background, and compared at
 * each quadrant's centre with the colour Blended predicts. Further tests check generated and
 * stored mip levels, lookup by Windows-style names and by content, and resources by name or id.
 * They also check that failures leave the output pointer unchanged.
 */
#include "D3d8Fixture.h"
#include "tests/TestImages.h"
#include "d3dx8.h"

#include "BmpFile.h"
#include "Resources.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace d3d8test;
using namespace testimages;

namespace {

// 16 x 16 in four 8 x 8 quadrants: red (top left), green at half alpha (top right), blue (bottom left) and white
// with alpha 0 (bottom right). Kinds without alpha show all four opaque.
struct Quadrant {
    // x and y are the quadrant's column and row, each 0 or 1.
    int x, y;
    uint8_t r, g, b, a;
};
constexpr Quadrant Quadrants[4] = {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 255, 0, 128}, {0, 1, 0, 0, 255, 255},
                                   {1, 1, 255, 255, 255, 0}};

// Pixel (x, y) of the 16 x 16 picture picks index (y/8)*2 + x/8; for example, (12, 3) gives 1, the
// green quadrant.
const Quadrant& QuadrantAt(int x, int y) { return Quadrants[(y / 8) * 2 + x / 8]; }

// Rows run from the top, with 4 bytes per pixel in R, G, B, A order: 1024 bytes in all.
Bytes Rgba16()
{
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Quadrant& q = QuadrantAt(x, y);
            pixels.insert(pixels.end(), {q.r, q.g, q.b, q.a});
        }
    return pixels;
}

Bytes Rgb16()
{
    Bytes rgb;
    const Bytes rgba = Rgba16();
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// The picture as a BMP of the given bit count (the 32-bit file stores the alpha bytes, which must be ignored).
Bytes Bmp16(int bits, bool topDown)
{
    fixture::BmpImage image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Quadrant& q = QuadrantAt(x, y);
            image.At(x, y) = {q.r, q.g, q.b, q.a};
        }
    fixture::BmpOptions options;
    options.bits = bits;
    options.topDown = topDown;
    return fixture::BmpBytes(image, options);
}

// A 4 x 4 grid of solid 4 x 4 blocks in row order, each coloured from its top-left pixel; block
// (2, 0) reads pixel (8, 0) and so is green.
Bytes Dxt5Of16()
{
    Bytes data;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const Quadrant& q = QuadrantAt(bx * 4, by * 4);
            const Bytes block = Dxt5Solid(q.r, q.g, q.b, q.a);
            data.insert(data.end(), block.begin(), block.end());
        }
    return DdsBytes(16, 16, 1, "DXT5", 0, nullptr, data);
}

Bytes ArgbDdsOf16()
{
    // These are A8R8G8B8 masks. Pixels are written B, G, R, A so that a little-endian 32-bit read
    // gives 0xAARRGGBB.
    const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    Bytes data;
    const Bytes rgba = Rgba16();
    for (size_t i = 0; i < rgba.size(); i += 4) data.insert(data.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    return DdsBytes(16, 16, 1, nullptr, 32, masks, data);
}

class TextureTest : public DeviceTest {
protected:
    // Draws the texture over the whole 64 x 64 buffer, blended by its alpha over a dark blue background.
    void DrawBlended(IDirect3DTexture8* texture)
    {
        Frame(Background, [&] {
            device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
            DrawScreenRect(device_.p, 0, 0, 64, 64, 0xFFFFFFFF);
            // The texture is unset after the draw so the device no longer holds it once the frame
            // ends.
            device_->SetTexture(0, nullptr);
        });
    }

    // Rounded source-alpha blend per channel over the background 0x000040. For the green quadrant
    // (a = 128), g = (255*128 + 127)/255 = 128 and b = (64*127 + 127)/255 = 32, giving 0xFF008020.
    // Alpha 0 leaves the background, and without alpha a = 255 shows the texel unchanged.
    static uint32_t Blended(const Quadrant& q, bool alpha)
    {
        const int a = alpha ? q.a : 255;
        auto mix = [&](int texel, int back) { return uint32_t((texel * a + back * (255 - a) + 127) / 255); };
        return 0xFF000000u | mix(q.r, 0x00) << 16 | mix(q.g, 0x00) << 8 | mix(q.b, 0x40);
    }

    static constexpr D3DCOLOR Background = 0xFF000040;
    fixture::TempFolder folder_;
};

TEST_F(TextureTest, EveryImageKindKeepsItsTexelsAlphaAndOrientation)
{
    const struct {
        const char* file;
        Bytes bytes;
        bool alpha;
        // Alpha is expected from DXT5, ARGB DDS and PNG only; the lossy JPEG gets a wider
        // tolerance of 12.
        int tolerance;
    } kinds[] = {
        {"bmp4.bmp", Bmp16(4, false), false, 3},  {"bmp8.bmp", Bmp16(8, true), false, 3},
        {"bmp24.bmp", Bmp16(24, true), false, 3}, {"bmp32.bmp", Bmp16(32, false), false, 3},
        {"dxt5.dds", Dxt5Of16(), true, 3},        {"argb.dds", ArgbDdsOf16(), true, 3},
        {"rgba.png", PngBytes(16, 16, Rgba16(), 4), true, 3}, {"rgb.jpg", JpegBytes(16, 16, Rgb16()), false, 12},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = folder_.Write(kind.file, kind.bytes);
        Ref<IDirect3DTexture8> texture;
        ASSERT_EQ(D3DXCreateTextureFromFileA(device_.p, path.c_str(), texture.Out()), D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), 5u);  // 16, 8, 4, 2, 1
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        // Kinds with alpha load as A8R8G8B8, the rest as X8R8G8B8.
        EXPECT_EQ(desc.Format, kind.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        EXPECT_EQ(desc.Width, 16u);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

        DrawBlended(texture.p);
        for (const Quadrant& q : Quadrants) {
            // Quadrant centres on the 64 x 64 target lie at 16 or 48 on each axis.
            const int x = q.x * 32 + 16, y = q.y * 32 + 16;
            EXPECT_TRUE(ColorNear(Pixel(x, y), Blended(q, kind.alpha), kind.tolerance)) << "at " << x << "," << y;
        }
    }
}

TEST_F(TextureTest, MissingLevelsAreBoxFilteredAndADdsKeepsItsOwn)
{
    // A 2 x 2 picture has two levels. Its 1 x 1 level averages each channel over two 255s and two
    // 0s, giving 127.5, which reads back as 0x80.
    fixture::BmpImage image(2, 2);
    image.At(0, 0) = {255, 0, 0}, image.At(1, 0) = {0, 255, 0}, image.At(0, 1) = {0, 0, 255};
    image.At(1, 1) = {255, 255, 255};
    Ref<IDirect3DTexture8> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_.p, fixture::WriteBmp(folder_, "four.bmp", image).c_str(),
                                         texture.Out()),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 2u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(Hex(*static_cast<uint32_t*>(locked.pBits) & 0xFFFFFF), Hex(0x808080));
    texture->UnlockRect(1);

    // A 4 x 4 DDS with three levels of its own: red, green, blue; the levels are the file's, not averages.
    const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    Bytes data;
    // Bytes go B, G, R, X per texel, so {0, 0, 255, 0} is red; 16, 4 and 1 texels fill the 4 x 4,
    // 2 x 2 and 1 x 1 levels.
    for (int i = 0; i < 16; ++i) data.insert(data.end(), {0, 0, 255, 0});
    for (int i = 0; i < 4; ++i) data.insert(data.end(), {0, 255, 0, 0});
    data.insert(data.end(), {255, 0, 0, 0});
    const std::string dds = folder_.Write("levels.dds", DdsBytes(4, 4, 3, nullptr, 32, masks, data));
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_.p, dds.c_str(), texture.Out()), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    for (UINT level : {1u, 2u}) {
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(Hex(*static_cast<uint32_t*>(locked.pBits) & 0xFFFFFF), Hex(level == 1 ? 0x00FF00 : 0x0000FF));
        texture->UnlockRect(level);
    }
}

TEST_F(TextureTest, FilesAreFoundByWindowsStyleNamesAndKnownByTheirContent)
{
    // A PNG named .bmp, in a folder named in another case, asked for with a backslash.
    folder_.Write("Maps/Wall.bmp", PngBytes(16, 16, Rgba16(), 4));
    fixture::CurrentFolder inside(folder_.Path());
    Ref<IDirect3DTexture8> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_.p, "maps\\WALL.BMP", texture.Out()), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    // A real BMP would load as X8R8G8B8, so A8R8G8B8 shows the content was read as PNG despite the
    // name.
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
}

TEST_F(TextureTest, BadFilesFailAndLeaveTheOutputAlone)
{
    const Bytes bmp = Bmp16(24, false);
    Bytes huge = bmp;
    huge[18] = 0xA0, huge[19] = 0x86, huge[20] = 0x01;  // 100000 pixels wide
    const struct {
        const char* what;
        // Each path is made by a lambda, so its file is written only when its case runs.
        std::function<std::string()> path;
    } cases[] = {
        {"missing", [&] { return folder_.File("missing.bmp"); }},
        {"empty", [&] { return folder_.Write("empty.bmp", Bytes{}); }},
        {"truncated", [&] { return folder_.Write("cut.bmp", Bytes(bmp.begin(), bmp.begin() + 200)); }},
        {"huge", [&] { return folder_.Write("huge.bmp", huge); }},
        {"unknown kind", [&] { return folder_.Write("picture.gif", std::string("GIF89a\x01\x00\x01\x00", 10)); }},
        {"a folder", [&] { return folder_.Path().string(); }},
    };
    // The sentinel is only compared, never used.
    IDirect3DTexture8* const sentinel = reinterpret_cast<IDirect3DTexture8*>(0x1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IDirect3DTexture8* texture = sentinel;
        EXPECT_EQ(D3DXCreateTextureFromFileA(device_.p, c.path().c_str(), &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, sentinel);
    }
    IDirect3DTexture8* texture = sentinel;
    // A null device and a null file name are invalid calls, distinct from bad data, and they too
    // leave the output alone.
    EXPECT_EQ(D3DXCreateTextureFromFileA(nullptr, "x.bmp", &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(device_.p, nullptr, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, sentinel);
}

TEST_F(TextureTest, BitmapResourcesByNameOrId)
{
    // tests/data/overlay.bmp, embedded by the build as IDB_TEST_OVERLAY and as id 130: 11 x 10, 4 bits, a grey
    // frame around white, red from the top-left inner corner down the diagonal, blue at the bottom-right inner corner.
    for (LPCSTR name : std::initializer_list<LPCSTR>{"idb_test_overlay", MAKEINTRESOURCEA(130)}) {
        Ref<IDirect3DTexture8> texture;
        ASSERT_EQ(D3DXCreateTextureFromResourceA(device_.p, nullptr, name, texture.Out()), D3D_OK);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, 11u);
        EXPECT_EQ(desc.Height, 10u);
        EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
        // The levels are 11 x 10, 5 x 5, 2 x 2 and 1 x 1, each size halving and rounding down.
        EXPECT_EQ(texture->GetLevelCount(), 4u);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto texel = [&](int x, int y) {
            // Pitch is in bytes, so dividing by 4 gives texels per row. Alpha is forced on because
            // the X8 byte carries no value.
            return Hex(static_cast<uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] | 0xFF000000);
        };
        EXPECT_EQ(texel(0, 0), Hex(0xFF808080));
        EXPECT_EQ(texel(1, 1), Hex(0xFFFF0000));
        EXPECT_EQ(texel(2, 1), Hex(0xFFFFFFFF));
        // (9, 8) is the bottom-right inner corner, one step inside the frame from (10, 9).
        EXPECT_EQ(texel(9, 8), Hex(0xFF0000FF));
        texture->UnlockRect(0);
    }
    IDirect3DTexture8* const sentinel = reinterpret_cast<IDirect3DTexture8*>(0x1234);
    IDirect3DTexture8* texture = sentinel;
    // An unknown resource name counts as invalid data.
    EXPECT_EQ(D3DXCreateTextureFromResourceA(device_.p, nullptr, "IDB_MISSING", &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, sentinel);
}

}  // namespace
