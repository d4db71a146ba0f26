#include "Image.h"

#include "TestImages.h"
#include "BmpFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace images;
using namespace testimages;

namespace {

using fixture::Rgba;
constexpr Rgba Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255}, Olive{128, 128, 0};

std::vector<uint8_t> Texel(const DecodedImage& image, uint32_t x, uint32_t y, uint32_t level = 0)
{
    const uint8_t* p = image.levels.at(level).Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Opaque(Rgba c) { return {c.r, c.g, c.b, 255}; }

struct Refusal {
    const char* what;
    Bytes bytes;
    const char* error;
};

// decode refuses each file with a message holding its error and leaves the result it was given as it was.
void ExpectRefused(std::string (*decode)(std::span<const uint8_t>, DecodedImage&), const std::vector<Refusal>& cases)
{
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage image;
        image.levels.resize(1);
        image.levels[0].width = 7;
        const std::string error = decode(c.bytes, image);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.levels[0].width, 7u);
    }
}

// A 3 x 2 picture (odd width: rows need padding): top row red, green, blue; bottom row white, olive, red; alpha 0
// everywhere (stored by 32-bit files, and to be ignored). One bit holds only red and white.
fixture::BmpImage Picture(uint32_t bits)
{
    const std::vector<Rgba> colours = bits == 1 ? std::vector<Rgba>{Red, White, Red, White, White, Red}
                                                : std::vector<Rgba>{Red, Green, Blue, White, Olive, Red};
    fixture::BmpImage image(3, 2);
    for (size_t i = 0; i < colours.size(); ++i) image.pixels[i] = {colours[i].r, colours[i].g, colours[i].b, 0};
    return image;
}

// The picture as a BMP; palettes of five colours leave the rest of a 4- or 8-bit palette out.
std::vector<uint8_t> PictureBmp(uint32_t bits, bool topDown)
{
    fixture::BmpOptions options;
    options.bits = int(bits);
    options.topDown = topDown;
    if (bits == 4 || bits == 8) options.palette = {Blue, Red, Green, White, Olive};
    return fixture::BmpBytes(Picture(bits), options);
}

TEST(BmpDecode, EveryBitCountAndRowOrderGivesTheSameOpaquePicture)
{
    for (uint32_t bits : {1u, 4u, 8u, 24u, 32u})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " bits top-down" : " bits bottom-up"));
            DecodedImage image;
            ASSERT_EQ(DecodeBmp(PictureBmp(bits, topDown), image), "");
            ASSERT_EQ(image.levels.size(), 1u);
            ASSERT_EQ(image.levels[0].width, 3u);
            ASSERT_EQ(image.levels[0].height, 2u);
            EXPECT_FALSE(image.hasAlpha);
            const fixture::BmpImage expected = Picture(bits);
            for (uint32_t y = 0; y < 2; ++y)
                for (uint32_t x = 0; x < 3; ++x)
                    EXPECT_EQ(Texel(image, x, y), Opaque(expected.At(int(x), int(y)))) << x << "," << y;
        }
}

TEST(BmpDecode, BitmapResourceWithoutFileHeader)
{
    const std::vector<uint8_t> file = PictureBmp(4, false);
    DecodedImage image;
    ASSERT_EQ(DecodeDib(std::span(file).subspan(14), image), "");
    EXPECT_EQ(Texel(image, 0, 0), Opaque(Red));
    EXPECT_EQ(Texel(image, 1, 1), Opaque(Olive));

    // A 24-bit bitmap may carry a colour table it does not use; without a file header nothing says where its
    // pixels start but the table's declared size.
    std::vector<uint8_t> withTable = PictureBmp(24, false);
    withTable[46] = 2;                                          // colours used
    withTable.insert(withTable.begin() + 54, 8, uint8_t{0x55});  // the two entries
    withTable[10] += 8;                                          // pixel offset
    for (const bool resource : {false, true}) {
        SCOPED_TRACE(resource ? "resource" : "file");
        DecodedImage decoded;
        ASSERT_EQ(resource ? DecodeDib(std::span(withTable).subspan(14), decoded) : DecodeBmp(withTable, decoded), "");
        EXPECT_EQ(Texel(decoded, 0, 0), Opaque(Red));
        EXPECT_EQ(Texel(decoded, 2, 0), Opaque(Blue));
        EXPECT_EQ(Texel(decoded, 1, 1), Opaque(Olive));
    }
}

