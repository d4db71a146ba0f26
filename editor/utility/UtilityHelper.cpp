// The utility object.

#include "UtilityHelper.h"

UtilityHelper g_Utility;

UtilityHelper::UtilityHelper() = default;

UtilityHelper::~UtilityHelper() = default;
