// BMP files and bitmap resources: 1, 4 and 8 bits through a palette, 24 and 32 bits (plain or with bit masks),
// rows stored bottom-up or top-down. Bitmaps are opaque: a fourth byte per pixel is not alpha.

#include "Image.h"
#include "MaskedChannel.h"

#include "LittleEndian.h"

namespace images {
namespace {

using plat::LoadLe16;
using plat::LoadLe32;
using plat::LoadLe32s;

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;  // the oldest header: 16-bit sizes, three-byte palette entries
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t Uncompressed = 0, BitFields = 3;

// The header sizes of the versions that share the 40-byte layout (and hold the masks from 52 bytes on).
bool IsInfoHeaderSize(uint32_t bytes) { return bytes == 40 || bytes == 52 || bytes == 56 || bytes == 108 || bytes == 124; }

struct DibLayout {
    uint32_t headerBytes = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    uint32_t bitCount = 0;
    uint32_t compression = Uncompressed;
    uint32_t paletteEntries = 0;  // colour table entries; beside true-colour pixels the table is only skipped
    uint32_t paletteEntryBytes = 4;
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    size_t masksBytesAfterHeader = 0;  // masks that follow a 40-byte header
};

std::string ReadLayout(std::span<const uint8_t> dib, DibLayout& layout)
{
    if (dib.size() < 4) return "bitmap header is truncated";
    layout.headerBytes = LoadLe32(dib.data());
    const uint8_t* h = dib.data();
    if (layout.headerBytes == CoreHeaderBytes) {
        if (dib.size() < CoreHeaderBytes) return "bitmap header is truncated";
        layout.width = LoadLe16(h + 4);
        layout.height = LoadLe16(h + 6);
        layout.bitCount = LoadLe16(h + 10);
        layout.paletteEntryBytes = 3;
    } else if (IsInfoHeaderSize(layout.headerBytes)) {
        if (dib.size() < layout.headerBytes) return "bitmap header is truncated";
        layout.width = LoadLe32s(h + 4);
        layout.height = LoadLe32s(h + 8);
        layout.bitCount = LoadLe16(h + 14);
        layout.compression = LoadLe32(h + 16);
        layout.paletteEntries = LoadLe32(h + 32);
        if (layout.compression == BitFields) {
            // Headers of 52 bytes and more hold the masks; after a 40-byte header they follow it.
            const uint8_t* m = h + InfoHeaderBytes;
            if (layout.headerBytes == InfoHeaderBytes) {
                if (dib.size() < InfoHeaderBytes + 12) return "bitmap masks are truncated";
                layout.masksBytesAfterHeader = 12;
            }
            for (int i = 0; i < 3; ++i) layout.masks[i] = LoadLe32(m + 4 * i);
        }
    } else {
        return "unknown bitmap header size " + std::to_string(layout.headerBytes);
    }
    if (LoadLe16(h + (layout.headerBytes == CoreHeaderBytes ? 8 : 12)) != 1) return "bitmap plane count is not 1";
    return {};
}

std::string CheckLayout(DibLayout& layout)
{
    const uint32_t bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return "unsupported bitmap bit count " + std::to_string(bits);
    if (layout.compression == BitFields ? bits != 32 : layout.compression != Uncompressed)
        return "unsupported bitmap compression " + std::to_string(layout.compression);
    const int64_t height = layout.height < 0 ? -layout.height : layout.height;
    if (std::string error = CheckImageSides("bitmap", layout.width, height); !error.empty()) return error;
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        if (layout.paletteEntries == 0) layout.paletteEntries = full;
        if (layout.paletteEntries > full) return "bitmap palette has more entries than its bit count allows";
    }
    for (uint32_t mask : layout.masks)
        if (mask == 0) return "bitmap colour mask is empty";
    return {};
}

// Decodes a packed DIB (header, optional masks, palette, pixels); pixelsAt is where the pixels start in dib,
// or 0 when they follow the palette directly.
std::string DecodePacked(std::span<const uint8_t> dib, size_t pixelsAt, DecodedImage& out)
{
    DibLayout layout;
    if (std::string error = ReadLayout(dib, layout); !error.empty()) return error;
    if (std::string error = CheckLayout(layout); !error.empty()) return error;

    const size_t paletteAt = layout.headerBytes + layout.masksBytesAfterHeader;
    const size_t paletteBytes = size_t(layout.paletteEntries) * layout.paletteEntryBytes;
    if (layout.bitCount <= 8 && paletteAt + paletteBytes > dib.size()) return "bitmap palette is truncated";
    if (pixelsAt == 0) pixelsAt = paletteAt + paletteBytes;
    if (pixelsAt < paletteAt) return "bitmap pixels overlap its header";

    const uint32_t width = uint32_t(layout.width);
    const uint32_t height = uint32_t(layout.height < 0 ? -layout.height : layout.height);
    const uint64_t rowBits = uint64_t(width) * layout.bitCount;
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row needs its pixels, not its padding: some writers leave the padding out.
    const uint64_t needed = stride * (height - 1) + (rowBits + 7) / 8;
    if (pixelsAt > dib.size() || needed > dib.size() - pixelsAt) return "bitmap pixels are truncated";

    const uint8_t* palette = dib.data() + paletteAt;
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t stored = layout.height < 0 ? y : height - 1 - y;
        const uint8_t* row = dib.data() + pixelsAt + stored * stride;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            if (layout.bitCount <= 8) {
                const uint32_t bits = layout.bitCount;
                const uint32_t bitPos = x * bits;
                const uint32_t index = (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                if (index >= layout.paletteEntries) return "bitmap pixel refers past the palette";
                const uint8_t* entry = palette + index * layout.paletteEntryBytes;  // B, G, R
                p[0] = entry[2], p[1] = entry[1], p[2] = entry[0];
            } else if (layout.bitCount == 24) {
                const uint8_t* s = row + x * 3;
                p[0] = s[2], p[1] = s[1], p[2] = s[0];
            } else {
                const uint32_t pixel = LoadLe32(row + x * 4);
                p[0] = MaskedChannel(pixel, layout.masks[0]);
                p[1] = MaskedChannel(pixel, layout.masks[1]);
                p[2] = MaskedChannel(pixel, layout.masks[2]);
            }
            p[3] = 255;
        }
    }
    out.levels.clear();
    out.levels.push_back(std::move(image));
    out.hasAlpha = false;
    return {};
}

}  // namespace

std::string DecodeBmp(std::span<const uint8_t> bytes, DecodedImage& out)
{
    if (bytes.size() < FileHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') return "not a BMP file";
    const uint32_t pixelsAt = LoadLe32(bytes.data() + 10);
    const std::span<const uint8_t> dib = bytes.subspan(FileHeaderBytes);
    // An offset of 0 (some writers) means the pixels follow the palette.
    if (pixelsAt != 0 && pixelsAt < FileHeaderBytes) return "bitmap pixels overlap its header";
    return DecodePacked(dib, pixelsAt == 0 ? 0 : pixelsAt - FileHeaderBytes, out);
}

std::string DecodeDib(std::span<const uint8_t> bytes, DecodedImage& out) { return DecodePacked(bytes, 0, out); }

}  // namespace images
