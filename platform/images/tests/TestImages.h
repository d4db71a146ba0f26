#pragma once
// Image files built in memory for the reader and texture tests (BMP files come from the fixture writer): DDS with
// uncompressed or DXT blocks, PNG through libpng or written sample by sample, JPEG through libjpeg.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace testimages {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
inline void PutLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// DDS header followed by data. For uncompressed formats pass bit count and masks (R, G, B, A; alpha mask 0 for
// none); for DXT pass the four-character code.
inline Bytes DdsBytes(uint32_t width, uint32_t height, uint32_t mipCount, const char* fourCc, uint32_t bitCount,
                      const uint32_t masks[4], const Bytes& data, uint32_t caps2 = 0)
{
    Bytes b = {'D', 'D', 'S', ' '};
    PutLe32(b, 124);
    PutLe32(b, 0x1007 | (mipCount > 1 ? 0x20000 : 0));
    PutLe32(b, height);
    PutLe32(b, width);
    PutLe32(b, 0);
    PutLe32(b, 0);
    PutLe32(b, mipCount);
    for (int i = 0; i < 11; ++i) PutLe32(b, 0);
    PutLe32(b, 32);
    if (fourCc) {
        PutLe32(b, 0x4);
        b.insert(b.end(), fourCc, fourCc + 4);
        for (int i = 0; i < 5; ++i) PutLe32(b, 0);
    } else {
        PutLe32(b, 0x40 | (masks[3] ? 0x1 : 0));
        PutLe32(b, 0);
        PutLe32(b, bitCount);
        for (int i = 0; i < 4; ++i) PutLe32(b, masks[i]);
    }
    PutLe32(b, 0x1000);
    PutLe32(b, caps2);
    for (int i = 0; i < 3; ++i) PutLe32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// PNG from RGBA (or grey when channels is 1) rows, top row first.
inline Bytes PngBytes(uint32_t width, uint32_t height, const Bytes& pixels, int channels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png size");
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

// A PNG written chunk by chunk without libpng, so that a test knows exactly which samples the file stores.
struct PngSamples {
    uint32_t width = 0, height = 0;
    int colourType = 0;             // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;               // 1, 2, 4, 8 or 16 as the colour type allows
    std::vector<uint16_t> samples;  // row by row, pixel by pixel, the colour type's channels in order
    bool interlaced = false;        // Adam7
    uint32_t gamma = 0;             // gAMA value (100000 is 1.0); 0 writes no chunk
    Bytes palette;                  // PLTE: R, G, B per entry
    Bytes transparency;             // tRNS as stored
};

inline int PngChannels(int colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

inline void PutBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

inline void PutPngChunk(Bytes& file, const char* type, const Bytes& data)
{
    PutBe32(file, uint32_t(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    PutBe32(file, uint32_t(crc32(0, file.data() + start, uInt(file.size() - start))));
}

// Row y from column x0 in steps of step, unfiltered, samples packed most significant bits first.
inline void PutPngRow(const PngSamples& png, uint32_t y, uint32_t x0, uint32_t step, Bytes& raw)
{
    raw.push_back(0);
    const int channels = PngChannels(png.colourType);
    uint32_t packed = 0, bits = 0;
    for (uint32_t x = x0; x < png.width; x += step)
        for (int c = 0; c < channels; ++c) {
            const uint16_t v = png.samples.at((size_t(y) * png.width + x) * channels + c);
            if (png.bitDepth == 16) {
                raw.push_back(uint8_t(v >> 8)), raw.push_back(uint8_t(v));
            } else if (png.bitDepth == 8) {
                raw.push_back(uint8_t(v));
            } else {
                packed = packed << png.bitDepth | v, bits += png.bitDepth;
                if (bits == 8) raw.push_back(uint8_t(packed)), packed = bits = 0;
            }
        }
    if (bits > 0) raw.push_back(uint8_t(packed << (8 - bits)));
}

inline Bytes PngFile(const PngSamples& png)
{
    Bytes raw;
    if (!png.interlaced) {
        for (uint32_t y = 0; y < png.height; ++y) PutPngRow(png, y, 0, 1, raw);
    } else {
        const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x0, y0, x step, y step
        for (const auto& p : passes)
            if (p[0] < png.width)
                for (uint32_t y = p[1]; y < png.height; y += p[3]) PutPngRow(png, y, p[0], p[2], raw);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes idat(packedSize);
    if (compress(idat.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK) throw std::runtime_error("zlib");
    idat.resize(packedSize);

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, png.width), PutBe32(ihdr, png.height);
    ihdr.insert(ihdr.end(), {uint8_t(png.bitDepth), uint8_t(png.colourType), 0, 0, uint8_t(png.interlaced)});
    PutPngChunk(file, "IHDR", ihdr);
    if (png.gamma) {
        Bytes gama;
        PutBe32(gama, png.gamma);
        PutPngChunk(file, "gAMA", gama);
    }
    if (!png.palette.empty()) PutPngChunk(file, "PLTE", png.palette);
    if (!png.transparency.empty()) PutPngChunk(file, "tRNS", png.transparency);
    PutPngChunk(file, "IDAT", idat);
    PutPngChunk(file, "IEND", {});
    return file;
}

// JPEG at high quality from RGB rows, top row first; progressive: in several scans, coarse to fine.
inline Bytes JpegBytes(uint32_t width, uint32_t height, const Bytes& rgb, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace testimages

namespace testimages {

// One DXT5 block of a single colour (pure colours survive RGB565 exactly) and alpha.
inline Bytes Dxt5Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Bytes block = {a, a, 0, 0, 0, 0, 0, 0};
    PutLe16(block, uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | uint32_t(b >> 3));
    PutLe16(block, 0);
    PutLe32(block, 0);
    return block;
}

}  // namespace testimages
