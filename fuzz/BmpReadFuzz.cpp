// The BMP reader on arbitrary bytes, as a file and as a bitmap resource (no file header).

#include "ImageFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    images::DecodedImage image;
    if (images::DecodeBmp(bytes, image).empty()) {
        CheckDecoded(image);
        Require(!image.hasAlpha);
        CheckChain(image);
    } else {
        Require(image.levels.empty());
    }
    images::DecodedImage resource;
    if (images::DecodeDib(bytes, resource).empty()) CheckDecoded(resource);
    return 0;
}
