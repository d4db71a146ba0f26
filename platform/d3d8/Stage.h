#pragma once
// Texture stage 0 as the fragment shader computes it, and the per-vertex word that lets draws of different stage
// settings share one OpenGL draw.

#include "d3d8.h"

#include <cstdint>

namespace d3d8 {

// Arguments: 0 diffuse, 2 texture. Operations: D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
// D3DTOP_ADDSIGNED (DISABLE and unusable texture reads already resolved).
struct Combiner {
    uint8_t op, arg1, arg2;
    bool operator==(const Combiner&) const = default;
};

// Stage 0 of one operation and its arguments (D3DTOP_, D3DTA_). An operation that reads the texture passes the
// diffuse colour through when no texture is bound, and so does DISABLE.
Combiner ResolveStage(DWORD op, DWORD arg1, DWORD arg2, bool textureBound);

bool ReadsTexture(const Combiner& c);

// A combiner in 4 bits: operation 0..3 (SELECTARG1, SELECTARG2, MODULATE, ADDSIGNED), bit 2 arg1 is the texture,
// bit 3 arg2 is the texture.
uint32_t CombinerCode(const Combiner& c);

// A vertex's stage word: colour combiner code in bits 0..3, alpha combiner code in bits 4..7, the batch's texture
// unit it reads in bits 8..15.
inline uint32_t StageWord(uint32_t colorCode, uint32_t alphaCode, uint32_t unit)
{
    return colorCode | alphaCode << 4 | unit << 8;
}

}  // namespace d3d8
