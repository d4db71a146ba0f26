#pragma once
// The editing level: level 5 of the editor's renderer chain (... -> TslDx8Map -> TslDx8Edit -> TslDx8App). It
// holds the object kind labels and every operation that changes a map document: the asset tables, the object
// list of the cursor block and the templates of new objects, the cursor-block edits, the field edits, the export
// and import of a block range, and the map file writer.
//
// Every operation takes the document to change first and touches only its map part (header, tables, grid);
// loading and releasing the assets that hang off a document is left to the caller.
//
// The cursor block is the cell at column mapPos[0], row mapPos[2]. Every operation on it first checks that the
// cursor lies inside the grid; outside it (a grid without columns or rows included) the operation changes nothing.

#include "TslDx8Map.h"

#include <cstdint>

class TslDx8Edit : public TslDx8Map {
public:
    // Copies the kind labels. Touches no device.
    TslDx8Edit();
    ~TslDx8Edit() override;

    // ---- Cursor-block edits ----
    // Drags call them on the render thread, keys on the UI thread while the render thread is paused. They read the
    // cursor once, with atomic loads, and change only the objects of the cursor block (and, for the link edit, of
    // its neighbours). Deltas are added to the 16-bit fields with a 16-bit wrap.

    // One animation tick on doc (TslDx8_Map_Animate).
    void TslDx8_Anim_Step(TslDx8MapRecord* doc);
    // Moves corner selCorner of the cursor block's first quad (its first object of kind 0) by the delta, and the
    // same shared point of the first quads of the three neighbours inside the grid that meet there. Nothing for a
    // selCorner outside 0..3.
    void TslDx8_Edit_Link(TslMap* map, int32_t dx, int32_t dy, int32_t dz);
    // Moves object selObject of the cursor block: a quad's offset, a mesh's or character's position; a message
    // not at all.
    void TslDx8_Edit_Offset(TslMap* map, int32_t dx, int32_t dy, int32_t dz);
    // Object selObject of the cursor block: a quad has its corner selCorner moved (no neighbour follows); a mesh or
    // character has each scale grow by its delta times the single-precision 0.1; a message stays.
    void TslDx8_Edit_Transform(TslMap* map, int32_t dx, int32_t dy, int32_t dz);
    // Turns object selObject of the cursor block (kinds 0 to 2) by the delta, then brings each axis back by one
    // step of 360 (below 0: +360; then above 359: -360). An object with ROTATION holds speeds there: it stays.
    void TslDx8_Edit_Angle(TslMap* map, int32_t dx, int32_t dy, int32_t dz);
    // Sets the diffuse R, G, B, A of the cursor block's first quad to the means of the first quads' colours of the
    // six neighbours (-1,-1), (0,-1), (-1,0), (+1,0), (0,+1), (+1,+1) that lie in the grid and have one. False,
    // changing nothing, when the cursor block has no first quad or no such neighbour does.
    bool TslDx8_Color_Average(TslMap* map);

    // ---- Fields ----

    // Object kind labels by TslBlockObject::kind: 0 "TEXTURE   ", 1 "MESH      ", 2 "CHARA     ", 3 "MESSAGE   ".
    char kindLabel[4][20]{};
};
