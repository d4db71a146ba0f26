#pragma once
// Little-endian loads from byte buffers whose length the caller has checked, and masked pixel channels.

#include <cstdint>
#include <cstring>

namespace d3dx {

inline uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline int32_t LoadLe32s(const uint8_t* p) { return int32_t(LoadLe32(p)); }
inline float LoadLeFloat(const uint8_t* p)
{
    const uint32_t bits = LoadLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double LoadLeDouble(const uint8_t* p)
{
    const uint64_t bits = uint64_t(LoadLe32(p)) | uint64_t(LoadLe32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The bits of mask in pixel, scaled to 0..255; 0 for an empty mask.
inline uint8_t MaskedChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const uint64_t max = mask >> shift;
    return uint8_t((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace d3dx
