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
// The bytes go to a temporary file in the target's folder that has no name while it is written (the system
// discards it if the program dies). Once every byte is on disk it is linked in under one staging name per target,
// ".<name>.saving", and renamed over the target. Returns true then. Returns false when the folder does not exist,
// the file cannot be created or written, or the map is inconsistent (a count above zero without its array); the
// temporary file is gone, and a file already at path is left exactly as it was. A symbolic link at path stays, and
// the file it names gets the new bytes; a file replaced keeps its permissions. Targets of any path length that can
// be written save.
//
// A save that dies leaves at most the staging file, which the next save of the same target clears. Two saves of
// the same target at once, from any processes, never mix their bytes: the target ends as one whole map.
// (Where the file system cannot make unnamed files, the staging file is written under its name instead, guarded by
// a lock on it.)
//
// Runs on the caller's thread; other threads may read the map meanwhile (only version is written).
bool TslMapWriter_Save(TslMap* map, const char* path);

// Test seams; the program never sets them. reached is called at each stage a save passes (a test may end the
// process there as if it were killed); namedTemporary makes saves write the staging file under its name, as on file
// systems without unnamed files.
enum class TslMapWriterStage {
    Writing,   // after each buffer of bytes written to the temporary file
    Linked,    // the complete file under the staging name; the target not yet replaced
};
struct TslMapWriterHooks {
    void (*reached)(TslMapWriterStage stage) = nullptr;
    bool namedTemporary = false;
};
extern TslMapWriterHooks g_TslMapWriterHooks;
