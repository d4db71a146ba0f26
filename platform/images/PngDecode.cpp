// PNG files through libpng, with their alpha (an alpha channel or a transparency chunk). A texture holds data, not
// light: stored values are kept whatever gamma the file declares, and 16-bit samples are rounded to 8 bits.

#include "Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace images {
namespace {

struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

struct ErrorState {
    std::jmp_buf jump;
    char message[160];
};

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* errors = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->at) png_error(png, "file ends early");
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

struct Header {
    uint32_t width = 0, height = 0;
    size_t rowBytes = 0;  // after the transformations
    bool hasAlpha = false;
};

// Reads the chunks before the pixels and asks for R, G, B, A bytes per pixel: palettes, grey levels of fewer bits
// and transparency chunks expanded, grey copied to R, G and B, 16-bit samples v reduced to round(v * 255 / 65535),
// alpha 255 where the file has none, interlaced passes merged. No gamma transformation is asked for, so stored
// values stay as they are. Only plain locals live across the jump.
bool ReadHeader(png_structp png, png_infop info, ErrorState& errors, Header& header)
{
    if (setjmp(errors.jump)) return false;
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(png_structp png, ErrorState& errors, png_bytepp rows)
{
    if (setjmp(errors.jump)) return false;
    png_read_image(png, rows);
    return true;
}

std::string Unreadable(const ErrorState& errors) { return std::string("PNG file is unreadable: ") + errors.message; }

std::string Decode(png_structp png, png_infop info, ErrorState& errors, std::span<const uint8_t> bytes, Image& image,
                   bool& hasAlpha)
{
    Source source{bytes};
    png_set_read_fn(png, &source, ReadBytes);
    Header header;
    if (!ReadHeader(png, info, errors, header)) return Unreadable(errors);
    if (std::string error = CheckImageSides("PNG image", header.width, header.height); !error.empty()) return error;
    if (header.rowBytes != size_t(header.width) * 4) return "PNG file is unreadable: unexpected row layout";
    image.width = header.width;
    image.height = header.height;
    image.rgba.resize(size_t(header.width) * header.height * 4);
    std::vector<png_bytep> rows(header.height);
    for (uint32_t y = 0; y < header.height; ++y) rows[y] = image.Pixel(0, y);
    if (!ReadRows(png, errors, rows.data())) return Unreadable(errors);
    hasAlpha = header.hasAlpha;
    return {};
}

}  // namespace

std::string DecodePng(std::span<const uint8_t> bytes, DecodedImage& out)
{
    ErrorState errors{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "PNG reader could not start: out of memory";
    }
    Image image;
    bool hasAlpha = false;
    std::string error;
    try {
        error = Decode(png, info, errors, bytes, image, hasAlpha);
    } catch (const std::bad_alloc&) {
        error = "PNG image does not fit in memory";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!error.empty()) return error;
    out.levels.clear();
    out.levels.push_back(std::move(image));
    out.hasAlpha = hasAlpha;
    return {};
}

}  // namespace images
