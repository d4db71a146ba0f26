#include "win32/FontRule.h"

#include <fontconfig/fontconfig.h>

namespace w32 {

extern const unsigned char kFontRule[]; // the rule file's bytes with a terminating zero (generated)

bool LoadFontRule()
{
    return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), kFontRule, FcTrue) == FcTrue;
}

} // namespace w32
