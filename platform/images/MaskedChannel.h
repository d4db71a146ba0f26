#pragma once
// Pixel channels described by bit masks (BMP bit fields, DDS pixel formats).

#include <cstdint>

namespace images {

// The bits of mask in pixel, scaled to 0..255; 0 for an empty mask.
inline uint8_t MaskedChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const uint64_t max = mask >> shift;
    return uint8_t((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

} // namespace images
