#pragma once
// Image files (BMP, DDS, PNG, JPEG) decoded to RGBA pictures, and mip chains. Every reader checks the sizes a file
// declares against the bytes it holds and against the limits below before it allocates anything.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace images {

// Largest width or height an image may declare; larger images are refused before anything is allocated.
constexpr uint32_t MaxImageSide = 8192;
// Why an image of width x height is refused, or empty when it has pixels and no side beyond MaxImageSide; kind names
// the image in the message ("bitmap", "PNG image").
inline std::string CheckImageSides(const char* kind, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0) return std::string(kind) + " has no pixels";
    if (width > MaxImageSide || height > MaxImageSide)
        return std::string(kind) + " is larger than " + std::to_string(MaxImageSide) + " pixels a side";
    return {};
}
// Largest image file read into memory.
constexpr uint64_t MaxAssetFileBytes = 256ull << 20;

// One picture: rows from top to bottom, four bytes R, G, B, A per pixel, no padding.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* Pixel(uint32_t x, uint32_t y) { return rgba.data() + (size_t(y) * width + x) * 4; }
    const uint8_t* Pixel(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// What an image file decodes to: level 0 and, where the file carries them (DDS), its smaller mip levels.
// hasAlpha is set when the format stores alpha; otherwise every alpha byte is 255.
struct DecodedImage {
    std::vector<Image> levels;
    bool hasAlpha = false;
};

// Each reader answers an empty string on success and fills out; on failure it answers why and leaves out as it was.
// DecodeImageFile picks the reader by the file's first bytes ("BM", "DDS ", the PNG signature, FF D8 FF),
// whatever the file's name says.
std::string DecodeImageFile(std::span<const uint8_t> bytes, DecodedImage& out);
std::string DecodeBmp(std::span<const uint8_t> bytes, DecodedImage& out);  // a .bmp file
std::string DecodeDib(std::span<const uint8_t> bytes, DecodedImage& out);  // a bitmap resource: no file header
std::string DecodeDds(std::span<const uint8_t> bytes, DecodedImage& out);
std::string DecodePng(std::span<const uint8_t> bytes, DecodedImage& out);
std::string DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out);

// Number of levels of a full chain for a width x height image: down to 1 x 1, each side halved and rounded down.
uint32_t FullMipCount(uint32_t width, uint32_t height);

// Size of the next smaller level: each side halved, rounded down, at least 1.
inline uint32_t MipSide(uint32_t side, uint32_t level) { return side >> level ? side >> level : 1; }

// Appends levels until the chain is full; each new level is a box-filtered reduction of the one before.
void CompleteMipChain(std::vector<Image>& levels);

}  // namespace images
