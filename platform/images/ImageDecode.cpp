// Image files by their first bytes, and mip chains.

#include "Image.h"

#include <algorithm>
#include <cstring>

namespace images {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, const char* magic, size_t length)
{
    // The length test comes first, so a short or empty file matches no signature and memcmp reads
    // nothing past its end.
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// Level of w x h box-filtered from source: each target pixel averages the source pixels its area covers.
Image Reduce(const Image& source, uint32_t width, uint32_t height)
{
    Image target;
    target.width = width;
    target.height = height;
    target.rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // Target row y covers source rows y * sh / h up to (y + 1) * sh / h, taking at least one
        // and computing in 64 bits. Going from 4 x 2 to 2 x 1 averages each 2 x 2 block.
        const uint32_t y0 = uint32_t(uint64_t(y) * source.height / height);
        const uint32_t y1 = std::max(y0 + 1, uint32_t(uint64_t(y + 1) * source.height / height));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = uint32_t(uint64_t(x) * source.width / width);
            const uint32_t x1 = std::max(x0 + 1, uint32_t(uint64_t(x + 1) * source.width / width));
            uint32_t sum[4] = {};
            for (uint32_t sy = y0; sy < y1; ++sy)
                for (uint32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += source.Pixel(sx, sy)[c];
            const uint32_t count = (y1 - y0) * (x1 - x0);
            // Adding half the count rounds to the nearest value: alphas 255 and 0 give (255 + 1) /
            // 2 = 128, and reds 30, 60 and 90 give 60.
            for (int c = 0; c < 4; ++c) target.Pixel(x, y)[c] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return target;
}

}  // namespace

std::string DecodeImageFile(std::span<const uint8_t> bytes, DecodedImage& out)
{
    if (StartsWith(bytes, "BM", 2)) return DecodeBmp(bytes, out);
    if (StartsWith(bytes, "DDS ", 4)) return DecodeDds(bytes, out);
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return DecodePng(bytes, out);
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return DecodeJpeg(bytes, out);
    return "not an image file of a known kind (BMP, DDS, PNG, JPEG)";
}

uint32_t FullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    // Counts halvings of the longer side: 11 x 10 gives 11, 5, 2 and 1, four levels.
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

void CompleteMipChain(std::vector<Image>& levels)
{
    // Each new level is reduced from the last one present, while sizes come from level 0 through
    // MipSide. A chain that is already full gets nothing, and an empty one stays empty.
    if (levels.empty()) return;
    const uint32_t width = levels.front().width, height = levels.front().height;
    for (uint32_t level = uint32_t(levels.size()); level < FullMipCount(width, height); ++level)
        levels.push_back(Reduce(levels.back(), MipSide(width, level), MipSide(height, level)));
}

}  // namespace images
