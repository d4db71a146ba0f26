// DirectX information level.

#include "TslDx8Info.h"

TslDx8Info::TslDx8Info() = default;

TslDx8Info::~TslDx8Info() = default;

int TslDx8Info::TslDx8_Info_GetDXVersion()
{
    // There is no DirectX runtime to probe: the device this object drew with is what the version stands for.
    return device ? 0x800 : 0x000;
}

bool TslDx8Info::TslDx8_Option_Set(int32_t)
{
    return true;
}

bool TslDx8Info::TslDx8_Info_Nop(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return true;
}
