/*
 * Assembles values byte by byte, so results do not depend on the host's byte order or on
 * alignment.
 */
#pragma once
// Little-endian loads from byte buffers whose length the caller has checked.

#include <cstdint>
#include <cstring>

namespace plat {

// Bytes promote to int before the shift, so p[1] << 8 keeps its high bits.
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
    // Low word first: bytes 0 to 3 form bits 0 to 31 and bytes 4 to 7 form bits 32 to 63.
    const uint64_t bits = uint64_t(LoadLe32(p)) | uint64_t(LoadLe32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace plat
