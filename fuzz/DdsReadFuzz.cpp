// The DDS reader on arbitrary bytes.

#include "ImageFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    d3dx::DecodedImage image;
    if (d3dx::DecodeDds(std::span<const uint8_t>(data, size), image).empty()) {
        CheckDecoded(image);
        CheckChain(image);
    } else {
        Require(image.levels.empty());
    }
    return 0;
}
