// The PNG and JPEG readers on arbitrary bytes: each input goes to both, whatever its first bytes.

#include "ImageFuzzChecks.h"

namespace {

void Check(std::string (*decode)(std::span<const uint8_t>, images::DecodedImage&), std::span<const uint8_t> bytes,
           bool mayHaveAlpha)
{
    images::DecodedImage image;
    if (decode(bytes, image).empty()) {
        CheckDecoded(image);
        Require(image.levels.size() == 1);
        Require(mayHaveAlpha || !image.hasAlpha);
        CheckChain(image);
    } else {
        Require(image.levels.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    Check(images::DecodePng, bytes, true);
    Check(images::DecodeJpeg, bytes, false);
    return 0;
}
