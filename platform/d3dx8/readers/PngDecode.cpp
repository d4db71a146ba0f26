// PNG files through libpng, with their alpha (an alpha channel or a transparency chunk).

#include "readers/Image.h"

#include <png.h>

namespace d3dx {

std::string DecodePng(std::span<const uint8_t> bytes, DecodedImage& out)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // The header is read into png by libpng's simplified API. Every failing path calls
    // png_image_free before returning.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string error = std::string("PNG file is unreadable: ") + png.message;
        png_image_free(&png);
        return error;
    }
    if (std::string error = CheckImageSides("PNG image", png.width, png.height); !error.empty()) {
        png_image_free(&png);
        return error;
    }
    // Alpha is taken from the file's own format before format is overwritten with RGBA. The
    // simplified API also sets the alpha flag for a transparency chunk.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = png.width;
    image.height = png.height;
    image.rgba.resize(size_t(png.width) * png.height * 4);
    // A row stride of 0 lets libpng use tightly packed rows, which matches the width * height * 4
    // bytes reserved above.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::string error = std::string("PNG file is unreadable: ") + png.message;
        png_image_free(&png);
        return error;
    }
    // out is written only after a full successful decode.
    out.levels.clear();
    out.levels.push_back(std::move(image));
    out.hasAlpha = hasAlpha;
    return {};
}

}  // namespace d3dx
