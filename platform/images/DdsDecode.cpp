// DDS files: uncompressed RGB, RGBA and luminance pixels of 8 to 32 bits described by bit masks, and DXT1, DXT3
// and DXT5 blocks, decoded to RGBA with their alpha; the mip levels the file carries are kept.

#include "Image.h"
#include "MaskedChannel.h"

#include "LittleEndian.h"

#include <algorithm>

namespace images {
namespace {

using plat::LoadLe16;
using plat::LoadLe32;

// The header's 124 bytes follow the four magic bytes, and its pixel format starts 72 bytes into
// the header.
constexpr size_t MagicBytes = 4, HeaderBytes = 124, PixelFormatAt = 72;
constexpr uint32_t FlagMipCount = 0x20000;
constexpr uint32_t PfAlphaPixels = 0x1, PfFourCc = 0x4, PfRgb = 0x40, PfLuminance = 0x20000;
constexpr uint32_t Caps2Cubemap = 0x200, Caps2Volume = 0x200000;

// Packs the first character into the lowest byte, so the code equals LoadLe32 of the same four
// bytes as the file stores them.
constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

enum class Kind { Masks, Dxt1, Dxt3, Dxt5 };

struct Format {
    Kind kind = Kind::Masks;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};  // R, G, B, A; for luminance R holds the grey level
    bool luminance = false;
    bool hasAlpha = false;
};

// Answers why the pixel format is refused, or empty. A four-character code takes precedence over
// the mask flags. Otherwise the RGB or luminance flag must be set, and every mask must fit the
// pixel.
std::string ReadFormat(const uint8_t* pf, Format& format)
{
    const uint32_t flags = LoadLe32(pf + 4);
    if (flags & PfFourCc) {
        const uint32_t code = LoadLe32(pf + 8);
        if (code == FourCc('D', 'X', 'T', '1')) format.kind = Kind::Dxt1;
        else if (code == FourCc('D', 'X', 'T', '3')) format.kind = Kind::Dxt3;
        else if (code == FourCc('D', 'X', 'T', '5')) format.kind = Kind::Dxt5;
        else return "unsupported DDS compression";
        // DXT1 also reports alpha, because its three-colour blocks can hold transparent texels.
        format.hasAlpha = true;
        return {};
    }
    if (!(flags & (PfRgb | PfLuminance))) return "unsupported DDS pixel format";
    format.bitCount = LoadLe32(pf + 12);
    if (format.bitCount != 8 && format.bitCount != 16 && format.bitCount != 24 && format.bitCount != 32)
        return "unsupported DDS bit count " + std::to_string(format.bitCount);
    for (int i = 0; i < 4; ++i) format.masks[i] = LoadLe32(pf + 16 + 4 * i);
    // Without the alpha flag the stored alpha mask is dropped, so DecodeMasks writes 255.
    if (!(flags & PfAlphaPixels)) format.masks[3] = 0;
    format.luminance = !(flags & PfRgb);
    if (format.luminance) format.masks[1] = format.masks[2] = 0;  // unused: the grey level is in R
    format.hasAlpha = format.masks[3] != 0;
    // A mask reaching past the pixel would read bits the file does not hold for that pixel.
    const uint64_t pixelBits = (uint64_t(1) << format.bitCount) - 1;
    for (uint32_t mask : format.masks)
        if (mask & ~pixelBits)
            return "DDS channel masks do not fit its " + std::to_string(format.bitCount) + "-bit pixels";
    if (!(format.masks[0] | format.masks[1] | format.masks[2])) return "DDS pixel format holds no colour bits";
    return {};
}

// Masked pixels are packed with no row padding. Blocks cover 4 x 4 texels, rounded up, so a 6 x 2
// DXT1 level takes 2 x 1 blocks of 8 bytes, 16 bytes in all.
uint64_t LevelBytes(const Format& format, uint32_t width, uint32_t height)
{
    if (format.kind == Kind::Masks) return uint64_t(width) * height * (format.bitCount / 8);
    const uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (format.kind == Kind::Dxt1 ? 8 : 16);
}

void DecodeMasks(const Format& format, const uint8_t* src, Image& image)
{
    const uint32_t bytes = format.bitCount / 8;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x, src += bytes) {
            uint32_t pixel = 0;
            // Assembles the pixel little-endian from its one to four bytes.
            for (uint32_t b = 0; b < bytes; ++b) pixel |= uint32_t(src[b]) << (8 * b);
            uint8_t* p = image.Pixel(x, y);
            if (format.luminance) {
                p[0] = p[1] = p[2] = MaskedChannel(pixel, format.masks[0]);
            } else {
                for (int c = 0; c < 3; ++c) p[c] = MaskedChannel(pixel, format.masks[c]);
            }
            p[3] = format.hasAlpha ? MaskedChannel(pixel, format.masks[3]) : 255;
        }
}

