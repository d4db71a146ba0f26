#pragma once
// The map file writer: writes a map (or an export, a map whose header carries the exported range) in the layout
// Tsl_Func_Load reads.

#include "TslLib.h"

// Writes *map to the file at path (CP932, may be Windows-style; an existing file is replaced): the header, the
// texture, mesh and character tables, then the grid row by row, each cell record (pointer slot stored as zero)
// followed by its objects, every record scrambled with TslMapKey. The map in memory stays plain.
//
// First stamps "1.00" into map->header.version, before anything else, so the stamp stays also when the save
// fails; nothing else of *map changes.
//
// The bytes go to a temporary file in the target's folder, which is flushed to disk and renamed over the target
// only once every byte is written. Returns true then. Returns false when the folder does not exist, the file
// cannot be created or written, or the map is inconsistent (a count above zero without its array); the
// temporary file is removed, and a file already at path is left exactly as it was.
//
// Runs on the caller's thread; other threads may read the map meanwhile (only version is written).
bool TslMapWriter_Save(TslMap* map, const char* path);
