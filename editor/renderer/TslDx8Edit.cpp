/*
 * Fills the four object kind labels when the editing level is constructed; destruction has no work
 * of its own.
 */
#include "TslDx8Edit.h"

#include <cstring>

TslDx8Edit::TslDx8Edit()
{
    static const char* const labels[4] = {"TEXTURE   ", "MESH      ", "CHARA     ", "MESSAGE   "};
    for (int kind = 0; kind < 4; ++kind) std::strcpy(kindLabel[kind], labels[kind]);
}

TslDx8Edit::~TslDx8Edit() = default;
