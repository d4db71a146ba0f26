// The BMP reader on arbitrary bytes, as a file and as a bitmap resource (no file header).

#include "ImageFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    d3dx::DecodedImage image;
    if (d3dx::DecodeBmp(bytes, image).empty()) {
        CheckDecoded(image);
        Require(!image.hasAlpha);
        CheckChain(image);
    } else {
        Require(image.levels.empty());
    }
    d3dx::DecodedImage resource;
    if (d3dx::DecodeDib(bytes, resource).empty()) CheckDecoded(resource);
    return 0;
}