// Widens each field by repeating its top bits, so 0 stays 0 and red 31 gives 248 | 7 = 255.
void Expand565(uint16_t c, uint8_t rgb[3])
{
    const uint32_t r = c >> 11, g = c >> 5 & 63, b = c & 31;
    rgb[0] = uint8_t(r << 3 | r >> 2), rgb[1] = uint8_t(g << 2 | g >> 4), rgb[2] = uint8_t(b << 3 | b >> 2);
}

// The four colours of a colour block (R, G, B, A each); threeColour: DXT1's mode with a transparent fourth colour.
void ColourPalette(const uint8_t* block, bool dxt1, uint8_t colours[4][4])
{
    const uint16_t c0 = LoadLe16(block), c1 = LoadLe16(block + 2);
    Expand565(c0, colours[0]);
    Expand565(c1, colours[1]);
    colours[0][3] = colours[1][3] = colours[2][3] = colours[3][3] = 255;
    // DXT3 and DXT5 always use four colours, while DXT1 does so only when c0 > c1. Colours 2 and 3
    // lie a third and two thirds of the way, rounded: from 255,0,0 to 0,0,255, colour 2 is
    // 170,0,85.
    if (!dxt1 || c0 > c1) {
        for (int i = 0; i < 3; ++i) {
            colours[2][i] = uint8_t((2 * colours[0][i] + colours[1][i] + 1) / 3);
            colours[3][i] = uint8_t((colours[0][i] + 2 * colours[1][i] + 1) / 3);
        }
    } else {
        // In three-colour mode, colour 2 is the rounded midpoint, (255 + 0 + 1) / 2 = 128, and
        // colour 3 is transparent black.
        for (int i = 0; i < 3; ++i) colours[2][i] = uint8_t((colours[0][i] + colours[1][i] + 1) / 2);
        colours[3][0] = colours[3][1] = colours[3][2] = colours[3][3] = 0;
    }
}

// The eight alpha values of a DXT5 alpha block.
void AlphaPalette(const uint8_t* block, uint8_t alphas[8])
{
    const uint32_t a0 = block[0], a1 = block[1];
    alphas[0] = uint8_t(a0), alphas[1] = uint8_t(a1);
    // Six values in sevenths lie between a0 and a1 when a0 > a1; otherwise four values in fifths,
    // plus 0 and 255. For a0 = 255 and a1 = 0, index 2 is (6 * 255 + 3) / 7 = 219.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) alphas[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (uint32_t i = 1; i < 5; ++i) alphas[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
        alphas[6] = 0, alphas[7] = 255;
    }
}

void DecodeBlock(Kind kind, const uint8_t* block, uint8_t texels[16][4])
{
    // DXT3 and DXT5 put 8 bytes of alpha before the 8-byte colour block that DXT1 uses alone.
    const uint8_t* colourBlock = kind == Kind::Dxt1 ? block : block + 8;
    uint8_t colours[4][4];
    ColourPalette(colourBlock, kind == Kind::Dxt1, colours);
    const uint32_t indices = LoadLe32(colourBlock + 4);
    // Each texel takes two bits, with texel 0 in the lowest bits and texels in row order: t = row
    // * 4 + column.
    for (int t = 0; t < 16; ++t) std::copy_n(colours[indices >> (2 * t) & 3], 4, texels[t]);
    if (kind == Kind::Dxt3) {
        for (int t = 0; t < 16; ++t) {
            // Two texels share a byte, the even texel in the low half. Multiplying by 17 spreads
            // 0..15 over 0..255.
            const uint32_t a = block[t / 2] >> (4 * (t % 2)) & 15;
            texels[t][3] = uint8_t(a * 17);
        }
    } else if (kind == Kind::Dxt5) {
        uint8_t alphas[8];
        AlphaPalette(block, alphas);
        uint64_t bits = 0;
        // The six bytes after a0 and a1 hold 48 bits of three-bit indices, texel 0 lowest.
        for (int b = 0; b < 6; ++b) bits |= uint64_t(block[2 + b]) << (8 * b);
        for (int t = 0; t < 16; ++t) texels[t][3] = alphas[bits >> (3 * t) & 7];
    }
}

