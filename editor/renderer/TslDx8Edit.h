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

#include <cstddef>
#include <cstdint>

class TslDx8Edit : public TslDx8Map {
public:
    // Copies the kind labels. Touches no device.
    TslDx8Edit();
    ~TslDx8Edit() override;

    // The most records a table, or objects a block, may hold: counts are signed 16-bit. An add beyond it is
    // refused (false, nothing changed).
    static constexpr int32_t MaxCount = 32767;

    // ---- Asset tables (UI thread, on the working copy) ----
    // Object numbers and background slots follow every change of the tables. Add and Delete rebuild the table
    // through a temporary deep copy of the map (the library's arrays are never resized); when memory runs out they
    // answer false and the map stays as it was. Records are copied; the caller keeps its own.

    // Appends a copy of record. False, changing nothing, when the table already holds MaxCount records.
    bool TslDx8_TextureTable_Add(TslMap* map, const TslTextureEntry* record);
    // Overwrites record index with a copy of record. False, writing nothing, for an index outside the table.
    bool TslDx8_TextureTable_Set(TslMap* map, int32_t index, const TslTextureEntry* record);
    // Removes record index, every quad that uses it, and renumbers the quads above it; an enabled background slot
    // showing it is switched off and set to 0, a disabled one keeps the number, higher numbers drop by 1. True
    // (also for an index outside the table, which changes nothing).
    bool TslDx8_TextureTable_Delete(TslMap* map, int32_t index);
    // Exchanges records index - 1 and index, with the numbers of quads and background slots. True (also when
    // nothing moved: index 0 or outside the table).
    bool TslDx8_TextureTable_MoveUp(TslMap* map, int32_t index);
    // Exchanges records index and index + 1 likewise. False, moving nothing, for the last record or an index
    // outside the table.
    bool TslDx8_TextureTable_MoveDown(TslMap* map, int32_t index);
    // Every quad numbered a gets b and every one numbered b gets a, in three passes over each block: a -> -1,
    // b -> a, -1 -> b (so a quad numbered -1 ends with b). Background slots stay.
    void TslDx8_Grid_SwapTexture(TslMap* map, int16_t a, int16_t b);

    // The mesh and character tables: as the texture table, on mesh objects (kind 1, meshNo) and character objects
    // (kind 2, charaNo); they have no background slots.
    bool TslDx8_MeshTable_Add(TslMap* map, const TslMeshEntry* record);
    bool TslDx8_MeshTable_Set(TslMap* map, int32_t index, const TslMeshEntry* record);
    bool TslDx8_MeshTable_Delete(TslMap* map, int32_t index);
    bool TslDx8_MeshTable_MoveUp(TslMap* map, int32_t index);
    bool TslDx8_MeshTable_MoveDown(TslMap* map, int32_t index);
    void TslDx8_Grid_SwapMesh(TslMap* map, int16_t a, int16_t b);
    bool TslDx8_CharaTable_Add(TslMap* map, const TslCharaEntry* record);
    bool TslDx8_CharaTable_Set(TslMap* map, int32_t index, const TslCharaEntry* record);
    bool TslDx8_CharaTable_Delete(TslMap* map, int32_t index);
    bool TslDx8_CharaTable_MoveUp(TslMap* map, int32_t index);
    bool TslDx8_CharaTable_MoveDown(TslMap* map, int32_t index);
    void TslDx8_Grid_SwapChara(TslMap* map, int16_t a, int16_t b);

    // ---- Object list of the cursor block and new-object templates (UI thread, on the working copy) ----
    // The list keeps its order except for the moves. Add and Delete rebuild the block through a temporary deep
    // copy of the map, as the table edits do.

    // Appends a copy of object. False, changing nothing, when the cursor lies outside the grid, the block already
    // holds MaxCount objects, or memory runs out.
    bool TslDx8_BlockObject_Add(TslMap* map, const TslBlockObject* object);
    // Overwrites object index with a copy of object. False, writing nothing, for an index outside the list.
    bool TslDx8_BlockObject_Set(TslMap* map, int32_t index, const TslBlockObject* object);
    // Removes object index. True, also when nothing was removed (an index outside the list); false only when
    // memory runs out.
    bool TslDx8_BlockObject_Delete(TslMap* map, int32_t index);
    // Exchanges objects index - 1 and index. True (also when nothing moved).
    bool TslDx8_BlockObject_MoveUp(TslMap* map, int32_t index);
    // Exchanges objects index and index + 1. False, moving nothing, for the last object or an index outside.
    bool TslDx8_BlockObject_MoveDown(TslMap* map, int32_t index);
    // Templates: clear all of *out, then fill it as a new object of the kind. Texture: scale from texture record
    // tableIndex, flags initObjFlags; with an empty texture table scale 1 and COLOR_ONLY added; corners of a floor
    // quad (-h,0,-h), (h,0,-h), (-h,0,h), (h,0,h), or with BILLBOARD and BILLBOARD_BOTTOM a standing one (-h,s,0),
    // (h,s,0), (-h,0,0), (h,0,0), where s is blockSize and h = s / 2 toward zero; number 0. Mesh and character:
    // scale from the table record tableIndex, flags initObjFlags. Message: the kind alone (flags 0).
    // False, leaving *out untouched, when tableIndex names no record of a table that has records.
    bool TslDx8_BlockObject_NewTexture(const TslMap* map, int32_t tableIndex, TslBlockObject* out);
    bool TslDx8_BlockObject_NewMesh(const TslMap* map, int32_t tableIndex, TslBlockObject* out);
    bool TslDx8_BlockObject_NewChara(const TslMap* map, int32_t tableIndex, TslBlockObject* out);
    bool TslDx8_BlockObject_NewMessage(const TslMap* map, TslBlockObject* out);

