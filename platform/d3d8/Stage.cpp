/*
 * Turns stage 0's operation and arguments into the small combiner the shader reads and packs it
 * into four bits. DISABLE, or a texture read with nothing bound, falls back to passing the diffuse
 * colour through.
 */
#include "Stage.h"

namespace d3d8 {

bool ReadsTexture(const Combiner& c)
{
    return c.arg1 == 2 || c.arg2 == 2;
}

Combiner ResolveStage(DWORD op, DWORD arg1, DWORD arg2, bool textureBound)
{
    constexpr Combiner diffuse{D3DTOP_SELECTARG1, 0, 0};
    if (op == D3DTOP_DISABLE) return diffuse;
    // An argument the operation ignores is stored as 0. So SELECTARG1 with arg2 TEXTURE does not
    // count as reading the texture, and a non-texture argument becomes diffuse 0.
    const bool reads1 = op != D3DTOP_SELECTARG2, reads2 = op != D3DTOP_SELECTARG1;
    Combiner c{static_cast<uint8_t>(op), static_cast<uint8_t>(reads1 && arg1 == D3DTA_TEXTURE ? 2 : 0),
               static_cast<uint8_t>(reads2 && arg2 == D3DTA_TEXTURE ? 2 : 0)};
    if (!textureBound && ReadsTexture(c)) return diffuse;
    return c;
}

uint32_t CombinerCode(const Combiner& c)
{
    uint32_t op = 0;
    switch (c.op) {
    case D3DTOP_SELECTARG1: op = 0; break;
    case D3DTOP_SELECTARG2: op = 1; break;
    case D3DTOP_MODULATE: op = 2; break;
    default: op = 3; break;   // D3DTOP_ADDSIGNED
    }
    // MODULATE with texture arg1 and diffuse arg2 gives 2 | 4 = 6.
    return op | (c.arg1 == 2 ? 4u : 0u) | (c.arg2 == 2 ? 8u : 0u);
}

}  // namespace d3d8
