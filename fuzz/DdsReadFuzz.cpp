// The DDS reader on arbitrary bytes.

#include "ImageFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    images::DecodedImage image;
    // A rejected input must leave no levels; an accepted one must pass every size, mip and alpha
    // check.
    if (images::DecodeDds(std::span<const uint8_t>(data, size), image).empty()) {
        CheckDecoded(image);
        CheckChain(image);
    } else {
        Require(image.levels.empty());
    }
    return 0;
}
