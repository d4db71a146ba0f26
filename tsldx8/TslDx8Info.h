#pragma once
// The DirectX information level: level 2 of the editor's renderer chain (TslDx8Base -> TslDx8Info ->
// TslDx8Chara). The sample viewer's chain has no such level. Adds no fields.

#include "TslDx8Base.h"

class TslDx8Info : public TslDx8Base {
public:
    TslDx8Info();
    ~TslDx8Info() override;

    // The DirectX version as major << 8 | minor: 0x800 (8.0) while this object holds a device, else 0. Loads
    // nothing and touches no device, so any thread may ask while another draws.
    int TslDx8_Info_GetDXVersion();
    // No effect; true.
    bool TslDx8_Option_Set(int32_t option);
    // No effect; true.
    bool TslDx8_Info_Nop(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
};
