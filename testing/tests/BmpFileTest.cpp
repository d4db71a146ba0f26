// The BMP writer checked against an independent decoder (ImageMagick's convert, whose path the build passes in).

#include "BmpFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace fixture;

namespace {

// The file's pixels as ImageMagick reads them: RGBA, top row first.
std::vector<Rgba> Decode(const TempFolder& folder, const std::string& bmpPath)
{
    const std::string raw = folder.File("decoded.rgba");
    const std::string command = std::string("'") + TSL_IMAGEMAGICK_CONVERT + "' '" + bmpPath + "' -depth 8 'rgba:" +
                                raw + "'";
    if (std::system(command.c_str()) != 0) return {};
    const std::vector<uint8_t> bytes = ReadBytes(raw);
    std::vector<Rgba> pixels;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 200, 0, 128}, kBlue{0, 0, 255, 0}, kWhite{255, 255, 255, 255};

// 5 x 3: odd width, so every depth needs row padding; no two rows alike, so the row order shows.
BmpImage Sample(int colours)
{
    const Rgba all[] = {kRed, kGreen, kBlue, kWhite};
    BmpImage image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.At(x, y) = all[(x + 2 * y) % colours];
    return image;
}

Rgba Opaque(Rgba c)
{
    c.a = 255;
    return c;
}

}  // namespace

TEST(BmpFile, EveryDepthAndRowOrderDecodesToTheImage)
{
    TempFolder folder;
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " bits, top-down" : " bits, bottom-up"));
            const BmpImage image = Sample(bits == 1 ? 2 : 4);
            const std::string path = WriteBmp(folder, "image.bmp", image, {bits, topDown, {}});
            std::vector<Rgba> expected = image.pixels;
            if (bits != 32)
                for (Rgba& p : expected) p = Opaque(p);           // only 32 bits store alpha
            EXPECT_EQ(Decode(folder, path), expected);
        }
    }
}

TEST(BmpFile, WritesTheGivenPaletteAndHeaderFields)
{
    TempFolder folder;
    BmpImage image(3, 2, kWhite);
    image.At(1, 0) = kBlue;
    const std::vector<Rgba> palette = {kRed, kWhite, kGreen, kBlue};   // red and green unused
    const std::string path = WriteBmp(folder, "pal.bmp", image, {4, false, palette});
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 14u + 40 + 4 * 4 + 2 * 4);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[10], 14 + 40 + 16);                               // pixel data offset
    EXPECT_EQ(bytes[28], 4);                                          // bits per pixel
    EXPECT_EQ(bytes[46], 4);                                          // colours used
    EXPECT_EQ(bytes[54 + 3 * 4 + 0], 255);                            // entry 3 (blue) stored blue first
    EXPECT_EQ(bytes[54 + 16 + 4], 0x13);                              // top row, last stored: white, blue
    EXPECT_EQ(bytes[54 + 16 + 5], 0x10);                              // white, then padding
    std::vector<Rgba> expected = image.pixels;
    for (Rgba& p : expected) p = Opaque(p);
    EXPECT_EQ(Decode(folder, path), expected);
}

TEST(BmpFile, RefusesWhatItCannotWrite)
{
    EXPECT_THROW(BmpBytes(Sample(4), {1, false, {}}), std::invalid_argument);        // 4 colours in 1 bit
    EXPECT_THROW(BmpBytes(Sample(4), {8, false, {kRed}}), std::invalid_argument);    // colour not in the palette
    EXPECT_THROW(BmpBytes(Sample(2), {16, false, {}}), std::invalid_argument);
}
