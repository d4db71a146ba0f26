#pragma once
// The editing level: level 5 of the editor's renderer chain (... -> TslDx8Map -> TslDx8Edit -> TslDx8App). It
// holds the object kind labels and every operation that changes a map document: the asset tables, the object
// list of the cursor block and the templates of new objects, the cursor-block edits, the field edits, the export
// and import of a block range, and the map file writer.
//
// Every operation takes the document to change first and touches only its map part (header, tables, grid);
// loading and releasing the assets that hang off a document is left to the caller.

#include "TslDx8Map.h"

class TslDx8Edit : public TslDx8Map {
public:
    // Copies the kind labels. Touches no device.
    TslDx8Edit();
    ~TslDx8Edit() override;

    // ---- Fields ----

    // Object kind labels by TslBlockObject::kind: 0 "TEXTURE   ", 1 "MESH      ", 2 "CHARA     ", 3 "MESSAGE   ".
    char kindLabel[4][20]{};
};
