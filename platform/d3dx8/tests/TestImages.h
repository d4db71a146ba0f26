#pragma once
// Image files built in memory for the texture tests (BMP files come from the fixture writer): DDS with
// uncompressed or DXT blocks, PNG and JPEG through their libraries.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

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