// src advances for every block, including blocks that reach past the right or bottom edge. Texels
// outside the image are dropped, so a 6-wide level uses only columns 4 and 5 of its second block.
void DecodeBlocks(Kind kind, const uint8_t* src, Image& image)
{
    const size_t blockBytes = kind == Kind::Dxt1 ? 8 : 16;
    for (uint32_t by = 0; by < image.height; by += 4)
        for (uint32_t bx = 0; bx < image.width; bx += 4, src += blockBytes) {
            uint8_t texels[16][4];
            DecodeBlock(kind, src, texels);
            for (uint32_t y = by; y < std::min(by + 4, image.height); ++y)
                for (uint32_t x = bx; x < std::min(bx + 4, image.width); ++x)
                    std::copy_n(texels[(y - by) * 4 + (x - bx)], 4, image.Pixel(x, y));
        }
}

}  // namespace

std::string DecodeDds(std::span<const uint8_t> bytes, DecodedImage& out)
{
    if (bytes.size() < MagicBytes || LoadLe32(bytes.data()) != FourCc('D', 'D', 'S', ' ')) return "not a DDS file";
    if (bytes.size() < MagicBytes + HeaderBytes) return "DDS header is truncated";
    const uint8_t* h = bytes.data() + MagicBytes;
    // The header's own size field must be 124 and its pixel format's size must be 32.
    if (LoadLe32(h) != HeaderBytes || LoadLe32(h + PixelFormatAt) != 32) return "DDS header sizes are wrong";
    if (LoadLe32(h + 108) & (Caps2Cubemap | Caps2Volume)) return "DDS cube and volume textures are not supported";

    Format format;
    if (std::string error = ReadFormat(h + PixelFormatAt, format); !error.empty()) return error;
    const uint32_t height = LoadLe32(h + 8), width = LoadLe32(h + 12);
    if (std::string error = CheckImageSides("DDS image", width, height); !error.empty()) return error;
    // A stored count of 0 counts as one level. A 4 x 4 image allows three levels, so a fourth is
    // refused below.
    uint32_t levels = (LoadLe32(h + 4) & FlagMipCount) ? std::max<uint32_t>(LoadLe32(h + 24), 1) : 1;
    if (levels > FullMipCount(width, height)) return "DDS image has more mip levels than its size allows";

    uint64_t total = 0;
    for (uint32_t level = 0; level < levels; ++level)
        total += LevelBytes(format, MipSide(width, level), MipSide(height, level));
    // Every level is measured before anything is allocated, so the decoders never read past bytes.
    // The subtraction cannot wrap because the header length was checked above.
    if (total > bytes.size() - MagicBytes - HeaderBytes) return "DDS pixels are truncated";

    // The result is built locally, so out stays as it was on every refusal above.
    DecodedImage decoded;
    const uint8_t* src = h + HeaderBytes;
    for (uint32_t level = 0; level < levels; ++level) {
        Image image;
        image.width = MipSide(width, level);
        image.height = MipSide(height, level);
        image.rgba.resize(size_t(image.width) * image.height * 4);
        if (format.kind == Kind::Masks) DecodeMasks(format, src, image);
        else DecodeBlocks(format.kind, src, image);
        // Steps by the same sizes that were summed into total.
        src += LevelBytes(format, image.width, image.height);
        decoded.levels.push_back(std::move(image));
    }
    decoded.hasAlpha = format.hasAlpha;
    out = std::move(decoded);
    return {};
}

}  // namespace images
