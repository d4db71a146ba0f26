#pragma once
// BMP images for tests: 1, 4 and 8 bits with a palette, 24 and 32 bits, rows bottom-up (the usual order) or
// top-down, written from RGBA pixels. The file is BITMAPFILEHEADER (14 bytes) + BITMAPINFOHEADER (40 bytes,
// BI_RGB), the palette (4 bytes per entry: blue, green, red, 0), then the rows, each padded to 4 bytes.

#include "TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct BmpImage {
    BmpImage(int width, int height, Rgba fill = {});
    Rgba& At(int x, int y) { return pixels.at(static_cast<size_t>(y) * width + x); }   // y = 0 is the top row
    const Rgba& At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
    int width, height;
    std::vector<Rgba> pixels;       // row-major, top row first
};

struct BmpOptions {
    int bits = 24;                  // 1, 4, 8 (palette), 24 (blue, green, red) or 32 (blue, green, red, alpha)
    bool topDown = false;           // true: negative height, first stored row is the top one
    // Palette of a 1, 4 or 8 bit image; empty: the image's distinct colours in order of first appearance.
    // Every pixel's red, green and blue must be in it (alpha is not stored). Its size is written as the colour count.
    std::vector<Rgba> palette;
};

// Throws std::invalid_argument for a bit depth not listed, a palette larger than the depth holds, or a pixel whose
// colour is not in the palette.
std::vector<uint8_t> BmpBytes(const BmpImage& image, const BmpOptions& options = {});
std::string WriteBmp(const TempFolder& folder, const std::string& relative, const BmpImage& image,
                     const BmpOptions& options = {});

// A width x height image of 2 x 2 pixel squares alternating between a and b, a at the top left.
BmpImage CheckerImage(int width, int height, Rgba a, Rgba b);

}  // namespace fixture