    // ---- What the dialogs and commands read of a document (any thread; they change nothing) ----

    // The cursor: column mapPos[0] and row mapPos[2], read once with atomic loads (the render thread's drags may
    // move it while another thread asks).
    static void TslDx8_Cursor_Get(const TslMap* map, int32_t* col, int32_t* row);
    // The cursor block: the cell at the cursor, read once; none when the cursor lies outside the grid (a grid
    // without columns or rows included).
    static TslBlock* TslDx8_CursorBlock_Get(const TslMap* map);
    // The loaded character of doc's character record charaNo; none when charaNo is no record of the table or its
    // character is not loaded.
    static const TslDx8CharaInstance* TslDx8_Chara_Loaded(const TslDx8MapRecord* doc, int32_t charaNo);
    // The index of chara's first motion named name (a field of size bytes, read up to its terminator), compared as
    // the drawing looks motions up; -1 when there is none.
    static int32_t TslDx8_Motion_Find(const TslDx8CharaInstance* chara, const char* name, size_t size);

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

    // ---- Field edits (UI thread, render thread paused) ----
    // Blocks move or are replaced whole, with their objects; the grid keeps its size. Rectangles are inclusive,
    // their corners (x0, z0) and (x1, z1) in either order; cells of a rectangle outside the grid are skipped.

    // Empties every cell of the rectangle and gives it a copy of source (not a cell of this map). False on a grid
    // without columns or rows, or when memory ran out for a copy (that cell is left empty).
    bool TslDx8_Field_Fill(TslMap* map, const TslBlock* source, int32_t x0, int32_t z0, int32_t x1, int32_t z1);
    // Inserts an empty row (column) at the cursor's row (column); the rows (columns) from there on move one on and
    // the last one is lost. False, changing nothing, when the cursor lies outside the grid.
    bool TslDx8_Field_InsertZ(TslMap* map);
    bool TslDx8_Field_InsertX(TslMap* map);
    // Removes the cursor's row (column); those after it move one back and the last one is left empty. False,
    // changing nothing, when the cursor lies outside the grid.
    bool TslDx8_Field_DeleteZ(TslMap* map);
    bool TslDx8_Field_DeleteX(TslMap* map);
    // Copies the rectangle's cells, as they were before the call, to the cells with its first corner at (tx, tz);
    // source or destination cells outside the grid are skipped. False, changing nothing, on a grid without columns
    // or rows or when memory runs out.
    bool TslDx8_Field_Copy(TslMap* map, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t tx, int32_t tz);

    // ---- Map file, export and import (UI thread) ----

    // Writes the map file (TslMapWriter_Save): stamps "1.00" into the map's version first, whatever follows. True
    // when every byte reached the file; false leaves a file already at path as it was.
    bool TslDx8_Map_Save(TslMap* map, const char* path);
    // Writes the whole map to path as an export file: its header records the rectangle (dispBlocks[0] and [2] its
    // width and depth, mapOffset[0] and [2] its first column and row). The map itself is not changed, its version
    // included. The writer's result.
    bool TslDx8_Map_Export(const TslMap* map, const char* path, int32_t x0, int32_t z0, int32_t x1, int32_t z1);
    // Pastes the rectangle recorded in the export file at path into the map, its first corner at (x, z); cells
    // that would land outside the grid are not pasted. Each pasted cell gets the source cell's objects except those
    // of kind 0 to 2 whose table number is not below the map's count, which are dropped. Results: the number of
    // objects dropped (0 or more; 0 without reading the file on a grid without columns or rows); -1 the file
    // cannot be read (or memory ran out), -2 not a map file, -3 its user code is not code; the map is then
    // unchanged. Runs with the render thread paused: it replaces the map's contents.
    int32_t TslDx8_Map_Import(TslMap* map, const char* path, const char* code, int32_t x, int32_t z);

    // ---- Fields ----

    // Object kind labels by TslBlockObject::kind: 0 "TEXTURE   ", 1 "MESH      ", 2 "CHARA     ", 3 "MESSAGE   ".
    char kindLabel[4][20]{};
};