TEST(BmpDecode, ThirtyTwoBitsWithMasksInTheOrderTheyName)
{
    // 40-byte header, BI_BITFIELDS, masks R 0x000000FF, G 0x0000FF00, B 0x00FF0000 after the header.
    Bytes b = {'B', 'M'};
    PutLe32(b, 0), PutLe32(b, 0), PutLe32(b, 14 + 40 + 12);
    PutLe32(b, 40), PutLe32(b, 1), PutLe32(b, 1), PutLe16(b, 1), PutLe16(b, 32), PutLe32(b, 3);
    for (int i = 0; i < 5; ++i) PutLe32(b, 0);
    PutLe32(b, 0x000000FF), PutLe32(b, 0x0000FF00), PutLe32(b, 0x00FF0000);
    b.insert(b.end(), {0x10, 0x20, 0x30, 0x00});
    DecodedImage image;
    ASSERT_EQ(DecodeBmp(b, image), "");
    EXPECT_EQ(Texel(image, 0, 0), (std::vector<uint8_t>{0x10, 0x20, 0x30, 255}));
}

TEST(BmpDecode, MalformedFilesAreRefusedAndLeaveTheResultAlone)
{
    const Bytes good = PictureBmp(8, false);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        for (uint8_t v : bytes) b.at(at++) = v;
        return b;
    };
    ExpectRefused(DecodeBmp, {
        {"not a bitmap", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a BMP"},
        {"header cut", Bytes(good.begin(), good.begin() + 30), "header is truncated"},
        {"palette cut", Bytes(good.begin(), good.begin() + 60), "palette is truncated"},
        {"pixels cut", Bytes(good.begin(), good.end() - 5), "pixels are truncated"},  // more than the padding
        {"zero width", with(18, {0, 0, 0, 0}), "no pixels"},
        {"huge", with(18, {0xA0, 0x86, 0x01, 0x00}), "larger than"},  // 100000 pixels wide: refused before allocating
        {"16 bits", with(28, {16, 0}), "bit count 16"},
        {"run-length", with(30, {1, 0, 0, 0}), "compression 1"},
        {"index past palette", with(14 + 40 + 5 * 4, {0x07}), "past the palette"},  // first row byte: index 7 of 5
        {"pixel offset past the end", with(10, {0xFF, 0xFF, 0, 0}), "truncated"},
        {"unknown header", with(14, {41, 0, 0, 0}), "header size 41"},
    });
}

// DXT1 block of c0 and c1 (RGB565) whose texels pick colours 0, 1, 2, 3 along each row (or colour 0 everywhere).
Bytes Dxt1Block(uint16_t c0, uint16_t c1, uint8_t rowIndices = 0b11100100)
{
    Bytes b;
    PutLe16(b, c0), PutLe16(b, c1);
    for (int row = 0; row < 4; ++row) b.push_back(rowIndices);
    return b;
}

constexpr uint32_t AlphaFlag = 0x1, LuminanceFlag = 0x20000;

// The file with other pixel format flags.
Bytes WithPixelFlags(Bytes file, uint32_t flags)
{
    for (int i = 0; i < 4; ++i) file.at(4 + 76 + i) = uint8_t(flags >> (8 * i));
    return file;
}

TEST(DdsDecode, UncompressedFormatsByTheirMasks)
{
    const uint32_t argb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const uint32_t xrgb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const uint32_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0};
    const uint32_t argb4444[4] = {0x0F00, 0x00F0, 0x000F, 0xF000};
    const uint32_t l8[4] = {0xFF, 0, 0, 0}, a8l8[4] = {0x00FF, 0, 0, 0xFF00};
    const struct {
        const char* what;
        uint32_t bits;
        const uint32_t* masks;
        Bytes pixel;
        std::vector<uint8_t> rgba;
        bool hasAlpha;
        bool luminance = false;
    } cases[] = {
        {"A8R8G8B8", 32, argb, {0x30, 0x20, 0x10, 0x80}, {0x10, 0x20, 0x30, 0x80}, true},
        {"X8R8G8B8", 32, xrgb, {0x30, 0x20, 0x10, 0x00}, {0x10, 0x20, 0x30, 255}, false},
        {"R8G8B8", 24, xrgb, {0x30, 0x20, 0x10}, {0x10, 0x20, 0x30, 255}, false},
        {"R5G6B5", 16, rgb565, {0x1F, 0xF8}, {255, 0, 255, 255}, false},
        {"A4R4G4B4", 16, argb4444, {0x0F, 0x80}, {0, 0, 255, 0x88}, true},
        {"L8", 8, l8, {0x40}, {0x40, 0x40, 0x40, 255}, false, true},
        {"A8L8", 16, a8l8, {0x40, 0x90}, {0x40, 0x40, 0x40, 0x90}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage image;
        Bytes file = DdsBytes(1, 1, 1, nullptr, c.bits, c.masks, c.pixel);
        if (c.luminance) file = WithPixelFlags(file, LuminanceFlag | (c.hasAlpha ? AlphaFlag : 0));
        ASSERT_EQ(DecodeDds(file, image), "");
        EXPECT_EQ(Texel(image, 0, 0), c.rgba);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    }
}

