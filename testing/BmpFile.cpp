/*
 * Turns a BmpImage of RGBA pixels into the bytes of a BMP file and writes them through a
 * TempFolder. BmpBytes checks the depth and gets a palette from PaletteOf for depths of 8 bits or
 * less. It builds each stored row with Row, which looks up palette indices with IndexOf, then
 * writes the two headers with Put16 and Put32, the palette and the rows. CheckerImage makes a
 * patterned input image.
 */
#include "BmpFile.h"

#include <algorithm>
#include <stdexcept>

namespace fixture {

namespace {

// Little-endian, low byte first: 0x0102 gives bytes 02, 01.
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Alpha is left out because palette entries store none, so pixels differing only in alpha share
// one index.
bool SameColour(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::vector<Rgba> PaletteOf(const BmpImage& image, const BmpOptions& options)
{
    // 24 and 32 bit images get no palette even if options.palette is set, so the colour count and
    // the palette part of the pixel offset are zero.
    if (options.bits > 8) return {};
    std::vector<Rgba> palette = options.palette;
    if (palette.empty()) {
        // Distinct colours are collected in order of first appearance: pixels red, blue, red,
        // green give the palette red, blue, green.
        for (const Rgba& p : image.pixels) {
            auto same = [&](const Rgba& q) { return SameColour(p, q); };
            if (std::none_of(palette.begin(), palette.end(), same)) palette.push_back(p);
        }
    }
    // A 4 bit image holds at most 16 entries, so a 17th colour throws, whether found or given.
    if (palette.size() > (size_t{1} << options.bits))
        throw std::invalid_argument("more colours than " + std::to_string(options.bits) + " bits hold");
    return palette;
}

uint32_t IndexOf(const std::vector<Rgba>& palette, const Rgba& pixel)
{
    // The first matching entry wins, so a duplicate colour in a given palette never gets its later
    // index.
    for (size_t i = 0; i < palette.size(); ++i)
        if (SameColour(palette[i], pixel)) return static_cast<uint32_t>(i);
    throw std::invalid_argument("a pixel's colour is not in the palette");
}

// One stored row: pixels packed high bits first, padded with zeros to a multiple of 4 bytes.
std::vector<uint8_t> Row(const BmpImage& image, int y, int bits, const std::vector<Rgba>& palette)
{
    std::vector<uint8_t> row;
    uint32_t acc = 0;
    int filled = 0;
    for (int x = 0; x < image.width; ++x) {
        const Rgba& p = image.At(x, y);
        if (bits == 24 || bits == 32) {
            row.insert(row.end(), {p.b, p.g, p.r});
            if (bits == 32) row.push_back(p.a);
            continue;
        }
        // Earlier indices move up so the leftmost pixel ends in the high bits: at 4 bits, indices
        // 1 then 2 make byte 0x12.
        acc = acc << bits | IndexOf(palette, p);
        filled += bits;
        if (filled == 8) {
            row.push_back(static_cast<uint8_t>(acc));
            acc = 0;
            filled = 0;
        }
    }
    // A partly filled last byte is shifted to its high end: at 4 bits and width 3, index 3 becomes
    // 0x30, and the 2-byte row pads to 4.
    if (filled > 0) row.push_back(static_cast<uint8_t>(acc << (8 - filled)));
    row.resize((row.size() + 3) / 4 * 4, 0);
    return row;
}

}  // namespace

BmpImage::BmpImage(int width, int height, Rgba fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill)
{
}

std::vector<uint8_t> BmpBytes(const BmpImage& image, const BmpOptions& options)
{
    const int bits = options.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw std::invalid_argument("unsupported bit depth " + std::to_string(bits));
    const std::vector<Rgba> palette = PaletteOf(image, options);

    std::vector<uint8_t> pixels;
    for (int i = 0; i < image.height; ++i) {
        // Bottom-up files store the image's last row first.
        const int y = options.topDown ? i : image.height - 1 - i;
        const std::vector<uint8_t> row = Row(image, y, bits, palette);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    // An 8 bit image with 3 colours gets its pixels at 14 + 40 + 12 = 66.
    const uint32_t pixelOffset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);                                          // two reserved words
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    // A top-down image stores its height negated, as the two's complement bit pattern.
    Put32(out, static_cast<uint32_t>(options.topDown ? -image.height : image.height));
    Put16(out, 1);                                          // planes
    Put16(out, static_cast<uint16_t>(bits));
    Put32(out, 0);                                          // BI_RGB
    Put32(out, static_cast<uint32_t>(pixels.size()));
    Put32(out, 2835);                                       // 72 dpi, both ways
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(palette.size()));      // colours used
    Put32(out, 0);                                          // all important
    for (const Rgba& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::string WriteBmp(const TempFolder& folder, const std::string& relative, const BmpImage& image,
                     const BmpOptions& options)
{
    return folder.Write(relative, BmpBytes(image, options));
}

BmpImage CheckerImage(int width, int height, Rgba a, Rgba b)
{
    BmpImage image(width, height);
    // Halving pairs pixels into 2 x 2 squares: (2, 0) gives 1 + 0, odd, so b; (2, 2) gives 2,
    // even, so a.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.At(x, y) = ((x / 2 + y / 2) % 2 == 0) ? a : b;
    return image;
}

}  // namespace fixture
