// The map file writer as a method of the editing level.

#include "TslDx8Edit.h"

#include "TslMapWriter.h"

bool TslDx8Edit::TslDx8_Map_Save(TslMap* map, const char* path)
{
    return map && path && TslMapWriter_Save(map, path);
}