TEST(DdsDecode, DxtBlocksKeepTheirAlpha)
{
    // DXT1 with c0 > c1: four opaque colours, red to blue.
    DecodedImage image;
    ASSERT_EQ(DecodeDds(DdsBytes(4, 4, 1, "DXT1", 0, nullptr, Dxt1Block(0xF800, 0x001F)), image), "");
    EXPECT_EQ(Texel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(image, 1, 3), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Texel(image, 2, 1), (std::vector<uint8_t>{170, 0, 85, 255}));
    EXPECT_TRUE(image.hasAlpha);

    // DXT1 with c0 <= c1: the fourth colour is transparent black.
    ASSERT_EQ(DecodeDds(DdsBytes(4, 4, 1, "DXT1", 0, nullptr, Dxt1Block(0x001F, 0xF800)), image), "");
    EXPECT_EQ(Texel(image, 2, 0), (std::vector<uint8_t>{128, 0, 128, 255}));
    EXPECT_EQ(Texel(image, 3, 2), (std::vector<uint8_t>{0, 0, 0, 0}));

    // DXT3: explicit four-bit alpha, texel t has alpha t * 17; colour block always in four-colour mode.
    Bytes dxt3;
    for (int i = 0; i < 8; ++i) dxt3.push_back(uint8_t((2 * i) | (2 * i + 1) << 4));
    const Bytes colour = Dxt1Block(0x001F, 0xF800);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    ASSERT_EQ(DecodeDds(DdsBytes(4, 4, 1, "DXT3", 0, nullptr, dxt3), image), "");
    EXPECT_EQ(Texel(image, 3, 0), (std::vector<uint8_t>{170, 0, 85, 51}));
    EXPECT_EQ(Texel(image, 1, 3)[3], 13 * 17);

    // DXT5: alpha 0 = 255, alpha 1 = 0, every texel index 1 except texel 0 (index 0) and texel 1 (index 2).
    Bytes dxt5 = {255, 0};
    uint64_t bits = 0;
    for (int t = 0; t < 16; ++t) bits |= uint64_t(t == 0 ? 0 : t == 1 ? 2 : 1) << (3 * t);
    for (int i = 0; i < 6; ++i) dxt5.push_back(uint8_t(bits >> (8 * i)));
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());
    ASSERT_EQ(DecodeDds(DdsBytes(4, 4, 1, "DXT5", 0, nullptr, dxt5), image), "");
    EXPECT_EQ(Texel(image, 0, 0)[3], 255);
    EXPECT_EQ(Texel(image, 1, 0)[3], 219);  // (6 * 255 + 1 * 0) / 7
    EXPECT_EQ(Texel(image, 2, 2)[3], 0);
}

