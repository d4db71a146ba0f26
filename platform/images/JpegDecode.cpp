// JPEG files through libjpeg; grey and colour pictures, always opaque.

#include "Image.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace images {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are not reported, but pixel data that ends early is refused: libjpeg would fill the rest with grey. A
// file of one scan holding every component that lacks only its end marker keeps its whole picture and loads; a file
// of several scans that ends after one of them may have lost the rest, and is refused.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_HIT_MARKER) OnError(info);
    if (code == JWRN_JPEG_EOF && info->is_decompressor) {
        const auto* d = reinterpret_cast<j_decompress_ptr>(info);
        if (d->progressive_mode || d->comps_in_scan < d->num_components) OnError(info);
    }
}

// Decodes into image (allocated by the caller's sizes check); no C++ object lives across the jump.
bool Decompress(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const uint8_t> bytes, Image& image,
                std::string& error)
{
    if (setjmp(errors.jump)) {
        error = std::string("JPEG file is unreadable: ") + errors.message;
        return false;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    error = CheckImageSides("JPEG image", info.image_width, info.image_height);
    if (!error.empty()) return false;
    info.out_color_space = JCS_EXT_RGBX;  // the fourth byte becomes 255: opaque
    jpeg_start_decompress(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgba.data() + size_t(info.output_scanline) * image.width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::string DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    jpeg_create_decompress(&info);
    Image image;
    std::string error;
    const bool ok = Decompress(info, errors, bytes, image, error);
    jpeg_destroy_decompress(&info);
    if (!ok) return error;
    out.levels.clear();
    out.levels.push_back(std::move(image));
    out.hasAlpha = false;
    return {};
}

}  // namespace images