TEST(DdsDecode, NonMultipleOfFourSizesAndTheFilesMipLevels)
{
    // 6 x 2 with two levels: level 0 takes two blocks, level 1 (3 x 1) one block.
    Bytes data = Dxt1Block(0xF800, 0, 0);
    const Bytes green = Dxt1Block(0x07E0, 0, 0), blue = Dxt1Block(0x001F, 0, 0);
    data.insert(data.end(), green.begin(), green.end());
    data.insert(data.end(), blue.begin(), blue.end());
    DecodedImage image;
    ASSERT_EQ(DecodeDds(DdsBytes(6, 2, 2, "DXT1", 0, nullptr, data), image), "");
    ASSERT_EQ(image.levels.size(), 2u);
    EXPECT_EQ(Texel(image, 3, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(image, 5, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(image.levels[1].width, 3u);
    EXPECT_EQ(image.levels[1].height, 1u);
    EXPECT_EQ(Texel(image, 2, 0, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(DdsDecode, MalformedFilesAreRefused)
{
    const uint32_t argb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    ExpectRefused(DecodeDds, {
        {"header cut", Bytes{'D', 'D', 'S', ' ', 124, 0, 0}, "header is truncated"},
        {"pixels cut", DdsBytes(2, 2, 1, nullptr, 32, argb, Bytes(15)), "truncated"},
        {"block cut", DdsBytes(4, 4, 1, "DXT5", 0, nullptr, Bytes(15)), "truncated"},
        {"levels cut", DdsBytes(4, 4, 3, "DXT1", 0, nullptr, Bytes(16)), "truncated"},
        {"too many levels", DdsBytes(4, 4, 4, "DXT1", 0, nullptr, Bytes(64)), "more mip levels"},
        {"huge", DdsBytes(100000, 100000, 1, "DXT1", 0, nullptr, Bytes(8)), "larger than"},
        {"zero size", DdsBytes(0, 4, 1, "DXT1", 0, nullptr, Bytes(8)), "no pixels"},
        {"other compression", DdsBytes(4, 4, 1, "ATI2", 0, nullptr, Bytes(16)), "compression"},
        {"cube map", DdsBytes(4, 4, 1, "DXT1", 0, nullptr, Bytes(48), 0x200), "cube"},
    });

    // Masks must lie inside the pixel: these would decode to black or to bits of the neighbouring pixel.
    const uint32_t highGrey[4] = {0xFF000000, 0, 0, 0}, wideRed[4] = {0x00FF0000, 0x07E0, 0x001F, 0};
    const uint32_t highAlpha[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, none[4] = {0, 0, 0, 0};
    ExpectRefused(DecodeDds, {
        {"8-bit luminance, mask in the top byte",
         WithPixelFlags(DdsBytes(2, 1, 1, nullptr, 8, highGrey, Bytes(2, 0x7F)), LuminanceFlag),
         "masks do not fit its 8-bit pixels"},
        {"16-bit colour, red beyond 16 bits", DdsBytes(2, 1, 1, nullptr, 16, wideRed, Bytes(4)),
         "masks do not fit its 16-bit pixels"},
        {"24-bit colour, alpha in a fourth byte", DdsBytes(2, 1, 1, nullptr, 24, highAlpha, Bytes(6)),
         "masks do not fit its 24-bit pixels"},
        {"no colour mask", DdsBytes(2, 1, 1, nullptr, 32, none, Bytes(8)), "no colour bits"},
    });
}

TEST(PngDecode, KeepsAlphaAndRowOrder)
{
    // 2 x 2: top row red opaque, green half transparent; bottom row blue transparent, white opaque.
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    DecodedImage image;
    ASSERT_EQ(DecodeImageFile(PngBytes(2, 2, pixels, 4), image), "");
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(Texel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(image, 1, 0), (std::vector<uint8_t>{0, 255, 0, 128}));
    EXPECT_EQ(Texel(image, 0, 1), (std::vector<uint8_t>{0, 0, 255, 0}));

    ASSERT_EQ(DecodeImageFile(PngBytes(2, 1, {10, 200}, 1), image), "");  // grey, no alpha
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(Texel(image, 1, 0), (std::vector<uint8_t>{200, 200, 200, 255}));
}

// A stored sample as an 8-bit texture value: the full range of its bit depth spread over 0..255, 16-bit values v
// rounded from v * 255 / 65535 (never a tie: v / 257 has no half).
uint8_t Texture8(uint32_t v, int bitDepth)
{
    const uint32_t max = (1u << bitDepth) - 1;
    return uint8_t((v * 255 + max / 2) / max);
}

// The RGBA a PNG's stored samples stand for, with its transparency chunk applied; gamma plays no part.
std::vector<uint8_t> ExpectedRgba(const PngSamples& png)
{
    const int channels = PngChannels(png.colourType);
    std::vector<uint8_t> rgba;
    for (size_t p = 0; p < size_t(png.width) * png.height; ++p) {
        const uint16_t* s = &png.samples[p * channels];
        uint8_t r, g, b, a = 255;
        if (png.colourType == 3) {
            r = png.palette[s[0] * 3], g = png.palette[s[0] * 3 + 1], b = png.palette[s[0] * 3 + 2];
            if (s[0] < png.transparency.size()) a = png.transparency[s[0]];
        } else {
            const bool colour = png.colourType == 2 || png.colourType == 6;
            r = Texture8(s[0], png.bitDepth);
            g = colour ? Texture8(s[1], png.bitDepth) : r;
            b = colour ? Texture8(s[2], png.bitDepth) : r;
            if (png.colourType == 4 || png.colourType == 6) a = Texture8(s[channels - 1], png.bitDepth);
            if (!png.transparency.empty()) {
                bool key = true;
                for (int c = 0; c < channels; ++c)
                    key = key && s[c] == uint32_t(png.transparency[2 * c] << 8 | png.transparency[2 * c + 1]);
                if (key) a = 0;
            }
        }
        rgba.insert(rgba.end(), {r, g, b, a});
    }
    return rgba;
}

// A 13 x 11 picture (every interlace pass holds uneven rows) of varied samples; the first sample is 1, which a
// gamma conversion would move. With a key, the first pixel is the transparency chunk's colour and, at 16 bits, the
// second differs from it only in its low byte.
PngSamples VariedPng(int colourType, int bitDepth, bool interlaced, uint32_t gamma, bool key)
{
    PngSamples png;
    png.width = 13, png.height = 11;
    png.colourType = colourType, png.bitDepth = bitDepth, png.interlaced = interlaced, png.gamma = gamma;
    const int channels = PngChannels(colourType);
    const uint32_t entries = colourType == 3 ? std::min(1u << bitDepth, 200u) : 0;
    const uint32_t limit = colourType == 3 ? entries : 1u << bitDepth;
    uint32_t seed = 12345;
    png.samples.resize(size_t(png.width) * png.height * channels);
    for (uint16_t& v : png.samples) {
        seed = seed * 1103515245 + 12345;
        v = uint16_t((seed >> 8) % limit);
    }
    png.samples[0] = 1;
    for (uint32_t i = 0; i < entries * 3; ++i) png.palette.push_back(uint8_t(i * 37 + 5));
    if (key && colourType == 3) {
        png.transparency = {0, 128, 255};   // entries 0 to 2 (0 and 1 of two); the others stay opaque
        png.transparency.resize(std::min<size_t>(3, entries));
    } else if (key) {
        for (int c = 0; c < channels; ++c)
            png.transparency.insert(png.transparency.end(), {uint8_t(png.samples[c] >> 8), uint8_t(png.samples[c])});
        if (bitDepth == 16) png.samples[channels] = png.samples[0] ^ 1;
    }
    return png;
}

TEST(PngDecode, EveryLayoutGivesItsStoredSamples)
{
    const struct {
        int colourType;
        std::vector<int> depths;
        bool keyAllowed;
    } layouts[] = {{0, {1, 2, 4, 8, 16}, true}, {2, {8, 16}, true}, {3, {1, 2, 4, 8}, true},
                   {4, {8, 16}, false}, {6, {8, 16}, false}};
    for (const auto& layout : layouts)
        for (int depth : layout.depths)
            for (bool interlaced : {false, true})
                for (uint32_t gamma : {0u, 45455u, 100000u})
                    for (bool key : {false, true}) {
                        if (key && !layout.keyAllowed) continue;
                        SCOPED_TRACE("colour type " + std::to_string(layout.colourType) + ", " +
                                     std::to_string(depth) + " bits" + (interlaced ? ", interlaced" : "") +
                                     ", gamma " + std::to_string(gamma) + (key ? ", transparency chunk" : ""));
                        const PngSamples png = VariedPng(layout.colourType, depth, interlaced, gamma, key);
                        DecodedImage image;
                        ASSERT_EQ(DecodePng(PngFile(png), image), "");
                        ASSERT_EQ(image.levels.size(), 1u);
                        ASSERT_EQ(image.levels[0].width, png.width);
                        ASSERT_EQ(image.levels[0].height, png.height);
                        EXPECT_EQ(image.levels[0].rgba, ExpectedRgba(png));
                        EXPECT_EQ(image.hasAlpha, key || layout.colourType == 4 || layout.colourType == 6);
                    }
}

TEST(PngDecode, EverySixteenBitValueRoundsToTheNearestByte)
{
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        PngSamples png;
        png.width = png.height = 256;
        png.bitDepth = 16, png.interlaced = interlaced;
        for (uint32_t v = 0; v < 65536; ++v) png.samples.push_back(uint16_t(v));
        DecodedImage image;
        ASSERT_EQ(DecodePng(PngFile(png), image), "");
        size_t wrong = 0;
        for (uint32_t v = 0; v < 65536; ++v) {
            const uint8_t* p = image.levels.at(0).Pixel(v % 256, v / 256);
            const uint8_t want = Texture8(v, 16);
            if (p[0] != want || p[1] != want || p[2] != want || p[3] != 255) {
                if (wrong++ < 5) ADD_FAILURE() << "value " << v << " gives " << int(p[0]) << ", not " << int(want);
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(JpegDecode, OpaqueColoursInPlace)
{
    // 16 x 16: left half red, right half blue (JPEG is lossy: compare away from the edge, with a tolerance).
    Bytes rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rgb[(y * 16 + x) * 3 + (x < 8 ? 0 : 2)] = 255;
    DecodedImage image;
    ASSERT_EQ(DecodeImageFile(JpegBytes(16, 16, rgb), image), "");
    EXPECT_FALSE(image.hasAlpha);
    const std::vector<uint8_t> left = Texel(image, 2, 8), right = Texel(image, 13, 8);
    EXPECT_NEAR(left[0], 255, 8);
    EXPECT_NEAR(left[2], 0, 8);
    EXPECT_EQ(left[3], 255);
    EXPECT_NEAR(right[0], 0, 8);
    EXPECT_NEAR(right[2], 255, 8);
    EXPECT_EQ(right[3], 255);

    // Without its end marker the file still holds every row: the same picture.
    const Bytes whole = JpegBytes(16, 16, rgb);
    DecodedImage unterminated;
    ASSERT_EQ(DecodeImageFile(Bytes(whole.begin(), whole.end() - 2), unterminated), "");
    EXPECT_EQ(unterminated.levels.at(0).rgba, image.levels.at(0).rgba);

    // The same coefficients sent in several scans give the same pixels.
    DecodedImage progressive;
    ASSERT_EQ(DecodeImageFile(JpegBytes(16, 16, rgb, true), progressive), "");
    EXPECT_EQ(progressive.levels.at(0).rgba, image.levels.at(0).rgba);
}

TEST(ImageDecode, DamagedOrUnknownFilesAreRefused)
{
    const Bytes png = PngBytes(2, 1, {10, 200}, 1);
    Bytes rgb(16 * 16 * 3, 100);
    const Bytes jpeg = JpegBytes(16, 16, rgb);
    const Bytes progressive = JpegBytes(16, 16, rgb, true);
    size_t lastScan = progressive.size() - 2;
    while (!(progressive.at(lastScan) == 0xFF && progressive.at(lastScan + 1) == 0xDA)) --lastScan;
    ExpectRefused(DecodeImageFile, {
        {"PNG cut", Bytes(png.begin(), png.begin() + png.size() / 2), "PNG file is unreadable"},
        {"JPEG cut", Bytes(jpeg.begin(), jpeg.begin() + 40), "JPEG file is unreadable"},
        // libjpeg would fill the lost rows with grey and call it a picture.
        {"JPEG cut in its pixels", Bytes(jpeg.begin(), jpeg.end() - 4), "JPEG file is unreadable: Corrupt JPEG data"},
        // Every scan before the last is whole: libjpeg would give the picture without its finest detail.
        {"progressive JPEG cut between scans", Bytes(progressive.begin(), progressive.begin() + lastScan),
         "JPEG file is unreadable: Premature end"},
        {"empty", Bytes{}, "not an image file"},
        {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not an image file"},
    });
}

TEST(MipChain, FullChainsAreBoxFilteredDownToOnePixel)
{
    EXPECT_EQ(FullMipCount(1, 1), 1u);
    EXPECT_EQ(FullMipCount(256, 256), 9u);
    EXPECT_EQ(FullMipCount(11, 10), 4u);  // 11x10, 5x5, 2x2, 1x1
    EXPECT_EQ(FullMipCount(1, 8), 4u);

    // 4 x 2: left 2 x 2 block black, right block white with alpha 0.
    Image top;
    top.width = 4, top.height = 2;
    top.rgba = {0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0,
                0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0};
    std::vector<Image> levels{top};
    CompleteMipChain(levels);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1].width, 2u);
    EXPECT_EQ(levels[1].height, 1u);
    EXPECT_EQ(levels[1].rgba, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 0}));
    EXPECT_EQ(levels[2].rgba, (std::vector<uint8_t>{128, 128, 128, 128}));

    // An odd side: 3 x 1 becomes 1 x 1 averaging all three.
    Image odd;
    odd.width = 3, odd.height = 1;
    odd.rgba = {30, 0, 0, 255, 60, 0, 0, 255, 90, 0, 0, 255};
    levels = {odd};
    CompleteMipChain(levels);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].rgba, (std::vector<uint8_t>{60, 0, 0, 255}));
}

}  // namespace
